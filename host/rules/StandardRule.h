#pragma once
// A standard (single-variable) rule as its `$VD.SRule` element defines it, and the check that
// computes its outcome column for one variable.
#include <re2/re2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Status.h"
#include "host/data/Dataset.h"
#include "host/output/MessageText.h"

namespace host::rules {

enum class ValueType { kNumeric = 1, kString = 2, kDate = 3 };
enum class Domain { kRange = 1, kList = 2 };

struct StandardRule {
  std::string fName;  // "$VD.SRule[n]"
  std::string fLabel;
  std::string fDescription;
  ValueType fType = ValueType::kNumeric;
  std::string fFormat;  // dates: how Minimum, Maximum and List are written
  Domain fDomain = Domain::kRange;
  bool fFlagUserMissing = false;
  bool fFlagSystemMissing = false;
  bool fFlagBlank = false;
  bool fFlagUnlabeled = false;
  bool fFlagNoninteger = false;
  bool fCaseSensitive = false;
  std::string fMinimum;  // "" none
  std::string fMaximum;
  std::vector<std::string> fList;
  std::string fPattern;  // "" none
  std::string fPatternLabel;
};

// Reads the definition; errors name the rule and the property. Properties that no standard rule
// has are not errors: each gets a warning in `warnings` naming the nearest known property.
Result<StandardRule> ParseStandardRule(std::string_view text, const std::string& name,
                                       std::vector<host::output::MessageText>* warnings = nullptr);

// The rule's meaning in words, one line ("minimum 0, maximum 150; system-missing flagged").
std::string DescribeStandardRule(const StandardRule& rule);

// The type class of a variable as rules see it: string, date (a date or time format) or numeric.
ValueType TypeOfVariable(const host::VariableInfo& info);

// The memory one pattern may take, its compiled program and the states its fast matcher (a DFA)
// caches. Patterns in common use (dates, codes, e-mail addresses, lists of words) need well under
// a megabyte; 16 MiB also keeps patterns of some ten thousand states, (a|b)*a(a|b){12} say, on the
// fast matcher, which at RE2's default of 8 MiB falls back to the slower one (some 2 MB/s instead
// of 35 MB/s on short texts). A pattern whose states grow exponentially, (a|b)*a(a|b){1000}, falls
// back at any budget, and a larger one only slows it further.
inline constexpr int64_t kPatternMemoryBytes = int64_t{16} << 20;

// How rules compile patterns: RE2 (linear-time, so no pattern can hang a run) within
// kPatternMemoryBytes, its errors returned, not logged.
RE2::Options PatternOptions();

// The rule compiled for one variable: bounds and list values read in the variable's type, the
// pattern compiled once. Evaluate writes 1 (violation) or 0 per case.
class StandardRuleCheck {
 public:
  static Result<std::unique_ptr<StandardRuleCheck>> Compile(const StandardRule& rule, const host::Column& column);
  void Evaluate(const host::Column& column, int32_t cases, double* outcome) const;

 private:
  StandardRuleCheck() = default;
  double NumericOutcome(const host::VariableInfo& info, double value) const;
  double StringOutcome(const host::VariableInfo& info, std::string_view value, std::string& scratch) const;

  StandardRule fRule;
  bool fHasMinimum = false;
  bool fHasMaximum = false;
  double fMinimum = 0;
  double fMaximum = 0;
  std::vector<double> fNumberList;       // sorted
  std::vector<std::string> fStringList;  // sorted; upper-cased unless case sensitive
  std::vector<double> fLabelledNumbers;  // sorted
  std::vector<std::string> fLabelledStrings;
  std::unique_ptr<RE2> fpPattern;
};

// Upper-cases ASCII letters of `text` into `out`.
void UpperInto(std::string_view text, std::string& out);

}  // namespace host::rules
