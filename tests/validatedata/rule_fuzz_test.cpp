// Random and truncated property lists: every one gives either a valid rule or a message, and
// never a crash. The generator is seeded, so a failure repeats.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser_dataset_support.h"
#include "validatedata/VDTRuleSpecs.h"

namespace {

// Pieces that property lists are made of, weighted towards what a rule holds.
// clang-format off
const std::vector<std::string> kPieces = {
    "Label",  "Type", "Domain", "FlagUserMissing", "FlagSystemMissing", "FlagBlank", "Minimum", "Maximum",
    "FlagUnlabeled", "FlagNoninteger", "List", "CaseSensitive", "Pattern", "PatternLabel", "Format",
    "Description", "Expression", "OutcomeVar", "Rule", "=", "=", "=", ",", ",", ",", "'", "'", "\"", "''",
    " ", " ", "  ", "Yes", "No", "yes", "Numeric", "String", "Date", "Range", "List", "x", "1", "0", "-3",
    "o1", "o2", "age", "$VD.SRule[1]", "$VD.SRule[2]", "$VD.SRule[", "]", "[", "$VD.SRule[0]", "DATE11",
    "\t", "^1", "\xC3\xA9", "\xFF", std::string(1, '\0'), "=,", ",=", "'a b'", "\"c d\""};
// clang-format on

std::string RandomList(std::mt19937& random) {
  // A length of 0 yields an empty list, which is parsed too.
  std::uniform_int_distribution<int> length(0, 30);
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::string text;
  // Pieces are joined with no separator, so keywords, quotes, commas and equals signs fuse at
  // random.
  for (int k = length(random); k > 0; --k) text += kPieces[piece(random)];
  return text;
}

// Checks one parse: a failure leaves a message, a success a rule with what its kind requires.
void CheckOutcome(const VDTRuleSpecs& rule, bool valid, const std::string& text) {
  // A failed parse only has to leave some message.
  if (!valid) {
    ASSERT_FALSE(rule.GetErrorText().empty()) << text;
    return;
  }
  ASSERT_TRUE(rule.GetErrorText().empty()) << text;
  ASSERT_FALSE(rule.GetLabel().empty()) << text;
  // A custom rule needs an expression and a resolved outcome variable.
  if (rule.GetAttribType() == VDTSpecTypes::kCustAttrib) {
    ASSERT_FALSE(rule.GetExpression().empty()) << text;
    ASSERT_GE(rule.GetOutcomeVarIndex(), 0) << text;
    return;
  }
  // A standard rule's value type lies in 1 to 3 and its domain type is at least 1; value type 3
  // needs a format and domain type 2 a list with no empty item.
  ASSERT_GE(rule.GetValueType(), 1) << text;
  ASSERT_LE(rule.GetValueType(), 3) << text;
  ASSERT_GE(rule.GetDomainType(), 1) << text;
  if (rule.GetValueType() == 3) {
    ASSERT_FALSE(rule.GetFormat().empty()) << text;
  }
  if (rule.GetDomainType() == 2) {
    ASSERT_FALSE(rule.GetList().empty()) << text;
    for (const std::string& item : rule.GetList()) ASSERT_FALSE(item.empty()) << text;
  }
  // A linked standard rule needs an outcome variable and a rule number from 1.
  if (rule.GetAttribType() == VDTSpecTypes::kStandAttribVar) {
    ASSERT_GE(rule.GetOutcomeVarIndex(), 0) << text;
    ASSERT_GE(rule.GetRuleNumber(), 1) << text;
  }
}

class RuleFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    fAge = fData.Num("age");
    fData.Outcome("o1");
    fData.Outcome("o2");
    // One real rule and one empty element, so Rule=$VD.SRule[1] can resolve while $VD.SRule[2]
    // names an empty element.
    fData.FileAttr("$VD.SRule", {parser_test::StandardRule("Age"), ""});
    fSource = std::make_unique<ProcedureDataSource>();
  }

  void ParseAllKinds(const std::string& text) {
    for (int kind = 1; kind <= 3; ++kind) {
      // Kinds by argument: 1 passes true and age, 2 passes true and -1, 3 passes false and -1.
      VDTRuleSpecs rule(fSource.get(), kind != 3, kind == 1 ? fAge : -1);
      const bool valid = rule.LoadRule(text, 1);
      CheckOutcome(rule, valid, text);
      // An ASSERT in CheckOutcome returns only from that helper, so the check here stops a failing
      // text from repeating.
      if (::testing::Test::HasFatalFailure()) return;
      valid ? ++fValid : ++fInvalid;
    }
  }

  parser_test::TestDataset fData;
  std::unique_ptr<ProcedureDataSource> fSource;
  int fAge = -1;
  int fValid = 0;
  int fInvalid = 0;
};

