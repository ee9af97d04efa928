#pragma once
// The numbers of a row group held in memory, packed: when every one is missing or a whole number
// that fits in 1, 2 or 4 bytes (codes, counts, identifiers, flags), each takes that many bytes
// instead of 8. A dataset held in memory then takes the memory its values need; on a machine
// where fresh memory is dear, that is time as well.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class PackedNumbers {
 public:
  // Packs `values` when each is missing or a whole number from -2^31 + 1 to 2^31 - 1 (minus zero
  // excepted, so that every value comes back as it was); else keeps nothing and returns false.
  bool Pack(const std::vector<double>& values);
  // The values as they were before Pack, into `values` (its memory reused).
  void Unpack(std::vector<double>& values) const;
  bool IsEmpty() const { return fWidth == 0; }
  void Clear() { *this = PackedNumbers(); }
  // Bytes per value: 1, 2 or 4; 0 when nothing is packed.
  int Width() const { return fWidth; }

 private:
  template <class Int>
  static void Store(const std::vector<double>& values, std::vector<Int>& packed);
  template <class Int>
  static void Load(const std::vector<Int>& packed, std::vector<double>& values);

  int fWidth = 0;
  std::vector<int8_t> f8;  // the one of the three that Width() names holds the values
  std::vector<int16_t> f16;
  std::vector<int32_t> f32;
};

}  // namespace host
