// Property lists as the program's rules read them: the shared cases, what each kind of rule makes
// of a `List`, and the messages.
#include "host/rules/PropertyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rulesyntax/rule_property_cases.h"

namespace host::rules {
namespace {

using rulesyntax::PropertyError;

// Each case read as a standard rule's list: the properties the cases say, or the error.
TEST(PropertyListTest, ReadsListsAsTheSharedCasesSay) {
  for (const auto& c : rule_property_cases::kListCases) {
    auto properties = ParsePropertyList(c.fText, "$VD.SRule[1]", /*split_lists=*/true);
    ASSERT_EQ(properties.ok(), c.fError == PropertyError::kNone) << c.fText;
    if (!properties.ok()) {
      const std::string& message = properties.status().message();
      if (c.fError == PropertyError::kEmptyName) {
        EXPECT_EQ(message, "$VD.SRule[1]: a property has no name") << c.fText;
      } else {
        EXPECT_EQ(message.rfind("$VD.SRule[1]: unbalanced quotes", 0), 0u) << c.fText << ": " << message;
      }
      continue;
    }
    ASSERT_EQ(properties->size(), c.fProperties.size()) << c.fText;
    for (std::size_t k = 0; k < c.fProperties.size(); ++k) {
      EXPECT_EQ((*properties)[k].fName, c.fProperties[k].fName) << c.fText;
      EXPECT_EQ((*properties)[k].fValue, c.fProperties[k].fValue) << c.fText;
      EXPECT_EQ((*properties)[k].fItems, c.fProperties[k].fItems) << c.fText;
    }
  }
}

// Only standard rules have `List` values: elsewhere the procedure ignores one, however it is
// quoted, and so does the program.
TEST(PropertyListTest, OnlyStandardRulesSplitListValues) {
  const char* text = "Label=C,List=a'b' c";
  EXPECT_FALSE(ParsePropertyList(text, "$VD.SRule[1]", /*split_lists=*/true).ok());
  auto whole = ParsePropertyList(text, "$VD.CRule[1]", /*split_lists=*/false);
  ASSERT_TRUE(whole.ok()) << whole.status().message();
  const Property* list = FindProperty(*whole, "list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->fValue, "a'b' c");
  EXPECT_TRUE(list->fItems.empty());
}

// The working form is offered where a value is opened with the other quote character, and nowhere
// else: not for a quote in a name, nor for a `List` item.
TEST(PropertyListTest, UnbalancedQuotesNameTheWorkingFormWhereThereIsOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"Label='Snow', Expression=\"weather = 'snow' and t > 7\"",
       "R: unbalanced quotes; the list's first quote character, ', quotes every value: write "
       "Expression='weather = ''snow'' and t > 7'"},
      // Left open: the whole list is searched.
      {"Label='a, Description=\"b\"",
       "R: unbalanced quotes; the list's first quote character, ', quotes every value: write Description='b'"},
      {"Na'me'=\"x\"", "R: unbalanced quotes"},
      {"Label=\"L\", List=x\"y\" e='f'", "R: unbalanced quotes"},
      {"Label=a'b'", "R: unbalanced quotes"},
  };
  for (const auto& [text, message] : cases) {
    auto properties = ParsePropertyList(text, "R", /*split_lists=*/true);
    ASSERT_FALSE(properties.ok()) << text;
    EXPECT_EQ(properties.status().message(), message) << text;
  }
}

}  // namespace
}  // namespace host::rules
