// The message catalogue: every key the procedure passes has a sentence, and the sentence keeps
// the key's placeholders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "host/output/MessageCatalog.h"

namespace {

using host::output::FindCatalogText;
using host::output::TranslateText;

// The message keys of the procedure, as it passes them (copied from the procedure's texts).
const std::vector<std::string> kProcedureKeys = {
    "Case Report not displayed violations less than ^1 ...",
    "Cases with all variables with exceptions missing or blank...",
    "Cases with analysis variables missing or blank...",
    "Complete ...",
    "Custom rule ^1 does not exist ...",
    "IDCHECKS ^1 without ID ...",
    "Duplicate Identifiers Group ...",
    "DuplicateId Group ...",
    "Empty ...",
    "Empty Case Indicator ...",
    "Empty name for property, custom rule ^1 ...",
    "Empty name for property, rule reference ^1, variable ^2 ...",
    "Empty name for property, standard rule ^1 ...",
    "Group ^1 ...",
    "Incomplete ...",
    "Incomplete Identifiers Indicator ...",
    "Invalid custom rule index ^1...",
    "Invalid link ^1, rule reference ^2, variable ^3 ...",
    "Invalid outcome variable ^1, custom rule ^2 ...",
    "Invalid outcome variable ^1, rule reference ^2, variable ^3 ...",
    "Invalid type ^1 for analysis variable ^2, standard rule ^3 ...",
    "Invalid value ^1 for property ^2, custom rule ^3 ...",
    "Invalid value ^1 for property ^2, standard rule ^3 ...",
    "Label ^1 is used for rules ^2 and ^3 ...",
    "More than ^1 cases with violations in splits. ^2 displayed...",
    "More than ^1 cases with violations. ^2 displayed...",
    "No rule tables displayed...",
    "No value for property ^1, custom rule ^2 ...",
    "No value for property ^1, rule reference ^2, variable ^3 ...",
    "No value for property ^1, standard rule ^2 ...",
    "No variables for empty case check...",
    "Non-empty ...",
    "Only first 25 cases displayed...",
    "Outcome variable ^1 is used for analysis variable ^2 and custom rule ^3 ...",
    "Outcome variable ^1 is used for analysis variables ^2 and ^3 ...",
    "Outcome variable ^1 is used for custom rules ^2 and ^3 ...",
    "Outcome variable ^1 is used twice for analysis variable ^2 ...",
    "Some output not displayed ...",
    "Split [%1 = %2:,^1 = ^2:]1 output not displayed ...",
    "Split [%1 = %2:,^1 = ^2:]1 violations less ^2 ...",
    "Syntax error for custom rule after the text ^1...",
    "Syntax error for custom rule at the text ^1...",
    "The number of variables follows...",
    "Total Count of Validation Rule Violations ...",
    "Unbalanced quotes for custom rule ^1 ...",
    "Unbalanced quotes for rule reference ^1, variable ^2 ...",
    "Unbalanced quotes for standard rule ^1 ...",
    "Unique ...",
};

TEST(MessageCatalog, EveryProcedureKeyHasASentence) {
  for (const std::string& key : kProcedureKeys) {
    const std::string* text = FindCatalogText(key);
    ASSERT_NE(text, nullptr) << key;
    EXPECT_FALSE(host::output::IsMessageKey(*text)) << key << " -> " << *text;
  }
  EXPECT_EQ(host::output::CatalogKeys().size(), kProcedureKeys.size());
}

// Placeholders of a text: "^k", "%k", "$k" and the "]N" that closes a list group, sorted.
std::vector<std::string> Placeholders(const std::string& text) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if ((text[i] == '^' || text[i] == '%' || text[i] == '$' || text[i] == ']') &&
        std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      found.push_back(text.substr(i, 2));
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(MessageCatalog, SentencesKeepThePlaceholdersOfTheirKeys) {
  for (const std::string& key : host::output::CatalogKeys()) {
    EXPECT_EQ(Placeholders(*FindCatalogText(key)), Placeholders(key)) << key;
  }
}

struct TranslateCase {
  const char* fKey;
  const char* fExpected;
};

class TranslateTest : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateTest, Translates) { EXPECT_EQ(TranslateText(GetParam().fKey), GetParam().fExpected); }

INSTANTIATE_TEST_SUITE_P(
    MessageCatalog, TranslateTest,
    ::testing::Values(TranslateCase{"Custom rule ^1 does not exist ...",
                                    "The custom rule ^1 does not exist in the dataset."},
                      TranslateCase{"Group ^1 ...", "Group ^1"},
                      TranslateCase{"Empty Case Indicator ...", "Empty Case Indicator"},
                      TranslateCase{"Only first 25 cases displayed...",
                                    "Only the first 25 cases with these identifier values are displayed."},
                      // Unknown keys lose their trailing dots and blanks.
                      TranslateCase{"Something new ...", "Something new"},
                      TranslateCase{"Something new...", "Something new"}, TranslateCase{"...", ""},
                      // Other texts are their own translation.
                      TranslateCase{"Variable Checks", "Variable Checks"}, TranslateCase{"Yes", "Yes"},
                      TranslateCase{"Ends with one dot.", "Ends with one dot."}, TranslateCase{"", ""}));

}  // namespace
