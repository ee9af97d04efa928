#pragma once
// Files written under a temporary name beside their final one and renamed into place, so that a
// failed or interrupted run leaves every file either as it was or complete.
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Status.h"

namespace host::io {

// A temporary file in the final file's folder, renamed to its final name by Commit() and removed
// when it is never committed. While it exists its name is also held where a signal handler can
// reach it: RemovePendingTempFiles() removes it should the process be ended by a signal. Every
// temporary file the program names in the file system is one of these; one that is never
// committed (a scratch copy of an input) takes a final path that only names its place.
// Unnamed temporaries (tmpfile, memfd_create) are not: the system removes them with the process,
// however it ends, which no handler could do better.
class TempFile {
 public:
  explicit TempFile(std::string finalPath) : TempFile(std::move(finalPath), /*scratch=*/false) {}
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const Status& status() const { return fStatus; }
  std::FILE* File() { return fpFile; }
  const std::string& FinalPath() const { return fFinal; }
  const std::string& TempPath() const { return fTemp; }

  // A scratch file is never committed: it stays private to the user (it may hold a copy of
  // standard input) and is not made durable (it goes with the run).
  static std::unique_ptr<TempFile> Scratch(const std::string& dir, const std::string& name);

  Status Write(std::string_view bytes);
  // Closes the file, its contents made durable unless it is a scratch file; any write error
  // shows here at the latest.
  Status Close();
  // Gives the closed file its final name.
  Status Commit();

 private:
  TempFile(std::string finalPath, bool scratch);

  std::string fFinal;
  std::string fTemp;
  std::FILE* fpFile = nullptr;
  Status fStatus;
  int fSlot = -1;  // in the table of pending temporary files
  bool fCommitted = false;
  bool fScratch = false;
};

// Holds an exclusive lock on a target folder, so that two runs writing into it take turns and the
// folder never ends with the files of one and the description of the other. The lock goes with
// the process, however it ends.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Waits for the lock; `stop_requested` (may be empty) is asked when an interrupt ends the wait,
  // and true gives up with a kStopped status.
  Status Take(const std::string& dir, const std::function<bool()>& stop_requested = {});

 private:
  int fFd = -1;
};

// The folders made for a set of output files (the target and any missing folder above it),
// removed again, if still empty, unless Keep() is called: a write that did not happen leaves no
// folder of its own behind. Until then their names are also held where a signal handler can reach
// them, like those of the temporary files.
class CreatedFolders {
 public:
  CreatedFolders() = default;
  ~CreatedFolders();
  CreatedFolders(const CreatedFolders&) = delete;
  CreatedFolders& operator=(const CreatedFolders&) = delete;

  // Makes `dir` and the folders above it that are missing; a folder that exists is used as it is.
  Status Create(const std::string& dir);
  // The files are in place: the folders stay.
  void Keep();

 private:
  std::vector<std::string> fMade;  // outermost first
  std::vector<int> fSlots;
};

// Removes every temporary file not yet committed, then every folder made for them that is not
// kept and is empty. Safe to call from a signal handler (it only reads fixed tables and calls
// unlink and rmdir), which is its purpose: a handler that ends the process calls it first, so an
// interrupt leaves no temporary file, nor a folder it made, behind.
void RemovePendingTempFiles() noexcept;

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime (they arrive when it ends), so that no handler
// ends the process between steps that belong together, such as creating a temporary file and
// recording its name, or the renames that put a saved package in place.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t fSaved;
};

}  // namespace host::io
