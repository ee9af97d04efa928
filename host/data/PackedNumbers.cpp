#include "host/data/PackedNumbers.h"

#include <cmath>
#include <limits>

#include "host/data/MCMissing.h"

namespace host {

namespace {

// The lowest value of each integer type stands for the missing value.
template <class Int>
constexpr Int kMissing = std::numeric_limits<Int>::min();

template <class Int>
bool Fits(int32_t low, int32_t high) {
  return low > kMissing<Int> && high <= std::numeric_limits<Int>::max();
}

}  // namespace

bool PackedNumbers::Pack(const std::vector<double>& values) {
  Clear();
  // 1. Every value missing or a whole number in the range of a 4-byte integer, and their range;
  //    a column of fractions is told at its first one.
  constexpr double kLowest = -2147483647.0;
  constexpr double kHighest = 2147483647.0;
  int32_t low = 0;
  int32_t high = 0;
  for (const double v : values) {
    if (v == MCMV::gMissingValue) continue;
    if (!(v >= kLowest && v <= kHighest)) return false;
    const auto whole = static_cast<int32_t>(v);
    if (static_cast<double>(whole) != v || (whole == 0 && std::signbit(v))) return false;
    low = whole < low ? whole : low;
    high = whole > high ? whole : high;
  }

  // 2. The narrowest integer that holds the range.
  if (Fits<int8_t>(low, high)) {
    fWidth = 1;
    Store(values, f8);
  } else if (Fits<int16_t>(low, high)) {
    fWidth = 2;
    Store(values, f16);
  } else {
    fWidth = 4;
    Store(values, f32);
  }
  return true;
}

template <class Int>
void PackedNumbers::Store(const std::vector<double>& values, std::vector<Int>& packed) {
  packed.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    packed[i] = values[i] == MCMV::gMissingValue ? kMissing<Int> : static_cast<Int>(values[i]);
  }
}

void PackedNumbers::Unpack(std::vector<double>& values) const {
  switch (fWidth) {
    case 1: Load(f8, values); break;
    case 2: Load(f16, values); break;
    case 4: Load(f32, values); break;
    default: values.clear(); break;
  }
}

template <class Int>
void PackedNumbers::Load(const std::vector<Int>& packed, std::vector<double>& values) {
  values.resize(packed.size());
  const Int* in = packed.data();
  double* out = values.data();
  for (std::size_t i = 0; i < packed.size(); ++i) {
    out[i] = in[i] == kMissing<Int> ? MCMV::gMissingValue : static_cast<double>(in[i]);
  }
}

}  // namespace host
