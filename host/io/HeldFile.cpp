/*
 * Opens a file once, records its size and modification time, and gives out a /proc/self/fd path so
 * later opens reach that same open file. Unchanged compares a fresh fstat of the descriptor with
 * the recorded values.
 */
#include "host/io/HeldFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace host::io {

HeldFile::~HeldFile() {
  if (fFd >= 0) ::close(fFd);
}

Status HeldFile::Open(const std::string& path, const std::string& shown) {
  fFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // On failure fFd stays negative, so the destructor closes nothing.
  if (fFd < 0) return Status::IoError(fmt::format("{}: cannot open: {}", shown, std::strerror(errno)));
  struct stat info {};
  if (::fstat(fFd, &info) != 0) return Status::IoError(fmt::format("{}: cannot read: {}", shown, std::strerror(errno)));
  fSize = info.st_size;
  fChanged = info.st_mtim;
  // The path works only while the descriptor is open, that is, for this object's lifetime.
  fPath = fmt::format("/proc/self/fd/{}", fFd);
  return Status::Ok();
}

bool HeldFile::Unchanged() const {
  struct stat info {};
  return ::fstat(fFd, &info) == 0 && info.st_size == fSize && info.st_mtim.tv_sec == fChanged.tv_sec &&
         info.st_mtim.tv_nsec == fChanged.tv_nsec;
}

}  // namespace host::io
