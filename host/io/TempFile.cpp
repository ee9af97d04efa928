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
// Folders made for files being written; a save makes a few at most (the target and the missing
// folders above it).
constexpr int kFolderSlots = 16;
PendingSlot gFolders[kFolderSlots];

template <int N>
int RecordIn(PendingSlot (&table)[N], const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < N; ++slot) {
    bool expected = false;
    if (!table[slot].fInUse.compare_exchange_strong(expected, true)) continue;
    std::memcpy(table[slot].fPath, path.c_str(), path.size() + 1);
    table[slot].fNamed.store(true);
    return slot;
  }
  return -1;  // more at once than the table holds: this one is only removed in the normal way
}

int RecordPending(const std::string& path) { return RecordIn(gPending, path); }

void ForgetIn(PendingSlot* table, int slot) {
  if (slot < 0) return;
  table[slot].fNamed.store(false);
  table[slot].fInUse.store(false);
}

void ForgetPending(int slot) { ForgetIn(gPending, slot); }

}  // namespace

static_assert(std::atomic<bool>::is_always_lock_free, "the table is read from a signal handler");

void RemovePendingTempFiles() noexcept {
  for (PendingSlot& slot : gPending) {
    if (slot.fNamed.load()) ::unlink(slot.fPath);
  }
  // A folder goes only once the folders made inside it have gone, whatever their slots' order:
  // one round per slot is always enough. rmdir leaves a folder that holds anything else.
  for (int round = 0; round < kFolderSlots; ++round) {
    bool removed = false;
    for (PendingSlot& slot : gFolders) {
      if (slot.fNamed.load() && ::rmdir(slot.fPath) == 0) {
        slot.fNamed.store(false);
        removed = true;
      }
    }
    if (!removed) break;
  }
}

CreatedFolders::~CreatedFolders() {
  for (auto made = fMade.rbegin(); made != fMade.rend(); ++made) ::rmdir(made->c_str());
  for (int slot : fSlots) ForgetIn(gFolders, slot);
}

Status CreatedFolders::Create(const std::string& dir) {
  namespace fs = std::filesystem;
  // The missing folders, innermost first.
  std::vector<fs::path> missing;
  fs::path path = fs::path(dir).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();
  std::error_code error;
  while (!path.empty() && !fs::exists(path, error)) {
    missing.push_back(path);
    if (!path.has_relative_path() || path.parent_path() == path) break;
    path = path.parent_path();
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    const std::string name = folder->string();
    // An interrupt between making the folder and recording its name would leave it behind.
    InterruptsHeld held;
    if (::mkdir(name.c_str(), 0777) == 0) {
      fMade.push_back(name);
      fSlots.push_back(RecordIn(gFolders, name));
    } else if (errno != EEXIST) {  // made by someone else meanwhile: theirs, used as it is
      return Status::IoError(fmt::format("{}: cannot create the directory: {}", dir, std::strerror(errno)));
    }
  }
  if (!fs::is_directory(dir, error)) {
    return Status::IoError(fmt::format("{}: cannot create the directory: {}", dir,
                                       error ? error.message() : std::string("a file of that name is in the way")));
  }
  return Status::Ok();
}

void CreatedFolders::Keep() {
  for (int slot : fSlots) ForgetIn(gFolders, slot);
  fSlots.clear();
  fMade.clear();
}

InterruptsHeld::InterruptsHeld() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &held, &fSaved);
}

InterruptsHeld::~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, &fSaved, nullptr); }

std::unique_ptr<TempFile> TempFile::Scratch(const std::string& dir, const std::string& name) {
  return std::unique_ptr<TempFile>(new TempFile((std::filesystem::path(dir) / name).string(), /*scratch=*/true));
}

TempFile::TempFile(std::string finalPath, bool scratch) : fFinal(std::move(finalPath)), fScratch(scratch) {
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
  if (!fScratch) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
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

Status TempFile::Write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), fpFile) != bytes.size()) {
    return Status::IoError(fmt::format("{}: cannot write: {}", fFinal, std::strerror(errno)));
  }
  return Status::Ok();
}

Status TempFile::Close() {
  errno = 0;
  const bool flushed = std::fflush(fpFile) == 0 && (fScratch || ::fsync(::fileno(fpFile)) == 0);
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
