// Runs a compiled expression over the cases block by block: every instruction loops over the
// whole block, so the dispatch costs one switch per instruction and block, not per case.
// Numbers and truth values share the number registers; NaN is missing or unknown there.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "host/data/CivilTime.h"
#include "host/data/CommonArea.h"
#include "host/data/MCMissing.h"
#include "host/data/MissingValues.h"
#include "host/rules/Expression.h"
#include "host/rules/Expression_internal.h"
#include "host/rules/StandardRule.h"

namespace host::rules {

namespace {

using namespace internal;

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

struct StringRegister {
  std::vector<std::string_view> fValues;
  std::vector<unsigned char> fMissing;  // user-missing codes
  std::vector<std::string> fOwned;      // texts made by lower() and upper()
};

double Truth(bool value) { return value ? 1.0 : 0.0; }

bool Compares(int compare, int order) {
  switch (compare) {
    case kEq: return order == 0;
    case kNe: return order != 0;
    case kLt: return order < 0;
    case kLe: return order <= 0;
    case kGt: return order > 0;
    default: return order >= 0;
  }
}

int Order(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }
int Order(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void LoadNumbers(const host::Column& column, bool days, std::size_t start, std::size_t n, double* out) {
  const double* values = column.fNumbers.data() + start;
  for (std::size_t k = 0; k < n; ++k) {
    const double v = values[k];
    out[k] = v == MCMV::gMissingValue ? kUnknown : days ? v / 86400.0 : v;
  }
  if (column.fInfo.fNumMissing.empty()) return;
  for (std::size_t k = 0; k < n; ++k) {
    if (host::MissingnessOf(column.fInfo, values[k]) == host::Missingness::kUser) out[k] = kUnknown;
  }
}

void LoadStrings(const host::Column& column, std::size_t start, std::size_t n, StringRegister& out) {
  // A blank text is a value to an expression (`is blank` asks for it); a code is missing.
  for (std::size_t k = 0; k < n; ++k) {
    const std::string_view value = host::WithoutTrailingBlanks(column.Text(static_cast<int32_t>(start + k)));
    out.fValues[k] = value;
    out.fMissing[k] = host::MissingnessOfText(column.fInfo, value) == host::Missingness::kUser ? 1 : 0;
  }
}

// `value` rounded to `digits` decimals (negative: to tens, hundreds, ...) as a person rounds the
// decimal it is written as: the shortest decimal that reads back as the value, rounded half away
// from zero. round(0.285, 2) is 0.29 and round(1.005, 2) is 1.01, although the doubles nearest to
// them lie just below the half; a value with no more decimals than asked comes back unchanged.
double RoundDecimal(double value, double digits) {
  if (std::isnan(value) || std::isinf(value) || value == 0) return value;
  const int places = static_cast<int>(std::clamp(std::trunc(digits), -400.0, 400.0));
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific);
  *written.ptr = '\0';
  // d.ddde[+-]xx: the significant digits and the power of ten of the first.
  std::string significant;
  const char* at = text;
  for (; at < written.ptr && *at != 'e'; ++at) {
    if (*at != '.') significant += *at;
  }
  const int exponent = std::atoi(at + 1);
  const int keep = exponent + 1 + places;  // significant digits before the rounding place
  if (keep >= static_cast<int>(significant.size())) return value;
  if (keep < 0) return std::copysign(0.0, value);
  bool up = significant[static_cast<std::size_t>(keep)] >= '5';
  significant.resize(static_cast<std::size_t>(keep));
  int shift = 0;  // a carry out of the first digit makes the number one digit longer
  for (int k = keep - 1; up && k >= 0; --k) {
    char& c = significant[static_cast<std::size_t>(k)];
    up = c == '9';
    c = up ? '0' : static_cast<char>(c + 1);
  }
  if (up) {
    significant.insert(significant.begin(), '1');
    shift = 1;
  }
  if (significant.empty()) return std::copysign(0.0, value);
  const std::string rounded = "0." + significant + "e" + std::to_string(exponent + 1 + shift);
  double result = 0;
  std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
  return std::copysign(result, value);
}

std::size_t CountCharacters(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

std::size_t CompiledExpression::RegisterBytes() const {
  constexpr auto kBlock = static_cast<std::size_t>(kBlockSize);
  return static_cast<std::size_t>(fProgram.fNumberRegisters) * kBlock * sizeof(double) +
         static_cast<std::size_t>(fProgram.fStringRegisters) * kBlock *
             (sizeof(std::string_view) + sizeof(unsigned char) + sizeof(std::string));
}

void CompiledExpression::Evaluate(const host::Dataset& dataset, double* outcome) const {
  const Program& program = fProgram;
  const auto cases = static_cast<std::size_t>(dataset.WindowCases());
  constexpr auto kBlock = static_cast<std::size_t>(kBlockSize);

  // 1. Registers, as many as values are alive at once.
  std::vector<double> numbers(static_cast<std::size_t>(program.fNumberRegisters) * kBlock);
  std::vector<StringRegister> strings(static_cast<std::size_t>(program.fStringRegisters));
  for (StringRegister& reg : strings) {
    reg.fValues.resize(kBlock);
    reg.fMissing.assign(kBlock, 0);
  }
  auto num = [&numbers](int reg) { return numbers.data() + static_cast<std::size_t>(reg) * kBlock; };

  // 2. The program over each block. A stop request ends the evaluation at the next block, or
  //    at the next text of a pattern: the cases not reached are no violation, and the run that
  //    asked for the stop reports none of them.
  const CmnGlobal& common = *pvGetCmnGlobal();
  for (std::size_t start = 0; start < cases; start += kBlock) {
    const std::size_t n = std::min(kBlock, cases - start);
    bool stopped = common.StopRequested();
    for (const Instruction& in : program.fCode) {
      if (stopped) break;
      const bool string_result =
          in.fOp == kLower || in.fOp == kUpper || in.fOp == kTrim || in.fOp == kLoadString || in.fOp == kConstString;
      const bool string_operands_only = string_result || in.fOp == kCompareString || in.fOp == kInString ||
                                        in.fOp == kIsMissingString || in.fOp == kLength || in.fOp == kMatches;
      double* d = string_result ? nullptr : num(in.fDest);
      const double* a = !string_operands_only && in.fA >= 0 ? num(in.fA) : nullptr;
      const double* b = (!string_operands_only || in.fOp == kRound) && in.fB >= 0 ? num(in.fB) : nullptr;
      StringRegister* sa = nullptr;
      StringRegister* sb = nullptr;
      auto string_operands = [&] {
        sa = &strings[static_cast<std::size_t>(in.fA)];
        if (in.fB >= 0) sb = &strings[static_cast<std::size_t>(in.fB)];
      };
      switch (in.fOp) {
        case kLoadNumber:
        case kLoadDate: LoadNumbers(dataset.At(in.fArg), in.fOp == kLoadDate, start, n, d); break;
        case kLoadString:
          LoadStrings(dataset.At(in.fArg), start, n, strings[static_cast<std::size_t>(in.fDest)]);
          break;
        case kConstNumber: std::fill_n(d, n, program.fNumberConstants[static_cast<std::size_t>(in.fArg)]); break;
        case kConstString: {
          StringRegister& out = strings[static_cast<std::size_t>(in.fDest)];
          std::fill_n(out.fValues.begin(), n,
                      std::string_view(program.fStringConstants[static_cast<std::size_t>(in.fArg)]));
          std::fill_n(out.fMissing.begin(), n, 0);
          break;
        }
        case kAdd:
          for (std::size_t k = 0; k < n; ++k) d[k] = a[k] + b[k];
          break;
        case kSub:
          for (std::size_t k = 0; k < n; ++k) d[k] = a[k] - b[k];
          break;
        case kMul:
          for (std::size_t k = 0; k < n; ++k) d[k] = a[k] * b[k];
          break;
        case kDiv:
          for (std::size_t k = 0; k < n; ++k) d[k] = b[k] == 0 ? kUnknown : a[k] / b[k];
          break;
        case kNeg:
          for (std::size_t k = 0; k < n; ++k) d[k] = -a[k];
          break;
        case kCompareNumber:
          for (std::size_t k = 0; k < n; ++k) {
            d[k] = std::isnan(a[k]) || std::isnan(b[k]) ? kUnknown : Truth(Compares(in.fArg, Order(a[k], b[k])));
          }
          break;
        case kCompareString:
          string_operands();
          for (std::size_t k = 0; k < n; ++k) {
            d[k] = sa->fMissing[k] || sb->fMissing[k] ? kUnknown
                                                      : Truth(Compares(in.fArg, Order(sa->fValues[k], sb->fValues[k])));
          }
          break;
        case kAnd:  // false wins over unknown, unknown over true
          for (std::size_t k = 0; k < n; ++k) {
            d[k] = a[k] == 0 || b[k] == 0 ? 0.0 : std::isnan(a[k]) || std::isnan(b[k]) ? kUnknown : 1.0;
          }
          break;
        case kOr:  // true wins over unknown, unknown over false
          for (std::size_t k = 0; k < n; ++k) {
            d[k] = a[k] == 1 || b[k] == 1 ? 1.0 : std::isnan(a[k]) || std::isnan(b[k]) ? kUnknown : 0.0;
          }
          break;
        case kNot:
          for (std::size_t k = 0; k < n; ++k) d[k] = std::isnan(a[k]) ? kUnknown : 1.0 - a[k];
          break;
        case kInNumber: {
          const std::vector<double>& list = program.fNumberLists[static_cast<std::size_t>(in.fArg)];
          for (std::size_t k = 0; k < n; ++k) {
            d[k] = std::isnan(a[k]) ? kUnknown : Truth(std::binary_search(list.begin(), list.end(), a[k]));
          }
          break;
        }
        case kInString: {
          string_operands();
          const std::vector<std::string>& list = program.fStringLists[static_cast<std::size_t>(in.fArg)];
          for (std::size_t k = 0; k < n; ++k) {
            d[k] = sa->fMissing[k]
                       ? kUnknown
                       : Truth(std::binary_search(list.begin(), list.end(), sa->fValues[k],
                                                  [](std::string_view x, std::string_view y) { return x < y; }));
          }
          break;
        }
        case kIsMissingNumber:
          for (std::size_t k = 0; k < n; ++k) d[k] = Truth(std::isnan(a[k]));
          break;
        case kIsMissingString:
          string_operands();
          for (std::size_t k = 0; k < n; ++k) {
            d[k] = Truth(sa->fMissing[k] || host::IsBlankText(sa->fValues[k]));
          }
          break;
        case kAbs:
          for (std::size_t k = 0; k < n; ++k) d[k] = std::fabs(a[k]);
          break;
        case kRound:
          for (std::size_t k = 0; k < n; ++k) {
            d[k] = b != nullptr && std::isnan(b[k]) ? kUnknown : RoundDecimal(a[k], b == nullptr ? 0.0 : b[k]);
          }
          break;
        case kLength:
          string_operands();
          for (std::size_t k = 0; k < n; ++k) {
            d[k] = sa->fMissing[k] ? kUnknown : static_cast<double>(CountCharacters(sa->fValues[k]));
          }
          break;
        case kLower:
        case kUpper: {
          string_operands();
          StringRegister& out = strings[static_cast<std::size_t>(in.fDest)];
          out.fOwned.resize(kBlock);
          for (std::size_t k = 0; k < n; ++k) {
            std::string& text = out.fOwned[k];
            text.assign(sa->fValues[k]);
            for (char& c : text) {
              if (in.fOp == kUpper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
              if (in.fOp == kLower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
            out.fValues[k] = text;
            out.fMissing[k] = sa->fMissing[k];
          }
          break;
        }
        case kTrim: {
          // A copy, as lower() makes one: the operand's register may hold another value later,
          // while this one is still read.
          string_operands();
          StringRegister& out = strings[static_cast<std::size_t>(in.fDest)];
          out.fOwned.resize(kBlock);
          for (std::size_t k = 0; k < n; ++k) {
            std::string_view text = sa->fValues[k];
            const std::size_t begin = text.find_first_not_of(" \t");
            text = begin == std::string_view::npos ? std::string_view() : text.substr(begin);
            const std::size_t end = text.find_last_not_of(" \t");
            out.fOwned[k].assign(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
            out.fValues[k] = out.fOwned[k];
            out.fMissing[k] = sa->fMissing[k];
          }
          break;
        }
        case kMatches: {
          string_operands();
          const RE2& pattern = *program.fPatterns[static_cast<std::size_t>(in.fArg)];
          for (std::size_t k = 0; k < n && !stopped; ++k) {
            const std::string_view text = sa->fValues[k];
            d[k] =
                sa->fMissing[k] ? kUnknown : Truth(RE2::FullMatch(re2::StringPiece(text.data(), text.size()), pattern));
            // A pattern off the fast path may take a second for a few long texts: asked after
            // each, a load that costs nothing next to a match.
            stopped = common.StopRequested();
          }
          break;
        }
        case kYear:
        case kMonth:
        case kDay:
          for (std::size_t k = 0; k < n; ++k) {
            // Beyond some 10^11 days no calendar date is meaningful; such values are unknown.
            if (std::isnan(a[k]) || std::fabs(a[k]) > 1e11) {
              d[k] = kUnknown;
              continue;
            }
            int64_t year = 0;
            int month = 0;
            int day = 0;
            host::CivilFromDays(static_cast<int64_t>(std::floor(a[k])), year, month, day);
            d[k] = in.fOp == kYear ? static_cast<double>(year) : in.fOp == kMonth ? month : day;
          }
          break;
        default: break;
      }
    }
    if (stopped) {
      std::fill(outcome + start, outcome + cases, 0.0);
      return;
    }
    // 3. True is a violation; false and unknown are not.
    const double* result = num(program.fResult);
    for (std::size_t k = 0; k < n; ++k) outcome[start + k] = result[k] == 1.0 ? 1.0 : 0.0;
  }
}

}  // namespace host::rules
