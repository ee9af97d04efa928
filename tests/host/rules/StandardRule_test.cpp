/*
 * Tests standard rules from text to per-case outcomes. ParseStandardRule turns a property list
 * into a rule or a named definition error, and StandardRuleCheck::Compile binds that rule to one
 * dataset column, which can fail on unparseable values or a type mismatch. Evaluate then writes
 * one 0/1 outcome per case into a buffer the caller owns. Each evaluation test builds a
 * single-variable dataset, runs parse, compile and evaluate in that order, and compares the result
 * with vectors worked out by hand. ParseDateInFormat, which date rules rely on, is tested directly
 * at the end.
 */
#include "host/rules/StandardRule.h"

#include <gtest/gtest.h>

#include "host/data/CivilTime.h"
#include "host/rules/DateFormat.h"
#include "host/rules/PropertyList.h"
#include "tests/host/rules/rules_test_support.h"

namespace host::rules {
namespace {

using testing::DatasetBuilder;
using testing::kSysmis;

// Turns every flag off. Appended to otherwise complete rules, it leaves a Range rule with no
// bounds checking nothing, which one definition error depends on.
constexpr const char* kFlagsNo = "FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No";

struct NumericCase {
  const char* fRule;
  std::vector<double> fValues;
  std::vector<double> fExpected;  // worked out by hand from the rule's meaning
};

// Values: 41, 168, system-missing, user-missing 99, 150 (upper bound), 0 (lower bound), 2.5.
const std::vector<double> kAges = {41, 168, kSysmis, 99, 150, 0, 2.5};

// Worked example for the first case: 168 exceeds Maximum=150 and becomes 1. The bounds 150 and 0
// pass. System-missing is 0 because its flag is No, and the user-missing 99 is skipped instead of
// failing the range. With Minimum=41, the values 0 and 2.5 fall below it, while 41 itself passes.
TEST(StandardRuleTest, NumericRulesFlagExactlyTheViolatingCases) {
  // The list case gives 1 for 168 and 2.5, which are not in {0, 41, 150}, and 1 for
  // system-missing, whose flag is Yes. The unlabeled case flags 168, 150 and 2.5, but not the
  // missing 99 or the system-missing value.
  const NumericCase cases[] = {
      // Bounds inclusive; the user-missing 99 is not range-tested.
      {"Label=A, Type=Numeric, Domain=Range, Minimum=0, Maximum=150, FlagUserMissing=No, FlagSystemMissing=No, "
       "FlagBlank=No",
       kAges,
       {0, 1, 0, 0, 0, 0, 0}},
      {"Label=A, Type=Numeric, Domain=Range, Minimum=0, Maximum=150, FlagUserMissing=Yes, FlagSystemMissing=Yes, "
       "FlagBlank=No",
       kAges,
       {0, 1, 1, 1, 0, 0, 0}},
      // Only a minimum; only a maximum.
      {"Label=A, Type=Numeric, Domain=Range, Minimum=41, FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No",
       kAges,
       {0, 0, 0, 0, 0, 1, 1}},
      {"Label=A, Type=Numeric, Domain=Range, Maximum=2.5, FlagUserMissing=No, FlagSystemMissing=Yes, FlagBlank=No",
       kAges,
       {1, 1, 1, 0, 1, 0, 0}},
      // Flags only: non-integers, and values without a label (labels on 41 and 0).
      {"Label=A, Type=Numeric, Domain=Range, FlagNoninteger=Yes, FlagUserMissing=No, FlagSystemMissing=No, "
       "FlagBlank=No",
       kAges,
       {0, 0, 0, 0, 0, 0, 1}},
      {"Label=A, Type=Numeric, Domain=Range, Maximum=160, FlagUnlabeled=Yes, FlagUserMissing=No, "
       "FlagSystemMissing=No, FlagBlank=No",
       kAges,
       {0, 1, 0, 0, 1, 0, 1}},
      // Lists compare numbers as numbers: "150.0" is 150.
      {"Label=A, Type=Numeric, Domain=List, List=0 41 150.0, CaseSensitive=No, FlagUserMissing=No, "
       "FlagSystemMissing=Yes, FlagBlank=No",
       kAges,
       {0, 1, 1, 0, 0, 0, 1}},
  };
  for (const NumericCase& c : cases) {
    SCOPED_TRACE(c.fRule);
    // One case per value, so outcome positions line up with kAges.
    DatasetBuilder data(static_cast<int>(c.fValues.size()));
    host::VariableInfo& info = data.Numeric("age", c.fValues);
    // Every case shares the same user-missing code and labels, so the flag cases depend on 99
    // being missing and 41 and 0 being labelled.
    info.fNumMissing = {99};
    info.fNumLabels = {{41, "forty-one"}, {0, "newborn"}};
    auto rule = ParseStandardRule(c.fRule, "$VD.SRule[1]");
    ASSERT_TRUE(rule.ok()) << rule.status().message();
    auto check = StandardRuleCheck::Compile(*rule, data.Data().At(0));
    ASSERT_TRUE(check.ok()) << check.status().message();
    // Filled with -1 so that any case Evaluate leaves unwritten fails the comparison.
    std::vector<double> outcome(c.fValues.size(), -1);
    (*check)->Evaluate(data.Data().At(0), data.Data().CaseCount(), outcome.data());
    EXPECT_EQ(outcome, c.fExpected);
  }
}

struct StringCase {
  const char* fRule;
  std::vector<double> fExpected;
};

// In the case-sensitive list, "de" misses "DE" and "FR1" is absent, so both are 1; the blank is 1
// only because FlagBlank=Yes, and "XX" is 0. In the case-insensitive list, "DE" matches "de" and
// "XX" is flagged as user-missing.
TEST(StringRuleTest, ListsPatternsAndBlanks) {
  // Values: "DE", "de", blank, user-missing "XX", "United Kingdom", "FR1".
  const std::vector<std::string> values = {"DE", "de", "", "XX", "United Kingdom", "FR1"};
  // For Maximum='DE  ' after trimming, "DE" equals the bound and passes. "de", "United Kingdom"
  // and "FR1" sort above "DE" byte by byte, so they are 1. For Minimum=E, only "DE" sorts below
  // it. The unlabeled case flags "de" and "United Kingdom" but not the blank or the missing value.
  const StringCase cases[] = {
      {"Label=C, Type=String, Domain=List, List=DE FR 'United Kingdom', CaseSensitive=Yes, FlagUserMissing=No, "
       "FlagSystemMissing=No, FlagBlank=Yes",
       {0, 1, 1, 0, 0, 1}},
      {"Label=C, Type=String, Domain=List, List=de fr 'united kingdom', CaseSensitive=No, FlagUserMissing=Yes, "
       "FlagSystemMissing=No, FlagBlank=No",
       {0, 0, 0, 1, 0, 1}},
      // The pattern must match the whole value: "FR1" and "United Kingdom" fail, "de" too.
      {"Label=C, Type=String, Domain=Range, Pattern='[A-Z]{2}', FlagUserMissing=No, FlagSystemMissing=No, "
       "FlagBlank=Yes",
       {0, 1, 1, 0, 1, 1}},
      // The rule's values lose their trailing blanks as the data's do.
      {"Label=C, Type=String, Domain=List, List='DE  ' 'United Kingdom ', CaseSensitive=No, FlagUserMissing=No, "
       "FlagSystemMissing=No, FlagBlank=No",
       {0, 0, 0, 0, 0, 1}},
      {"Label=C, Type=String, Domain=Range, Maximum='DE  ', FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No",
       {0, 1, 0, 0, 1, 1}},
      // String ranges compare bytes: "de" > "Z", "DE" < "E".
      {"Label=C, Type=String, Domain=Range, Minimum=E, FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No",
       {1, 0, 0, 0, 0, 0}},
      // Labels exist for "DE" and "FR1".
      {"Label=C, Type=String, Domain=Range, FlagUnlabeled=Yes, FlagUserMissing=No, FlagSystemMissing=No, "
       "FlagBlank=No",
       {0, 1, 0, 0, 1, 0}},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.fRule);
    DatasetBuilder data(static_cast<int>(values.size()));
    // Column 0 is a string variable with "XX" as its user-missing value and labels for "DE" and
    // "FR1" only.
    host::VariableInfo& info = data.String("country", values);
    info.fStrMissing = {"XX"};
    info.fStrLabels = {{"DE", "Germany"}, {"FR1", "France"}};
    auto rule = ParseStandardRule(c.fRule, "$VD.SRule[2]");
    ASSERT_TRUE(rule.ok()) << rule.status().message();
    auto check = StandardRuleCheck::Compile(*rule, data.Data().At(0));
    ASSERT_TRUE(check.ok()) << check.status().message();
    std::vector<double> outcome(values.size(), -1);
    (*check)->Evaluate(data.Data().At(0), data.Data().CaseCount(), outcome.data());
    EXPECT_EQ(outcome, c.fExpected);
  }
}

// The rule states its bounds and list in its own Format, which need not match the yyyy-mm-dd used
// to build the data.
TEST(DateRuleTest, BoundsAndListsAreReadInTheRuleFormat) {
  double jan1 = 0;
  ASSERT_TRUE(ParseDateInFormat("2026-01-01", "yyyy-mm-dd", jan1));
  // ParseDateInFormat gives seconds, and dividing by 86400 gives the day count the date values are
  // built from. Adding 165 days to January 1st reaches June 15th (31+28+31+30+31+14).
  const double day = jan1 / 86400.0;
  // 2025-12-31, 2026-01-01, 2026-06-15, 2027-01-01, system-missing.
  const std::vector<double> days = {day - 1, day, day + 165, day + 365, kSysmis};
  // In the Range case, the day before 2026 and the first day of 2027 fall outside and become 1,
  // and system-missing is flagged. In the List case, only January 1st and June 15th match, so the
  // other two dates are 1 and system-missing is 0.
  const std::pair<const char*, std::vector<double>> cases[] = {
      {"Label=D, Type=Date, Format=dd.mm.yyyy, Domain=Range, Minimum=01.01.2026, Maximum=31.12.2026, "
       "FlagUserMissing=No, FlagSystemMissing=Yes, FlagBlank=No",
       {1, 0, 0, 1, 1}},
      {"Label=D, Type=Date, Format=mm/dd/yyyy, Domain=List, List=01/01/2026 06/15/2026, CaseSensitive=No, "
       "FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No",
       {1, 0, 0, 1, 0}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    DatasetBuilder data(static_cast<int>(days.size()));
    data.Date("visit", days);
    auto rule = ParseStandardRule(text, "$VD.SRule[3]");
    ASSERT_TRUE(rule.ok()) << rule.status().message();
    auto check = StandardRuleCheck::Compile(*rule, data.Data().At(0));
    ASSERT_TRUE(check.ok()) << check.status().message();
    std::vector<double> outcome(days.size(), -1);
    (*check)->Evaluate(data.Data().At(0), data.Data().CaseCount(), outcome.data());
    EXPECT_EQ(outcome, expected);
  }
}

// Each parse error names the rule with the name passed in and the property at fault. Type is
// checked against three names. Format is required only for Date, and List only when Domain=List.
TEST(StandardRuleTest, DefinitionErrorsNameTheRuleAndProperty) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string("Type=Numeric, Domain=Range, Minimum=0, ") + kFlagsNo, "$VD.SRule[4]: no value for property Label"},
      {std::string("Label=A, Type=Number, Domain=Range, Minimum=0, ") + kFlagsNo,
       "$VD.SRule[4]: invalid value 'Number' for property Type (expected Numeric, String or Date)"},
      {std::string("Label=A, Type=Numeric, Domain=Range, ") + kFlagsNo,
       "$VD.SRule[4]: a Range rule checks nothing without Minimum, Maximum or one of the flags set to Yes"},
      {std::string("Label=A, Type=Date, Domain=Range, Minimum=1, ") + kFlagsNo,
       "$VD.SRule[4]: no value for property Format"},
      {std::string("Label=A, Type=Numeric, Domain=List, CaseSensitive=No, ") + kFlagsNo,
       "$VD.SRule[4]: no value for property List"},
      {"Label='A, Type=Numeric", "$VD.SRule[4]: unbalanced quotes"},
      {"=1, Label=A", "$VD.SRule[4]: a property has no name"},
  };
  for (const auto& [text, message] : cases) {
    auto rule = ParseStandardRule(text, "$VD.SRule[4]");
    ASSERT_FALSE(rule.ok()) << text;
    EXPECT_EQ(rule.status().message(), message);
  }
}

