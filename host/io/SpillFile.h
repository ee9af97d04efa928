#pragma once
// Values that a procedure writes into the variables it adds, kept per row group in a temporary
// file while the window stands elsewhere: eight bytes per case and variable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/Status.h"

namespace host::io {

class SpillFile {
 public:
  SpillFile() = default;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile();

  // An I/O error when the values cannot be written or read back.
  Status Write(int64_t offset, const double* values, std::size_t count);
  Status Read(int64_t offset, double* values, std::size_t count);

 private:
  Status Open();

  std::FILE* fpFile = nullptr;
};

}  // namespace host::io
