#include "host/rules/Expression.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/data/CommonArea.h"
#include "host/rules/DateFormat.h"
#include "host/rules/StandardRule.h"
#include "tests/host/rules/rules_test_support.h"

namespace host::rules {
namespace {

using testing::DatasetBuilder;
using testing::kSysmis;

// Four cases. Numbers: age, income (user-missing 999), children; strings: name (user-missing
// "NA"), status; dates: birth, visit.
class ExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    double day0 = 0;
    ASSERT_TRUE(ParseDateInFormat("2026-03-15", "yyyy-mm-dd", day0));
    fDay = day0 / 86400.0;
    DatasetBuilder data(4);
    data.Numeric("age", {17, 40, kSysmis, 70});
    data.Numeric("income", {0, 2500.5, 999, -3}).fNumMissing = {999};
    data.Numeric("children", {0, 2, 1, kSysmis});
    data.String("name", {"Ann", "o'Brien", "", "NA"}).fStrMissing = {"NA"};
    data.String("status", {"single", "Married", "widowed", "  x"});
    data.Date("visit", {fDay, fDay + 20, kSysmis, fDay - 400});
    data.Numeric("date", {1, 2, 3, 4});
    data.Numeric("arrival", {5400, 0, kSysmis, 86399}).fPrint.fType = 21;  // a time of day: seconds
    data.String("home town", {"x", "y`z", "", ""});
    fpData = data.Release();
  }

  std::vector<double> Run(const std::string& text) {
    auto compiled = CompiledExpression::Compile(text, *fpData, "$VD.CRule[2]");
    EXPECT_TRUE(compiled.ok()) << text << ": " << compiled.status().message();
    if (!compiled.ok()) return {};
    std::vector<double> outcome(4, -1);
    compiled->Evaluate(*fpData, outcome.data());
    return outcome;
  }

  double fDay = 0;
  std::unique_ptr<host::Dataset> fpData;
};

