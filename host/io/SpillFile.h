#pragma once
// Values that a procedure writes into the variables it adds, kept per row group in a temporary
// file while the window stands elsewhere: eight bytes per case and variable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace host::io {

class SpillFile {
 public:
  SpillFile() = default;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile();

  // False with the reason in `error` when the values cannot be written or read back.
  bool Write(int64_t offset, const double* values, std::size_t count, std::string& error);
  bool Read(int64_t offset, double* values, std::size_t count, std::string& error);

 private:
  bool Open(std::string& error);

  std::FILE* fpFile = nullptr;
};

}  // namespace host::io
