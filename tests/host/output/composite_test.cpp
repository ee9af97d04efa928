// Expansion of composite templates: list groups, top-level arguments, escapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/output/BpComposite.h"
#include "host/output/CellTextRender.h"
#include "host/output/OutputApi.h"

namespace {

using host::output::RenderCellText;

// A composite with one list argument made of `entries`, all plain strings.
BpComposite ListComposite(const std::string& templ, const std::vector<std::string>& entries) {
  BpComposite composite(templ, /*localizable=*/false);
  composite.Sublist();
  for (const std::string& entry : entries) composite.Add(BpString(entry, false));
  composite.EndSublist();
  composite.Finish();
  return composite;
}

struct ListCase {
  const char* fTemplate;
  std::vector<std::string> fEntries;
  const char* fExpected;
};

class ListTemplateTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListTemplateTest, Expands) {
  const ListCase& c = GetParam();
  EXPECT_EQ(RenderCellText(ListComposite(c.fTemplate, c.fEntries)), c.fExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Composite, ListTemplateTest,
    ::testing::Values(
        // The templates the procedure passes, with the texts they must read as.
        ListCase{"[%1:, ^1:]1", {"1", "2", "3"}, "1, 2, 3"}, ListCase{"[%1:, ^1:...]1", {"1", "2", "3"}, "1, 2, 3..."},
        ListCase{"[%1 = %2:,^1 = ^2:]1", {"region", "1", "sex", "2"}, "region = 1,sex = 2"},
        ListCase{"[:^1\\: ^2\\n:$1\\: $2]1", {"Type", "Numeric", "Domain", "Range"}, "Type: Numeric\nDomain: Range"},
        ListCase{"[%1 (%2):\n^1 (^2):]1", {"Age range", "2", "Sex list", "1"}, "Age range (2)\nSex list (1)"},
        ListCase{"[%1:\n^1:]1", {"age", "income"}, "age\nincome"},
        // One entry: only `first` (or `last` when `first` is a prefix) renders it.
        ListCase{"[%1:, ^1:]1", {"7"}, "7"}, ListCase{"[:^1\\: ^2\\n:$1\\: $2]1", {"Type", "Numeric"}, "Type: Numeric"},
        ListCase{"[%1:, ^1: and $1]1", {"a", "b", "c"}, "a, b and c"},
        // An empty list renders nothing, closing text included.
        ListCase{"[%1:, ^1:...]1", {}, ""}, ListCase{"Cases: [%1:, ^1:]1.", {}, "Cases: ."},
        // A prefix `first` takes no entry.
        ListCase{"[(:^1 :)]1", {"x", "y"}, "(x y )"},
        // Escaped colons stay in their piece.
        ListCase{"[%1\\:%2:; ^1\\:^2:]1", {"a", "1", "b", "2"}, "a:1; b:2"},
        // A short last entry shows with its missing element empty.
        ListCase{"[%1=%2:,^1=^2:]1", {"a", "1", "b"}, "a=1,b="}));

struct TopLevelCase {
  const char* fTemplate;
  const char* fExpected;
};

class TopLevelTemplateTest : public ::testing::TestWithParam<TopLevelCase> {};

TEST_P(TopLevelTemplateTest, Expands) {
  BpComposite composite(GetParam().fTemplate, /*localizable=*/false);
  composite.Add(BpString("first", false));
  composite.Add(BpNumber(25, BpNumberFormat::kCount));
  composite.Finish();
  EXPECT_EQ(RenderCellText(composite), GetParam().fExpected);
}

INSTANTIATE_TEST_SUITE_P(Composite, TopLevelTemplateTest,
                         ::testing::Values(TopLevelCase{"^1 and ^2", "first and 25"}, TopLevelCase{"%2/%1", "25/first"},
                                           TopLevelCase{"Time\\: ^1", "Time: first"}, TopLevelCase{"a\\nb", "a\nb"},
                                           TopLevelCase{"^3 missing", " missing"},            // no third argument
                                           TopLevelCase{"cost $1 ^x 50%", "cost $1 ^x 50%"},  // not placeholders
                                           TopLevelCase{"[unclosed ^1", "[unclosed first"}));

TEST(Composite, ListArgumentAndScalarArgumentsCombine) {
  // The shape of the Case Report note with split files: list argument 1, number argument 2.
  BpComposite composite("Split [%1 = %2:,^1 = ^2:]1 violations less ^2 ...", /*localizable=*/false);
  composite.Sublist();
  composite.Add(BpString("region", false));
  composite.Add(BpString("North", false));
  composite.EndSublist();
  composite.Add(BpNumber(3, BpNumberFormat::kCount));
  composite.Finish();
  EXPECT_EQ(RenderCellText(composite), "Split region = North violations less 3 ...");
}

TEST(Composite, SplitListTakesTheCurrentSplit) {
  host::output::SetCurrentSplit({{"region", "1"}, {"sex", "2"}});
  BpComposite composite("[%1 = %2:,^1 = ^2:]1", /*localizable=*/false);
  composite.Sublist();
  composite.SplitList();
  composite.EndSublist();
  composite.Finish();
  host::output::SetCurrentSplit({});
  EXPECT_EQ(RenderCellText(composite), "region = 1,sex = 2");
}

TEST(Composite, LocalizableTemplateIsTranslatedBeforeExpansion) {
  BpComposite composite("More than ^1 cases with violations. ^2 displayed...", /*localizable=*/true);
  composite.Add(BpNumber(2, BpNumberFormat::kCount));
  composite.Add(BpNumber(2, BpNumberFormat::kCount));
  composite.Finish();
  EXPECT_EQ(RenderCellText(composite), "More than 2 cases have rule violations; only the first 2 are displayed.");
  EXPECT_EQ(host::output::MessageKey(composite), "More than ^1 cases with violations. ^2 displayed...");
}

TEST(Composite, ArgumentsKeepTheirOwnFormat) {
  BpComposite composite("[%1 (%2):\n^1 (^2):]1", /*localizable=*/false);
  composite.Sublist();
  composite.Add(BpString("Range rule", false));
  composite.Add(BpNumber(1234, BpNumberFormat::kCount));
  composite.Add(BpString("Ratio rule", false));
  composite.Add(BpNumber(12.5, BpNumberFormat::kPercent));
  composite.EndSublist();
  composite.Finish();
  EXPECT_EQ(RenderCellText(composite), "Range rule (1234)\nRatio rule (12.5%)");
}

}  // namespace