TEST_F(RuleFuzz, RandomPropertyLists) {
  // 20000 rounds of three kinds make 60000 parses.
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    ParseAllKinds(RandomList(random));
    if (HasFatalFailure()) return;
  }
  // Guards against a generator that somehow yields only valid lists.
  EXPECT_GT(fInvalid, 0);
}

TEST_F(RuleFuzz, TruncatedValidLists) {
  const std::vector<std::string> valid = {
      "Label='Age, in years',Type=Numeric,Domain=Range,FlagUserMissing=No,FlagSystemMissing=Yes,FlagBlank=No,"
      "Minimum=0,Maximum=120,Description=\"it's\"",
      "Label=\"Codes\",Type=String,Domain=List,List=1 2 \"a b\" 'c',CaseSensitive=Yes,FlagUserMissing=No,"
      "FlagSystemMissing=No,FlagBlank=Yes",
      "Label=D,Type=Date,Format=DATE11,Domain=Range,FlagUserMissing=No,FlagSystemMissing=Yes,FlagBlank=No",
      "Label='Custom ''one''',Expression='a > b',OutcomeVar=o1",
      "Rule=$VD.SRule[1],OutcomeVar=o2",
  };
  for (const std::string& text : valid) {
    // Every prefix and suffix, empty and whole included: a text of length L gives 2(L + 1) texts,
    // each parsed three ways.
    for (std::size_t length = 0; length <= text.size(); ++length) {
      ParseAllKinds(text.substr(0, length));
      ParseAllKinds(text.substr(length));
      if (HasFatalFailure()) return;
    }
  }
  // The full prefix of each list is expected to parse, so some parse must succeed.
  EXPECT_GT(fValid, 0);
}

TEST_F(RuleFuzz, RandomRuleSets) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> count(0, 4);
  for (int round = 0; round < 2000; ++round) {
    parser_test::TestDataset data;
    const int a = data.Num("a");
    const int s = data.Str("s");
    data.Outcome("o1");
    data.Outcome("o2");
    auto random_array = [&] {
      std::vector<std::string> values;
      for (int k = count(random); k > 0; --k) values.push_back(RandomList(random));
      return values;
    };
    data.FileAttr("$VD.SRule", random_array());
    data.FileAttr("$VD.CRule", random_array());
    data.VarAttr(a, "$VD.SRuleRef", random_array());
    data.VarAttr(s, "$VD.SRuleRef", random_array());
    ProcedureDataSource source;
    VDTRuleSpecs assembly(&source, true, -1);
    std::vector<VDTRuleSpecs> linked, all, custom;
    std::vector<int> custom_numbers;
    // count(random) - 1 ranges from -1 to 3, so numbers below 1 and past the last element both
    // occur.
    for (int k = count(random); k > 0; --k) custom_numbers.push_back(count(random) - 1);
    const bool ok = assembly.AssembleRuleSet({a, s}, custom_numbers, linked, all, custom);
    // However a random set fails, success must match an empty error text and failure must leave
    // one.
    ASSERT_EQ(ok, assembly.GetErrorText().empty());
  }
  // Restores the fixture's dataset as active after the per-round datasets are gone.
  host::SetActiveDataset(&fData.fData);
}

}  // namespace
