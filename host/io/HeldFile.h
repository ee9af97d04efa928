#pragma once
// A data file held open while a run reads it again and again.
#include <sys/types.h>

#include <ctime>
#include <string>

#include "host/Status.h"

namespace host::io {

// The file as the first read found it. The row groups are read through a descriptor kept open
// from then on, so a file replaced under its name (or a temporary copy removed) is still the
// file read; one changed in place is noticed by its size and time of change.
class HeldFile {
 public:
  HeldFile() = default;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile();

  Status Open(const std::string& path, const std::string& shown);
  // A path that opens the held file.
  const std::string& Path() const { return fPath; }
  // Whether the file is as it was when opened.
  bool Unchanged() const;

 private:
  int fFd = -1;
  off_t fSize = 0;
  timespec fChanged{};
  std::string fPath;
};

}  // namespace host::io
