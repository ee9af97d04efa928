#pragma once
// Operations of compiled expressions, shared by the compiler and the evaluator.
namespace host::rules::internal {

enum Op : int {
  kLoadNumber,  // fArg: variable; missing values become NaN
  kLoadDate,    // fArg: variable; seconds to days
  kLoadString,  // fArg: variable; trailing blanks removed
  kAdd,
  kSub,
  kMul,
  kDiv,
  kNeg,
  kCompareNumber,  // fArg: Compare
  kCompareString,
  kAnd,
  kOr,
  kNot,
  kInNumber,  // fArg: number list
  kInString,  // fArg: string list
  kIsMissingNumber,
  kIsMissingString,
  kAbs,
  kRound,  // fB: digits register or -1
  kLength,
  kLower,
  kUpper,
  kTrim,
  kMatches,  // fArg: pattern
  kYear,
  kMonth,
  kDay,
  kConstNumber,  // fArg: number constant
  kConstString,  // fArg: string constant
};

enum Compare : int { kEq, kNe, kLt, kLe, kGt, kGe };

// Cases per block: the registers of a program fit in the cache.
inline constexpr int kBlockSize = 1024;

}  // namespace host::rules::internal
