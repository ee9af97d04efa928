/*
 * Maps criterion, screening-reason and set-type codes to the names the XML documents print. Every
 * lookup range-checks its code and returns an empty string outside its table.
 */
#include "featureselection/FSNames.h"

namespace fs_names {

const char* CriterionName(int criterion) {
  static const char* const kNames[] = {"Pearson", "Likelihood", "Cramer", "Lambda", "F-Statistic", "t-Statistic"};
  return criterion >= 0 && criterion < 6 ? kNames[criterion] : "";
}

const char* CriterionNameForOne(int criterion) { return criterion == 2 ? "Cramer V" : CriterionName(criterion); }

const char* ReasonName(int32_t code) {
  static const char* const kNames[] = {"allMissing", "allConst",    "manyMissing", "manyConst",
                                       "manyCategs", "smallStdDev", "smallVar"};
  // Reason codes start at 1: code 3 reads kNames[2], "manyMissing".
  return code >= 1 && code <= 7 ? kNames[code - 1] : "";
}

const char* SetTypeName(int32_t setType) {
  switch (setType) {
    case 0: return "categorical";
    case 1: return "continuous";
    case 2: return "mixed";
    default: return "";
  }
}

}  // namespace fs_names
