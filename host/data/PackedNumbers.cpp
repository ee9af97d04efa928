#include "host/data/PackedNumbers.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "host/data/MCMissing.h"

namespace host {

namespace {

// The lowest value of each integer type stands for the missing value.
template <class Int>
constexpr Int kMissing = std::numeric_limits<Int>::min();

template <class Int>
bool Fits(double low, double high) {
  return low > static_cast<double>(kMissing<Int>) && high <= static_cast<double>(std::numeric_limits<Int>::max());
}

}  // namespace

bool PackedNumbers::Pack(const std::vector<double>& values) {
  Clear();
  // 1. Every value missing or whole, and their range.
  double low = 0.0;
  double high = 0.0;
  bool whole = true;
  for (const double v : values) {
    if (v == MCMV::gMissingValue) continue;
    whole = whole && v == std::trunc(v) && !(v == 0.0 && std::signbit(v));
    low = v < low ? v : low;
    high = v > high ? v : high;
  }
  if (!whole) return false;

  // 2. The narrowest integer that holds the range.
  if (Fits<int8_t>(low, high)) {
    Store<int8_t>(values);
  } else if (Fits<int16_t>(low, high)) {
    Store<int16_t>(values);
  } else if (Fits<int32_t>(low, high)) {
    Store<int32_t>(values);
  } else {
    return false;
  }
  return true;
}

template <class Int>
void PackedNumbers::Store(const std::vector<double>& values) {
  fWidth = sizeof(Int);
  fCount = values.size();
  fBytes.resize(fCount * sizeof(Int));
  for (std::size_t i = 0; i < fCount; ++i) {
    const Int packed = values[i] == MCMV::gMissingValue ? kMissing<Int> : static_cast<Int>(values[i]);
    std::memcpy(fBytes.data() + i * sizeof(Int), &packed, sizeof(Int));
  }
}

void PackedNumbers::Unpack(std::vector<double>& values) const {
  switch (fWidth) {
    case 1: Load<int8_t>(values); break;
    case 2: Load<int16_t>(values); break;
    case 4: Load<int32_t>(values); break;
    default: values.clear(); break;
  }
}

template <class Int>
void PackedNumbers::Load(std::vector<double>& values) const {
  values.resize(fCount);
  const unsigned char* bytes = fBytes.data();
  double* out = values.data();
  for (std::size_t i = 0; i < fCount; ++i) {
    Int packed;
    std::memcpy(&packed, bytes + i * sizeof(Int), sizeof(Int));
    out[i] = packed == kMissing<Int> ? MCMV::gMissingValue : static_cast<double>(packed);
  }
}

}  // namespace host
