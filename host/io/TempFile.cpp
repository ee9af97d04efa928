#include "host/io/TempFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

namespace host::io {

namespace {

// Names of the temporary files that exist now, where a signal handler can read them: fixed
// storage, and a slot's name is complete before its flag says so.
struct PendingSlot {
  std::atomic<bool> fInUse{false};
  std::atomic<bool> fNamed{false};
  char fPath[PATH_MAX];
};
constexpr int kPendingSlots = 16;
PendingSlot gPending[kPendingSlots];

int RecordPending(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    bool expected = false;
    if (!gPending[slot].fInUse.compare_exchange_strong(expected, true)) continue;
    std::memcpy(gPending[slot].fPath, path.c_str(), path.size() + 1);
    gPending[slot].fNamed.store(true);
    return slot;
  }
  return -1;  // more files at once than the table holds: this one is only removed in the normal way
}

void ForgetPending(int slot) {
  if (slot < 0) return;
  gPending[slot].fNamed.store(false);
  gPending[slot].fInUse.store(false);
}

}  // namespace

static_assert(std::atomic<bool>::is_always_lock_free, "the table is read from a signal handler");

void RemovePendingTempFiles() noexcept {
  for (PendingSlot& slot : gPending) {
    if (slot.fNamed.load()) ::unlink(slot.fPath);
  }
}

InterruptsHeld::InterruptsHeld() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &held, &fSaved);
}

InterruptsHeld::~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, &fSaved, nullptr); }

TempFile::TempFile(std::string finalPath) : fFinal(std::move(finalPath)) {
  const std::filesystem::path final_path(fFinal);
  std::string pattern = (final_path.parent_path() / ("." + final_path.filename().string() + ".tmp-XXXXXX")).string();
  int fd = -1;
  {
    // An interrupt between creating the file and recording its name would leave it behind.
    InterruptsHeld held;
    fd = ::mkstemp(pattern.data());
    if (fd >= 0) fSlot = RecordPending(pattern);
  }
  if (fd < 0) {
    fStatus = Status::IoError(fmt::format("{}: cannot create a temporary file: {}", fFinal, std::strerror(errno)));
    return;
  }
  fTemp = pattern;
  // mkstemp makes the file private; the saved files get the permissions of any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  fpFile = ::fdopen(fd, "wb");
  if (fpFile == nullptr) {
    ::close(fd);
    fStatus = Status::IoError(fmt::format("{}: cannot write: {}", fFinal, std::strerror(errno)));
  }
}

TempFile::~TempFile() {
  if (fpFile != nullptr) std::fclose(fpFile);
  if (!fCommitted && !fTemp.empty()) ::unlink(fTemp.c_str());
  ForgetPending(fSlot);
}

Status TempFile::Write(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), fpFile) != bytes.size()) {
    return Status::IoError(fmt::format("{}: cannot write: {}", fFinal, std::strerror(errno)));
  }
  return Status::Ok();
}

Status TempFile::Close() {
  errno = 0;
  const bool flushed = std::fflush(fpFile) == 0 && ::fsync(::fileno(fpFile)) == 0;
  const int saved_errno = errno;
  const bool closed = std::fclose(fpFile) == 0;
  fpFile = nullptr;
  if (!flushed || !closed) {
    return Status::IoError(fmt::format("{}: cannot write: {}", fFinal, std::strerror(flushed ? errno : saved_errno)));
  }
  return Status::Ok();
}

Status TempFile::Commit() {
  if (std::rename(fTemp.c_str(), fFinal.c_str()) != 0) {
    return Status::IoError(fmt::format("{}: cannot rename {} into place: {}", fFinal, fTemp, std::strerror(errno)));
  }
  fCommitted = true;
  ForgetPending(fSlot);
  fSlot = -1;
  return Status::Ok();
}

FolderLock::~FolderLock() {
  if (fFd >= 0) ::close(fFd);
}

Status FolderLock::Take(const std::string& dir, const std::function<bool()>& stop_requested) {
  fFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fFd < 0) return Status::IoError(fmt::format("{}: cannot open the folder: {}", dir, std::strerror(errno)));
  while (::flock(fFd, LOCK_EX) != 0) {
    // Interrupted while another run holds the lock: Ctrl-C stops the wait.
    if (errno != EINTR)
      return Status::IoError(fmt::format("{}: cannot lock the folder: {}", dir, std::strerror(errno)));
    if (stop_requested && stop_requested()) {
      return Status::Stopped(fmt::format("{}: the save was stopped; the folder is as it was", dir));
    }
  }
  return Status::Ok();
}

}  // namespace host::io
