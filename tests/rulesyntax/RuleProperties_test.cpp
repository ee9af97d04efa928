#include "rulesyntax/RuleProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rulesyntax/rule_property_cases.h"

namespace rulesyntax {
namespace {

using rule_property_cases::kListCases;
using rule_property_cases::kNumberCases;

// The specifications read before the error (all of them without one), then the one that has it.
void ExpectRead(const PropertyListText& list, const rule_property_cases::ListCase& expected, bool split_lists) {
  const std::string& text = expected.fText;
  EXPECT_EQ(list.fQuote, expected.fQuote) << text;
  EXPECT_EQ(list.fError, expected.fError) << text;
  const bool spec_error = expected.fError != PropertyError::kNone && expected.fError != PropertyError::kQuoteLeftOpen;
  ASSERT_EQ(list.fSpecs.size(), expected.fProperties.size() + (spec_error ? 1 : 0)) << text;
  for (std::size_t k = 0; k < expected.fProperties.size(); ++k) {
    const PropertySpec& spec = list.fSpecs[k];
    EXPECT_EQ(spec.fError, PropertyError::kNone) << text;
    EXPECT_EQ(spec.fName, expected.fProperties[k].fName) << text;
    EXPECT_EQ(spec.fValue, expected.fProperties[k].fValue) << text;
    EXPECT_EQ(spec.fItems, split_lists ? expected.fProperties[k].fItems : std::vector<std::string>()) << text;
  }
  if (spec_error) {
    EXPECT_EQ(list.fSpecs.back().fError, expected.fError) << text;
  }
}

TEST(RuleProperties, ReadsEachListAsTheCasesSay) {
  for (const auto& c : kListCases) ExpectRead(ReadPropertyList(c.fText, /*splitLists=*/true), c, true);
}

// The procedure ignores `List` in custom rules and rule references: there it is not split, and an
// item quoted badly is no error.
TEST(RuleProperties, ListValuesStayWholeUnlessSplit) {
  for (const auto& c : kListCases) {
    if (c.fError == PropertyError::kBadlyQuotedItem) continue;
    ExpectRead(ReadPropertyList(c.fText, /*splitLists=*/false), c, false);
  }
  const rule_property_cases::ListCase whole[] = {
      {"Minimum=0,List=a'b' c", '\'', PropertyError::kNone, {{"Minimum", "0"}, {"List", "a'b' c"}}},
      {"List='a'b' c'", '\'', PropertyError::kNone, {{"List", "'a'b' c'"}}},
  };
  for (const auto& c : whole) ExpectRead(ReadPropertyList(c.fText, /*splitLists=*/false), c, false);
}

// What a hint offers for a value quoted with the other quote character than the list's first.
TEST(RuleProperties, QuotedWorkingForm) {
  struct Case {
    const char* fSpec;
    char fQuote;
    const char* fWorking;  // "" none
  };
  const Case cases[] = {
      {"Expression=\"weather = 'snow' and t > 7\"", '\'', "Expression='weather = ''snow'' and t > 7'"},
      {"Expression='a = \"x\"'", '"', "Expression=\"a = \"\"x\"\"\""},
      // In a whole list: the value after the last comma before its "=" is named.
      {"Label='a, Description=\"b\", Type=Numeric", '\'', "Description='b'"},
      {"A=1,B=\"c\"", '\'', "B='c'"},
      {" Label = \t\"x\"", '\'', "Label='x'"},
      // No value opened with the other quote, one that never closes, no name, no quote at all.
      {"Label='a'b'", '\'', ""},
      {"Label=x \"y\"", '\'', ""},
      {"Label=\"open", '\'', ""},
      {" =\"x\"", '\'', ""},
      {"Label=\"x\"", '\0', ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedWorkingForm(c.fSpec, c.fQuote), c.fWorking) << c.fSpec;
}

TEST(RuleProperties, ParseRuleNumber) {
  for (const auto& c : kNumberCases) EXPECT_EQ(ParseRuleNumber(c.fName, "$VD.SRule"), c.fNumber) << c.fName;
  EXPECT_EQ(ParseRuleNumber("", "$VD.SRule"), 0);
  EXPECT_EQ(ParseRuleNumber("$vd.sruleref[4]", "$VD.SRuleRef"), 4);
}

}  // namespace
}  // namespace rulesyntax