TEST(StandardRuleTest, CompileErrorsNameTheValue) {
  DatasetBuilder data(1);
  data.Numeric("age", {1});
  data.String("name", {"x"});
  // The int picks the column: 0 is numeric age and 1 is string name. "zero" passes parsing and
  // fails only at compile. The pattern error ends with the regex library's own text. In the Date
  // case, the type mismatch is reported, not the impossible Minimum 2026-02-30.
  const std::tuple<std::string, int, std::string> cases[] = {
      {std::string("Label=A, Type=Numeric, Domain=Range, Minimum=zero, ") + kFlagsNo, 0,
       "$VD.SRule[1]: Minimum 'zero' is not a number"},
      {std::string("Label=A, Type=String, Domain=Range, Pattern='(', FlagBlank=Yes, FlagUserMissing=No, "
                   "FlagSystemMissing=No"),
       1, "$VD.SRule[1]: Pattern '(' is not a valid pattern: missing ): ("},
      {std::string("Label=A, Type=Numeric, Domain=Range, Minimum=0, ") + kFlagsNo, 1,
       "$VD.SRule[1]: Type=Numeric does not fit variable name (a String variable)"},
      {std::string("Label=A, Type=Date, Format=yyyy-mm-dd, Domain=Range, Minimum=2026-02-30, ") + kFlagsNo, 0,
       "$VD.SRule[1]: Type=Date does not fit variable age (a Numeric variable)"},
  };
  for (const auto& [text, column, message] : cases) {
    auto rule = ParseStandardRule(text, "$VD.SRule[1]");
    ASSERT_TRUE(rule.ok()) << rule.status().message();
    auto check = StandardRuleCheck::Compile(*rule, data.Data().At(column));
    ASSERT_FALSE(check.ok()) << text;
    EXPECT_EQ(check.status().message(), message);
  }
}

