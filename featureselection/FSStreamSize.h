#pragma once
// How many bytes are left in an input stream, so that readers can refuse counts that the rest of
// the stream could not hold.
#include <cstdint>
#include <istream>

namespace fs_internal {

// -1 when the stream cannot tell (it cannot seek, as a pipe); the position is kept either way.
inline int64_t BytesLeft(std::istream& in) {
  std::streampos start = in.tellg();
  if (start == std::streampos(-1)) {
    return -1;
  }
  in.seekg(0, std::ios::end);
  std::streampos end = in.tellg();
  in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
  in.seekg(start);
  if (end == std::streampos(-1) || !in.good() || end < start) {
    return -1;
  }
  return static_cast<int64_t>(end - start);
}

}  // namespace fs_internal
