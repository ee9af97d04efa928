// The message catalogue: every key the procedure passes has a sentence, and the sentence keeps
// the key's placeholders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "host/output/MessageCatalog.h"
#include "tests/support/MessageKeys.h"

namespace {

using host::output::FindCatalogText;
using host::output::TranslateText;

// The message keys the procedure passes, and those of the host's rule evaluation that the
// procedure reports, so that a key added to the code without a sentence in the catalogue fails
// the test.
std::set<std::string> ProcedureKeys() { return test_support::MessageKeysIn(test_support::MessageKeyFolders()); }

TEST(MessageCatalog, EveryProcedureKeyHasASentence) {
  const std::set<std::string> keys = ProcedureKeys();
  // The scan must find the keys at all: a moved source folder would otherwise pass the test.
  ASSERT_GT(keys.size(), 40u);
  for (const std::string& key : keys) {
    const std::string* text = FindCatalogText(key);
    ASSERT_NE(text, nullptr) << key;
    EXPECT_FALSE(host::output::IsMessageKey(*text)) << key << " -> " << *text;
  }
  // And the catalogue holds no key that nothing passes.
  const std::set<std::string> passed = test_support::MessageKeysIn(test_support::AllMessageKeyFolders());
  for (const std::string& key : host::output::CatalogKeys()) EXPECT_EQ(passed.count(key), 1u) << key;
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
