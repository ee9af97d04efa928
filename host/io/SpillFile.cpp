#include "host/io/SpillFile.h"

#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace host::io {

SpillFile::~SpillFile() {
  if (fpFile != nullptr) std::fclose(fpFile);
}

bool SpillFile::Write(int64_t offset, const double* values, std::size_t count, std::string& error) {
  if (fpFile == nullptr && !Open(error)) return false;
  const std::size_t bytes = count * sizeof(double);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::pwrite(::fileno(fpFile), reinterpret_cast<const char*>(values) + done, bytes - done,
                               static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = fmt::format("cannot keep the new variables' values in a temporary file: {}", std::strerror(errno));
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SpillFile::Read(int64_t offset, double* values, std::size_t count, std::string& error) {
  const std::size_t bytes = count * sizeof(double);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::pread(::fileno(fpFile), reinterpret_cast<char*>(values) + done, bytes - done,
                              static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = fmt::format("cannot read the new variables' values back from their temporary file: {}",
                          n < 0 ? std::strerror(errno) : "it is shorter than written");
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SpillFile::Open(std::string& error) {
  fpFile = std::tmpfile();  // removed by the system when closed, or when the process ends
  if (fpFile != nullptr) return true;
  error = fmt::format("cannot make a temporary file for the new variables' values: {}", std::strerror(errno));
  return false;
}

}  // namespace host::io