TEST(StandardRuleTest, UnknownPropertiesWarnWithTheNearestName) {
  std::vector<host::output::MessageText> warnings;
  // Passing a warnings vector collects unknown properties instead of failing the parse. Minimun is
  // close enough to Minimum for a suggestion, while Colour gets none.
  auto rule = ParseStandardRule(
      "Label=A, Type=Numeric, Domain=Range, Minimun=0, Maximum=150, Colour=red, FlagUserMissing=No, "
      "FlagSystemMissing=No, FlagBlank=No",
      "$VD.SRule[1]", &warnings);
  ASSERT_TRUE(rule.ok());
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].fKey, "^1: unknown property ^2 is ignored; did you mean ^3? ...");
  EXPECT_EQ(warnings[0].fArgs, (std::vector<std::string>{"$VD.SRule[1]", "Minimun", "Minimum"}));
  // In the rendered text the property names are quoted, the rule name is not, and the trailing "
  // ..." of the key does not appear.
  EXPECT_EQ(host::output::RenderMessage(warnings[0]),
            "$VD.SRule[1]: unknown property 'Minimun' is ignored; did you mean 'Minimum'?");
  EXPECT_EQ(warnings[1].fKey, "^1: unknown property ^2 is ignored ...");
  EXPECT_EQ(warnings[1].fArgs, (std::vector<std::string>{"$VD.SRule[1]", "Colour"}));
  EXPECT_EQ(host::output::RenderMessage(warnings[1]), "$VD.SRule[1]: unknown property 'Colour' is ignored");
  // The misspelt property is not treated as Minimum, so the rule has no minimum.
  EXPECT_TRUE(rule->fMinimum.empty());
}

TEST(DateFormatTest, AcceptsOnlyRealDaysInTheGivenLayout) {
  // Fields must match the layout digit for digit ("2024-2-29" fails), and nothing may follow the
  // date. Month 13 and February 29 of a non-leap year fail. Layout letters work in either case,
  // and a layout without a day field is rejected.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"2024-02-29", "yyyy-mm-dd", true},  {"2023-02-29", "yyyy-mm-dd", false}, {"29.02.2024", "dd.mm.yyyy", true},
      {"2024-2-29", "yyyy-mm-dd", false},  {"02/29/2024", "MM/DD/YYYY", true},  {"2024-02-29x", "yyyy-mm-dd", false},
      {"2024-13-01", "yyyy-mm-dd", false}, {"2024-01", "yyyy-mm", false},  // no day field
  };
  for (const auto& [text, format, ok] : cases) {
    double seconds = 0;
    EXPECT_EQ(ParseDateInFormat(text, format, seconds), ok) << text << " " << format;
  }
}

}  // namespace
}  // namespace host::rules
