#include "host/data/PackedNumbers.h"

#include <cmath>
#include <limits>

#include "host/data/MCMissing.h"

namespace host {

namespace {

// The lowest value of each integer type stands for the missing value.
template <class Int>
constexpr Int kMissing = std::numeric_limits<Int>::min();

constexpr double kPowers[PackedNumbers::kMaxDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr double kLowest = -2147483647.0;
constexpr double kHighest = 2147483647.0;

template <class Int>
bool Fits(int32_t low, int32_t high) {
  return low > kMissing<Int> && high <= std::numeric_limits<Int>::max();
}

// The whole number nearest to `scaled`, which must lie within the range of a 4-byte integer. Not
// std::nearbyint: on the processors the program is built for, that is a library call per value.
int32_t Nearest(double scaled) {
  return static_cast<int32_t>(static_cast<int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5));
}

// Whether the value, times 10^decimals, is a whole number in the range of a 4-byte integer that
// divided by 10^decimals gives the value back exactly (the division is what Unpack does), into
// `whole`. Minus zero would come back as zero.
template <bool kDecimals>
bool Scaled(double value, double scale, int32_t& whole) {
  const double scaled = kDecimals ? value * scale : value;
  if (!(scaled >= kLowest && scaled <= kHighest)) return false;
  whole = kDecimals ? Nearest(scaled) : static_cast<int32_t>(scaled);
  const double back = kDecimals ? static_cast<double>(whole) / scale : static_cast<double>(whole);
  return back == value && !(whole == 0 && std::signbit(value));
}

// Whether every value but the missing ones packs with `decimals`, and the range of the scaled
// values; else the first value that does not, in `failed`.
template <bool kDecimals>
bool Measure(std::span<const double> values, int decimals, int32_t& low, int32_t& high, double& failed) {
  const double scale = kPowers[decimals];
  low = high = 0;
  for (const double v : values) {
    if (v == MCMV::gMissingValue) continue;
    int32_t whole = 0;
    if (!Scaled<kDecimals>(v, scale, whole)) {
      failed = v;
      return false;
    }
    low = whole < low ? whole : low;
    high = whole > high ? whole : high;
  }
  return true;
}

// The fewest decimals, from `from` on, with which the value packs; -1 when none does.
int DecimalsOf(double value, int from) {
  int32_t whole = 0;
  for (int decimals = from; decimals <= PackedNumbers::kMaxDecimals; ++decimals) {
    if (Scaled<true>(value, kPowers[decimals], whole)) return decimals;
  }
  return -1;
}

}  // namespace

bool PackedNumbers::Pack(std::span<const double> values) {
  Clear();
  // 1. The fewest decimals that every value packs with, and the range of the scaled values. A
  //    value that needs more decimals than those tried starts the scan again with its own, so
  //    it restarts at most kMaxDecimals times; a value that packs with none (a fraction written
  //    with many digits, a value out of range) ends it.
  int decimals = 0;
  int32_t low = 0;
  int32_t high = 0;
  double failed = 0;
  if (!Measure<false>(values, 0, low, high, failed)) {
    do {
      decimals = DecimalsOf(failed, decimals + 1);
      if (decimals < 0) return false;
    } while (!Measure<true>(values, decimals, low, high, failed));
  }

  // 2. The narrowest integer that holds the range.
  fDecimals = decimals;
  if (Fits<int8_t>(low, high)) {
    fWidth = 1;
    Store(values, decimals, f8);
  } else if (Fits<int16_t>(low, high)) {
    fWidth = 2;
    Store(values, decimals, f16);
  } else {
    fWidth = 4;
    Store(values, decimals, f32);
  }
  return true;
}

template <class Int>
void PackedNumbers::Store(std::span<const double> values, int decimals, std::vector<Int>& packed) {
  packed.resize(values.size());
  if (decimals == 0) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double v = values[i];
      packed[i] = v == MCMV::gMissingValue ? kMissing<Int> : static_cast<Int>(v);
    }
    return;
  }
  const double scale = kPowers[decimals];
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    packed[i] = v == MCMV::gMissingValue ? kMissing<Int> : static_cast<Int>(Nearest(v * scale));
  }
}

void PackedNumbers::Unpack(NumberBuffer& values) const {
  switch (fWidth) {
    case 1: Load(f8, fDecimals, values); break;
    case 2: Load(f16, fDecimals, values); break;
    case 4: Load(f32, fDecimals, values); break;
    default: values.clear(); break;
  }
}

template <class Int>
void PackedNumbers::Load(const std::vector<Int>& packed, int decimals, NumberBuffer& values) {
  values.resize(packed.size());
  const Int* in = packed.data();
  double* out = values.data();
  if (decimals == 0) {
    for (std::size_t i = 0; i < packed.size(); ++i) {
      out[i] = in[i] == kMissing<Int> ? MCMV::gMissingValue : static_cast<double>(in[i]);
    }
    return;
  }
  // Divided, not multiplied by the inverse: only the division gives the value back exactly.
  const double scale = kPowers[decimals];
  for (std::size_t i = 0; i < packed.size(); ++i) {
    out[i] = in[i] == kMissing<Int> ? MCMV::gMissingValue : static_cast<double>(in[i]) / scale;
  }
}

}  // namespace host
