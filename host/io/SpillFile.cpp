/*
 * Keeps doubles in an anonymous temporary file, opened at the first Write and closed by the
 * destructor; reads and writes go by explicit byte offset with pwrite and pread, so they do not
 * move or depend on a shared file position.
 */
#include "host/io/SpillFile.h"

#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace host::io {

SpillFile::~SpillFile() {
  if (fpFile != nullptr) std::fclose(fpFile);
}

Status SpillFile::Write(int64_t offset, const double* values, std::size_t count) {
  if (fpFile == nullptr) VD_RETURN_IF_ERROR(Open());
  // Offset counts bytes; three values take 24 of them.
  const std::size_t bytes = count * sizeof(double);
  std::size_t done = 0;
  // pwrite may write fewer bytes than asked, so the rest is written from where it stopped; a call
  // interrupted by a signal is retried.
  while (done < bytes) {
    const ssize_t n = ::pwrite(::fileno(fpFile), reinterpret_cast<const char*>(values) + done, bytes - done,
                               static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      return Status::IoError(
          fmt::format("cannot keep the new variables' values in a temporary file: {}", std::strerror(errno)));
    }
    done += static_cast<std::size_t>(n);
  }
  return Status::Ok();
}

Status SpillFile::Read(int64_t offset, double* values, std::size_t count) {
  const std::size_t bytes = count * sizeof(double);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::pread(::fileno(fpFile), reinterpret_cast<char*>(values) + done, bytes - done,
                              static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 bytes means the file ends before the bytes asked for.
    if (n <= 0) {
      return Status::IoError(fmt::format("cannot read the new variables' values back from their temporary file: {}",
                                         n < 0 ? std::strerror(errno) : "it is shorter than written"));
    }
    done += static_cast<std::size_t>(n);
  }
  return Status::Ok();
}

Status SpillFile::Open() {
  fpFile = std::tmpfile();  // removed by the system when closed, or when the process ends
  if (fpFile != nullptr) return Status::Ok();
  return Status::IoError(
      fmt::format("cannot make a temporary file for the new variables' values: {}", std::strerror(errno)));
}

}  // namespace host::io
