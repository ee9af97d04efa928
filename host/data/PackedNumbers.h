#pragma once
// The numbers of a row group held in memory, packed: when every one is missing or a whole number
// of at most 9 decimals that, scaled to a whole number, fits in 1, 2 or 4 bytes (codes, counts,
// identifiers, flags, amounts, measurements written with a few decimals), each takes that many
// bytes instead of 8. A dataset held in memory then takes the memory its values need; on a
// machine where fresh memory is dear, that is time as well.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/data/BufferAllocator.h"

namespace host {

class PackedNumbers {
 public:
  static constexpr int kMaxDecimals = 9;

  // Packs `values` when each is missing or, times 10^d for one d from 0 to kMaxDecimals, a whole
  // number from -2^31 + 1 to 2^31 - 1 that divided by 10^d gives the value back bit for bit (minus
  // zero excepted); else keeps nothing and returns false.
  bool Pack(std::span<const double> values);
  // The values as they were before Pack, into `values` (its memory reused).
  void Unpack(NumberBuffer& values) const;
  bool IsEmpty() const { return fWidth == 0; }
  void Clear() { *this = PackedNumbers(); }
  // Bytes per value: 1, 2 or 4; 0 when nothing is packed.
  int Width() const { return fWidth; }
  // The d of Pack: the values are stored times 10^d.
  int Decimals() const { return fDecimals; }

 private:
  template <class Int>
  static void Store(std::span<const double> values, int decimals, std::vector<Int>& packed);
  template <class Int>
  static void Load(const std::vector<Int>& packed, int decimals, NumberBuffer& values);

  int fWidth = 0;
  int fDecimals = 0;
  std::vector<int8_t> f8;  // the one of the three that Width() names holds the values
  std::vector<int16_t> f16;
  std::vector<int32_t> f32;
};

}  // namespace host
