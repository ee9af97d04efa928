#pragma once
// Names that the result documents use for criteria, screening reasons and set types.
#include <cstdint>

namespace fs_names {

// "Pearson", "Likelihood", "Cramer", "Lambda", "F-Statistic", "t-Statistic"; "" out of range.
const char* CriterionName(int criterion);
// The same, with "Cramer V" for Cramer's V (the ranking-by-one-criterion document).
const char* CriterionNameForOne(int criterion);
// 1 "allMissing" ... 7 "smallVar"; "" for any other code.
const char* ReasonName(int32_t code);
// "categorical", "continuous", "mixed"; "" for any other set type.
const char* SetTypeName(int32_t setType);

}  // namespace fs_names