TEST_F(ExpressionTest, OperatorsFunctionsAndThreeValuedLogic) {
  // Outcomes worked out by hand; unknown gives 0.
  const std::pair<const char*, std::vector<double>> cases[] = {
      {"age < 18", {1, 0, 0, 0}},
      {"age >= 40", {0, 1, 0, 1}},
      {"age = 40 or age <> 40", {1, 1, 0, 1}},  // unknown or unknown stays unknown
      {"age != 17", {0, 1, 0, 1}},
      {"age <= 17 or children > 1", {1, 1, 0, 0}},
      {"age > 100 or children = 1", {0, 0, 1, 0}},  // unknown or true is true
      {"not (age > 100) and children = 0", {1, 0, 0, 0}},
      {"not age > 18", {1, 0, 0, 0}},  // not binds looser than comparison
      {"age > 18 and children is missing", {0, 0, 0, 1}},
      {"age is missing or income is missing", {0, 0, 1, 0}},  // user-missing 999 is missing
      {"age is not missing and income < 0", {0, 0, 0, 1}},
      {"age + children * 10 > 50", {0, 1, 0, 0}},  // * before +
      {"(age + children) * 10 > 400", {0, 1, 0, 0}},
      {"age - -3 = 20", {1, 0, 0, 0}},
      {"income / children > 1000", {0, 1, 0, 0}},  // division by 0 is unknown
      {"age between 18 and 70", {0, 1, 0, 1}},
      {"age not between 18 and 69", {1, 0, 0, 1}},
      // between is two comparisons joined by and: with a bound missing (age of case 3), one side
      // unknown and the other false is false, so not between is true (1 outside 0 to missing);
      // with the other side true it stays unknown. A missing value tested (children of case 4)
      // leaves both sides unknown.
      {"children not between age and 0", {1, 1, 1, 0}},
      {"children not between age and 10", {1, 1, 0, 0}},
      {"children in (1, 2)", {0, 1, 1, 0}},
      {"children not in (1, 2)", {1, 0, 0, 0}},
      {"age in (-3, 17.0)", {1, 0, 0, 0}},
      {"abs(income) = 3", {0, 0, 0, 1}},
      {"round(income) = 2501 or round(income, -1) = 0", {1, 1, 0, 1}},
      {"round(income, 1) = 2500.5", {0, 1, 0, 0}},
      // Rounded as the decimal reads, half away from zero, however the double lies; a value
      // without so many decimals stays as it is.
      {"round(0.285, 2) = 0.29 and round(1.005, 2) = 1.01 and round(1e300, 5) = 1e300", {1, 1, 1, 1}},
      {"round(-0.285, 2) = -0.29 and round(9.995, 2) = 10 and round(1234.5, -2) = 1200", {1, 1, 1, 1}},
      {"round(2.5) = 3 and round(-2.5) = -3 and round(0.4) = 0 and round(0.0001, 2) = 0", {1, 1, 1, 1}},
      {"round(income, -3) = 3000 or round(income / 7, 3) = -0.429", {0, 1, 0, 1}},
      // A time of day compares in seconds since midnight.
      {"arrival > 3600 and arrival < 5401", {1, 0, 0, 0}},
      {"arrival >= 86399 or arrival = 0", {0, 1, 0, 1}},
      {"name = 'Ann'", {1, 0, 0, 0}},
      {"name = 'Ann  ' or status in ('widowed   ', 'x')", {1, 0, 1, 0}},  // trailing blanks go on both sides
      {"name = 'o''Brien'", {0, 1, 0, 0}},                                // a doubled quote inside quotes
      {"name = \"o'Brien\"", {0, 1, 0, 0}},
      {"name is missing", {0, 0, 1, 1}},  // blank and user-missing
      {"name < 'B'", {1, 0, 1, 0}},       // blank is '' and sorts first; NA is missing
      {"name in ('Ann', 'NA')", {1, 0, 0, 0}},
      {"length(name) = 7 or length(status) = 1", {0, 1, 0, 0}},
      {"lower(status) = 'married'", {0, 1, 0, 0}},
      {"upper(status) in ('SINGLE')", {1, 0, 0, 0}},
      {"trim(status) = 'x' and status <> 'x'", {0, 0, 0, 1}},
      {"matches(status, '[a-z]+')", {1, 0, 1, 0}},
      {"not matches(name, '[A-Z].*')", {0, 1, 1, 0}},
      {"visit > date '2026-03-15'", {0, 1, 0, 0}},
      {"visit - date '2026-03-15' between 0 and 30", {1, 1, 0, 0}},
      {"year(visit) = 2025 and month(visit) = 2 and day(visit) = 8", {0, 0, 0, 1}},
      {"month(visit) = 4 and day(visit) = 4", {0, 1, 0, 0}},
      {"visit in (date '2026-04-04')", {0, 1, 0, 0}},
      {"AGE < 18 AND NOT Children IS NOT MISSING", {0, 0, 0, 0}},
      // Any name in backquotes: a keyword, blanks, a doubled backquote; never a function or keyword.
      {"`date` > 2 and `Home Town` is missing", {0, 0, 1, 1}},
      {"`home town` = 'y`z' or `age` < 18", {1, 1, 0, 0}},
      // Registers are taken again once read: values made from the same registers in turn,
      // texts made by functions read after others are made, a value compared twice.
      {"trim(lower(status)) = lower(trim(status)) and upper(trim(status)) <> trim(upper(name))", {1, 1, 1, 0}},
      {"lower(trim(status)) = 'x' and upper(status) = '  X'", {0, 0, 0, 1}},
      {"age + children between age - 1 and age + children * 2 - 1", {0, 1, 0, 0}},
      {"(age + 1) * (children + 2) - (age - 1) * (children - 2) = 4 * age + 2 * children", {1, 1, 0, 0}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Run(text), expected) << text;
}

TEST_F(ExpressionTest, EveryErrorNamesTheRuleColumnAndExpectation) {
  const std::pair<const char*, const char*> cases[] = {
      {"agee > 3", "$VD.CRule[2]: Expression, column 1: unknown variable 'agee'; did you mean 'age'?"},
      {"zzzzzz > 3", "$VD.CRule[2]: Expression, column 1: unknown variable 'zzzzzz'"},
      {"age > ",
       "$VD.CRule[2]: Expression, column 7: expected a value (a number, a quoted string, a date, a "
       "variable or a function), found the end of the expression"},
      {"age + 1",
       "$VD.CRule[2]: Expression, column 1: the expression must be a condition (true where a case "
       "violates the rule), not a number"},
      {"age > 'x'",
       "$VD.CRule[2]: Expression, column 7: expected a number after '>' (the left side is a number), "
       "found a string"},
      {"name + 1 > 2", "$VD.CRule[2]: Expression, column 1: expected a number before '+', found a string"},
      {"age > 1 and children",
       "$VD.CRule[2]: Expression, column 13: expected a condition after 'and', found a "
       "number"},
      {"name = 'Ann", "$VD.CRule[2]: Expression, column 8: the string opened here has no closing '"},
      {"age > 3 )",
       "$VD.CRule[2]: Expression, column 9: expected an operator or the end of the expression, "
       "found ')'"},
      {"age in (1, 'a')",
       "$VD.CRule[2]: Expression, column 12: expected a number in the list after 'in', "
       "found the string 'a'"},
      {"age between 1 or 2",
       "$VD.CRule[2]: Expression, column 15: expected 'and' between the two bounds of "
       "'between', found 'or'"},
      {"age is 3", "$VD.CRule[2]: Expression, column 8: expected 'missing' after 'is', found '3'"},
      {"sqrt(age) > 1",
       "$VD.CRule[2]: Expression, column 1: unknown function 'sqrt' (expected abs, round, "
       "length, lower, upper, trim, matches, year, month or day)"},
      {"length(age) > 1",
       "$VD.CRule[2]: Expression, column 8: expected a string as the argument of length(), "
       "found a number"},
      {"matches(name, '(')", "$VD.CRule[2]: Expression, column 15: '(' is not a valid pattern: missing ): ("},
      {"visit > date '2026-02-30'",
       "$VD.CRule[2]: Expression, column 14: expected a date written yyyy-mm-dd, "
       "found '2026-02-30'"},
      {"age ; 3", "$VD.CRule[2]: Expression, column 5: unexpected character ';'"},
      {"1e999 > age", "$VD.CRule[2]: Expression, column 1: '1e999' is not a number"},
      {"age > 1 and `home town = 'x'", "$VD.CRule[2]: Expression, column 13: the name opened here has no closing `"},
      {"`visitt` > 1", "$VD.CRule[2]: Expression, column 1: unknown variable 'visitt'; did you mean 'visit'?"},
  };
  for (const auto& [text, message] : cases) {
    auto compiled = CompiledExpression::Compile(text, *fpData, "$VD.CRule[2]");
    ASSERT_FALSE(compiled.ok()) << text;
    EXPECT_EQ(compiled.status().message(), message) << text;
  }
}

// A level is a parenthesis, a function's argument or a prefix operator: 64 of them are fine,
// the 65th is refused.
TEST_F(ExpressionTest, SixtyFourLevelsOfNestingAreAllowed) {
  const auto nested = [](const std::string& open, const std::string& inner, const std::string& close, int levels) {
    std::string text;
    for (int k = 0; k < levels; ++k) text += open;
    text += inner;
    for (int k = 0; k < levels; ++k) text += close;
    return text;
  };
  const struct Case {
    std::string fText;
    bool fAllowed;
  } cases[] = {
      {nested("(", "age > 1", ")", 64), true},         {nested("(", "age > 1", ")", 65), false},
      {nested("abs(", "age", ")", 64) + " > 1", true}, {nested("abs(", "age", ")", 65) + " > 1", false},
      {nested("not ", "age > 1", "", 64), true},       {nested("not ", "age > 1", "", 65), false},
  };
  for (const Case& c : cases) {
    auto compiled = CompiledExpression::Compile(c.fText, *fpData, "$VD.CRule[1]");
    EXPECT_EQ(compiled.ok(), c.fAllowed) << c.fText.substr(0, 40) << ": " << compiled.status().message();
  }
}

TEST_F(ExpressionTest, DeepNestingIsRefusedNotOverflowed) {
  const std::string deep = std::string(10000, '(') + "age > 1" + std::string(10000, ')');
  auto compiled = CompiledExpression::Compile(deep, *fpData, "$VD.CRule[1]");
  ASSERT_FALSE(compiled.ok());
  EXPECT_NE(compiled.status().message().find("nested more than 64 levels deep"), std::string::npos);
  const std::string negations = std::string(5000, '-') + "age > 1";
  EXPECT_FALSE(CompiledExpression::Compile(negations, *fpData, "$VD.CRule[1]").ok());
}

// Long expressions compile in time and memory in proportion to their length: the registers of
// a block of cases are as many as the values alive at once, however many terms there are.
TEST_F(ExpressionTest, LongExpressionsTakeRegistersForTheValuesAliveAtOnce) {
  const auto repeat = [](const std::string& first, const std::string& each, int times) {
    std::string text = first;
    for (int k = 1; k < times; ++k) text += each;
    return text;
  };
  std::string in_list = "children in (0";
  for (int k = 1; k <= 50000; ++k) in_list += "," + std::to_string(k * 3);
  in_list += ")";
  const struct Case {
    const char* fWhat;
    std::string fText;
    std::vector<double> fExpected;
  } cases[] = {
      {"a sum of 60,000 terms", repeat("age", " + age", 60000) + " > 2000000", {0, 1, 0, 1}},
      {"40,000 alternatives", repeat("age = 1", " or age = 1", 39999) + " or age = 70", {0, 0, 0, 1}},
      {"a list of 50,001 numbers", in_list, {1, 0, 0, 0}},
      {"20,000 string comparisons",
       repeat("name = 'x'", " or lower(name) = 'x'", 19999) + " or trim(name) = 'Ann'",
       {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhat);
    auto compiled = CompiledExpression::Compile(c.fText, *fpData, "$VD.CRule[1]");
    ASSERT_TRUE(compiled.ok()) << compiled.status().message();
    EXPECT_LE(compiled->RegisterBytes(), std::size_t{256} << 10);
    std::vector<double> outcome(4, -1);
    compiled->Evaluate(*fpData, outcome.data());
    EXPECT_EQ(outcome, c.fExpected);
  }
}

TEST_F(ExpressionTest, AnExpressionLongerThanTheLimitIsRefusedWithItsLength) {
  const std::string text = "age > 1" + std::string(kMaxExpressionBytes, ' ');
  auto compiled = CompiledExpression::Compile(text, *fpData, "$VD.CRule[3]");
  ASSERT_FALSE(compiled.ok());
  EXPECT_EQ(compiled.status().message(),
            "$VD.CRule[3]: Expression, column 1: the expression is 1048583 bytes long; at most 1048576 are allowed");
}

TEST_F(ExpressionTest, ReportsTheVariablesItReads) {
  auto compiled = CompiledExpression::Compile("age > 1 and name = 'x' or age < children", *fpData, "$VD.CRule[1]");
  ASSERT_TRUE(compiled.ok());
  EXPECT_EQ(compiled->Variables(), (std::vector<int>{0, 3, 2}));
}

// A pattern may take kPatternMemoryBytes, program and cached states together: a large counted
// repetition of a Unicode class (some 700,000 instructions) fits, a larger one is refused with
// RE2's own reason, in a cross-variable rule as in a standard rule.
TEST_F(ExpressionTest, APatternCompilesWithinItsMemoryBudget) {
  const struct {
    const char* fPattern;
    bool fFits;
  } cases[] = {
      {"\\pL{1,20}", true},
      {"\\pL{1,600}", true},  // more than RE2's default budget of 8 MiB allows
      {"\\pL{1,1000}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fPattern);
    const std::string pattern = c.fPattern;
    auto compiled = CompiledExpression::Compile("not matches(name, '" + pattern + "')", *fpData, "$VD.CRule[1]");
    auto rule = ParseStandardRule("Label=p, Type=String, Domain=Range, Pattern='" + pattern +
                                      "', FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=Yes",
                                  "$VD.SRule[1]");
    ASSERT_TRUE(rule.ok()) << rule.status().message();
    auto check = StandardRuleCheck::Compile(*rule, fpData->At(fpData->Find("name")));
    EXPECT_EQ(compiled.ok(), c.fFits) << (compiled.ok() ? "" : compiled.status().message());
    EXPECT_EQ(check.ok(), c.fFits) << (check.ok() ? "" : check.status().message());
    if (c.fFits) {
      std::vector<double> outcome(4, -1);
      compiled->Evaluate(*fpData, outcome.data());
      EXPECT_EQ(outcome, (std::vector<double>{0, 1, 1, 0}));  // "'" is no letter; NA is missing
    } else {
      EXPECT_EQ(compiled.status().message(), "$VD.CRule[1]: Expression, column 19: '" + pattern +
                                                 "' is not a valid pattern: pattern too large - compile failed");
      EXPECT_EQ(check.status().message(),
                "$VD.SRule[1]: Pattern '" + pattern + "' is not a valid pattern: pattern too large - compile failed");
    }
  }
}

// A stop request (Ctrl-C, SIGTERM) is honoured while the rules are evaluated, not only between
// commands: a pattern off the fast path can take seconds per block of cases. The cases not reached
// are no violation; the stopped run reports none of them.
TEST(RuleEvaluation, AStopRequestEndsTheEvaluation) {
  constexpr int kCases = 3000;  // more than a block of cases
  DatasetBuilder data(kCases);
  data.String("code", std::vector<std::string>(kCases, "yyyy"));
  data.Numeric("age", std::vector<double>(kCases, 200));
  const std::unique_ptr<host::Dataset> fp_data = data.Release();
  const struct {
    const char* fRule;
    bool fStandard;
  } cases[] = {
      {"not matches(code, 'x+')", false},
      {"age > 150", false},
      {"Label=x, Type=String, Domain=Range, Pattern='x+', FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=Yes",
       true},
  };
  CmnGlobal& common = *pvGetCmnGlobal();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fRule);
    std::function<void(double*)> evaluate;
    if (c.fStandard) {
      auto rule = ParseStandardRule(c.fRule, "$VD.SRule[1]");
      ASSERT_TRUE(rule.ok()) << rule.status().message();
      auto check = StandardRuleCheck::Compile(*rule, fp_data->At(0));
      ASSERT_TRUE(check.ok()) << check.status().message();
      evaluate = [&fp_data, shared = std::shared_ptr<StandardRuleCheck>(std::move(*check))](double* outcome) {
        shared->Evaluate(fp_data->At(0), kCases, outcome);
      };
    } else {
      auto compiled = CompiledExpression::Compile(c.fRule, *fp_data, "$VD.CRule[1]");
      ASSERT_TRUE(compiled.ok()) << compiled.status().message();
      evaluate = [&fp_data, shared = std::make_shared<CompiledExpression>(std::move(*compiled))](double* outcome) {
        shared->Evaluate(*fp_data, outcome);
      };
    }
    std::vector<double> outcome(kCases, -1);
    evaluate(outcome.data());
    EXPECT_EQ(outcome, std::vector<double>(kCases, 1.0));  // every case violates the rule

    common.fStopFlag.store(1);
    outcome.assign(kCases, -1);
    evaluate(outcome.data());
    common.fStopFlag.store(0);
    EXPECT_EQ(outcome, std::vector<double>(kCases, 0.0));
  }
}

}  // namespace
}  // namespace host::rules
