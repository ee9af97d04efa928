#pragma once
#include <limits>

namespace MCMV {
// The system-missing value: the most negative finite double.
inline constexpr double gMissingValue = -std::numeric_limits<double>::max();
}  // namespace MCMV
