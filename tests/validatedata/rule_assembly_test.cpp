// Reading a dataset's rules as a whole: the three passes, the label register and the outcome
// owners.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/syntax/ParserMessage.h"
#include "parser_dataset_support.h"
#include "validatedata/VDTRuleSpecs.h"

namespace {

using parser_test::CustomRule;
using parser_test::RuleRef;
using parser_test::StandardRule;

// Builds an expected error through ParserMessage for the VALIDATEDATA command, so tests compare
// whole translated texts with ^1 to ^3 filled in; arguments left out default to empty.
std::string Msg(const std::string& key, const std::string& a1 = "", const std::string& a2 = "",
                const std::string& a3 = "") {
  return ParserMessage("VALIDATEDATA", "ValidateData").GetTranslatedText(key, a1, a2, a3);
}

// Each test starts with numeric a, b and c, then outcome variables oa to od; fA, fB and fC keep
// the indices Num handed back.
class RuleAssembly : public ::testing::Test {
 protected:
  void SetUp() override {
    fA = fData.Num("a");
    fB = fData.Num("b");
    fC = fData.Num("c");
    // Order matters: CollectOutcomeVariables below expects these four at indices 3 to 6, after a,
    // b and c at 0 to 2.
    for (const char* name : {"oa", "ob", "oc", "od"}) fData.Outcome(name);
  }

  // Runs the assembly; the source is made after the test has filled the dataset.
  bool Assemble(const std::vector<int>& analysis, const std::vector<int>& custom) {
    // A second call in one test replaces the earlier source, so each assembly sees the attributes
    // as they stand at that call.
    fSource = std::make_unique<ProcedureDataSource>();
    VDTRuleSpecs assembly(fSource.get(), true, -1);
    const bool ok = assembly.AssembleRuleSet(analysis, custom, fLinked, fAllStand, fCustom);
    // Read whether or not assembly succeeded, so a successful run leaves fError empty and
    // NoRulesAtAll can check that.
    fError = assembly.GetErrorText();
    return ok;
  }

  parser_test::TestDataset fData;
  std::unique_ptr<ProcedureDataSource> fSource;
  int fA = -1, fB = -1, fC = -1;
  // Outputs of AssembleRuleSet: rules linked to analysis variables through $VD.SRuleRef, the
  // standard rules of $VD.SRule, and the requested custom rules.
  std::vector<VDTRuleSpecs> fLinked, fAllStand, fCustom;
  std::string fError;
};

TEST_F(RuleAssembly, NoRulesAtAll) {
  fLinked.emplace_back(nullptr, false, -1);  // the outputs are emptied first
  ASSERT_TRUE(Assemble({fA, fB}, {}));
  EXPECT_TRUE(fLinked.empty());
  EXPECT_TRUE(fAllStand.empty());
  EXPECT_TRUE(fCustom.empty());
  EXPECT_TRUE(fError.empty());
}

TEST_F(RuleAssembly, SharedStandardRuleAndSkippedElements) {
  // The empty second element is skipped but keeps its place, so "Three" is still $VD.SRule[3].
  fData.FileAttr("$VD.SRule", {StandardRule("One"), "", StandardRule("Three")});
  // a's empty first reference is skipped; its link to rule 3 stays $VD.SRuleRef[2].
  fData.VarAttr(fA, "$VD.SRuleRef", {"", RuleRef(3, "oa")});
  fData.VarAttr(fB, "$VD.SRuleRef", {RuleRef(3, "ob"), RuleRef(1, "oc")});
  // b is listed before a, so b's two links come first. Traced: [0] b ref 1 to rule 3, [1] b ref 2
  // to rule 1, [2] a ref 2 to rule 3.
  ASSERT_TRUE(Assemble({fB, fA}, {})) << fError;
  // Linked rules in analysis-list order, then element order; element numbers do not shift.
  ASSERT_EQ(fLinked.size(), 3u);
  EXPECT_EQ(fLinked[0].GetAnalysVarIndex(), fB);
  EXPECT_EQ(fLinked[0].GetRuleName(), "$VD.SRule[3]");
  EXPECT_EQ(fLinked[0].GetRuleRefName(), "$VD.SRuleRef[1]");
  EXPECT_EQ(fLinked[1].GetRuleName(), "$VD.SRule[1]");
  EXPECT_EQ(fLinked[1].GetRuleRefName(), "$VD.SRuleRef[2]");
  EXPECT_EQ(fLinked[2].GetAnalysVarIndex(), fA);
  EXPECT_EQ(fLinked[2].GetRuleRefName(), "$VD.SRuleRef[2]");
  EXPECT_EQ(fLinked[2].GetOutcomeVarName().str(), "oa");
  for (const VDTRuleSpecs& rule : fLinked) EXPECT_EQ(rule.GetAttribType(), VDTSpecTypes::kStandAttribVar);
  // Each non-empty standard rule appears once, in element order, though rule 3 is linked twice;
  // these carry kStandAttribData, the linked ones kStandAttribVar.
  ASSERT_EQ(fAllStand.size(), 2u);
  EXPECT_EQ(fAllStand[0].GetRuleName(), "$VD.SRule[1]");
  EXPECT_EQ(fAllStand[1].GetRuleName(), "$VD.SRule[3]");
  EXPECT_EQ(fAllStand[1].GetRuleNumber(), 3);
  EXPECT_EQ(fAllStand[1].GetAttribType(), VDTSpecTypes::kStandAttribData);
}

TEST_F(RuleAssembly, CustomRulesInTheGivenOrder) {
  fData.FileAttr("$VD.CRule", {CustomRule("C1", "oa"), CustomRule("C2", "ob"), CustomRule("C3", "oc")});
  // Custom rules come out in the requested order {3, 1}, not element order, and the unrequested C2
  // is left out.
  ASSERT_TRUE(Assemble({}, {3, 1})) << fError;
  ASSERT_EQ(fCustom.size(), 2u);
  EXPECT_EQ(fCustom[0].GetRuleName(), "$VD.CRule[3]");
  EXPECT_EQ(fCustom[0].GetLabel(), "C3");
  EXPECT_EQ(fCustom[1].GetRuleName(), "$VD.CRule[1]");
  EXPECT_EQ(fCustom[1].GetAttribType(), VDTSpecTypes::kCustAttrib);
}

// One failing setup: an empty vector leaves its attribute unset, fRefsA and fRefsB are the
// $VD.SRuleRef of a and b, and fError is the whole expected message.
struct ConflictCase {
  const char* fWhat;
  std::vector<std::string> fStandard;
  std::vector<std::string> fCustom;
  std::vector<std::string> fRefsA, fRefsB;
  std::vector<int> fCustomNumbers;
  std::string fError;
};

// Labels clash regardless of case, and the message names the later spelling, e.g. "AGE" with rules
// 1 and 2. With custom numbers {3, 2, 1} the shared outcome od is reported for rule 3 then rule 1,
// the requested order.
TEST_F(RuleAssembly, ConflictsAndMissingRules) {
  // A standard rule missing Type is reported before the custom rule's unknown outcome "nosuch",
  // and a link to $VD.SRule[2] when only one rule exists fails on the reference itself.
  const ConflictCase cases[] = {
      {"labels that differ only in case",
       {StandardRule("Age"), StandardRule("AGE")},
       {},
       {},
       {},
       {},
       Msg("Label ^1 is used for rules ^2 and ^3 ...", "AGE", "$VD.SRule[1]", "$VD.SRule[2]")},
      {"a custom rule with a standard rule's label",
       {StandardRule("Shared")},
       {CustomRule("shared", "oa")},
       {},
       {},
       {1},
       Msg("Label ^1 is used for rules ^2 and ^3 ...", "shared", "$VD.SRule[1]", "$VD.CRule[1]")},
      {"two custom rules with one label",
       {},
       {CustomRule("X", "oa"), CustomRule("x", "ob")},
       {},
       {},
       {1, 2},
       Msg("Label ^1 is used for rules ^2 and ^3 ...", "x", "$VD.CRule[1]", "$VD.CRule[2]")},
      {"one variable, two references, one outcome",
       {StandardRule("S1"), StandardRule("S2")},
       {},
       {RuleRef(1, "oa"), RuleRef(2, "oa")},
       {},
       {},
       Msg("Outcome variable ^1 is used twice for analysis variable ^2 ...", "oa", "a")},
      {"two variables, one outcome",
       {StandardRule("S1"), StandardRule("S2")},
       {},
       {RuleRef(1, "oc")},
       {RuleRef(2, "OC")},
       {},
       Msg("Outcome variable ^1 is used for analysis variables ^2 and ^3 ...", "oc", "a", "b")},
      {"a custom rule with a linked rule's outcome",
       {StandardRule("S1")},
       {CustomRule("C1", "ob")},
       {},
       {RuleRef(1, "ob")},
       {1},
       Msg("Outcome variable ^1 is used for analysis variable ^2 and custom rule ^3 ...", "ob", "b", "$VD.CRule[1]")},
      {"two custom rules, one outcome",
       {},
       {CustomRule("C1", "od"), CustomRule("C2", "oa"), CustomRule("C3", "od")},
       {},
       {},
       {3, 2, 1},
       Msg("Outcome variable ^1 is used for custom rules ^2 and ^3 ...", "od", "$VD.CRule[3]", "$VD.CRule[1]")},
      {"a custom rule beyond the last",
       {},
       {CustomRule("C1", "oa"), CustomRule("C2", "ob"), CustomRule("C3", "oc")},
       {},
       {},
       {1, 4},
       Msg("Custom rule ^1 does not exist ...", "$VD.CRule[4]")},
      {"an empty custom rule element",
       {},
       {CustomRule("C1", "oa"), ""},
       {},
       {},
       {2},
       Msg("Custom rule ^1 does not exist ...", "$VD.CRule[2]")},
      {"a custom rule without any $VD.CRule",
       {},
       {},
       {},
       {},
       {1},
       Msg("Custom rule ^1 does not exist ...", "$VD.CRule[1]")},
      {"an invalid standard rule stops pass 2",
       {StandardRule("S1"), "Label=S2"},
       {CustomRule("C1", "nosuch")},
       {},
       {},
       {1},
       Msg("No value for property ^1, standard rule ^2 ...", "Type", "$VD.SRule[2]")},
      {"an invalid custom rule",
       {},
       {CustomRule("C1", "nosuch")},
       {},
       {},
       {1},
       Msg("Invalid outcome variable ^1, custom rule ^2 ...", "nosuch", "$VD.CRule[1]")},
      {"an invalid reference stops pass 1",
       {StandardRule("S1")},
       {},
       {RuleRef(2, "oa")},
       {},
       {},
       Msg("Invalid link ^1, rule reference ^2, variable ^3 ...", "$VD.SRule[2]", "$VD.SRuleRef[1]", "a")},
  };
  // Each case builds its own dataset and source, so no attributes carry over between rows.
  for (const ConflictCase& c : cases) {
    parser_test::TestDataset data;
    const int a = data.Num("a");
    const int b = data.Num("b");
    for (const char* name : {"oa", "ob", "oc", "od"}) data.Outcome(name);
    if (!c.fStandard.empty()) data.FileAttr("$VD.SRule", c.fStandard);
    if (!c.fCustom.empty()) data.FileAttr("$VD.CRule", c.fCustom);
    if (!c.fRefsA.empty()) data.VarAttr(a, "$VD.SRuleRef", c.fRefsA);
    if (!c.fRefsB.empty()) data.VarAttr(b, "$VD.SRuleRef", c.fRefsB);
    ProcedureDataSource source;
    VDTRuleSpecs assembly(&source, true, -1);
    std::vector<VDTRuleSpecs> linked, all, custom;
    // c.fWhat names the row in any failure message.
    EXPECT_FALSE(assembly.AssembleRuleSet({a, b}, c.fCustomNumbers, linked, all, custom)) << c.fWhat;
    EXPECT_EQ(assembly.GetErrorText(), c.fError) << c.fWhat;
  }
  // Points the active dataset back at the fixture's own once the datasets built in the loop have
  // gone out of scope.
  host::SetActiveDataset(&fData.fData);
}

TEST_F(RuleAssembly, LinkedRuleLabelSeenAgainInPassTwo) {
  fData.FileAttr("$VD.SRule", {StandardRule("One")});
  fData.FileAttr("$VD.CRule", {CustomRule("one", "oc")});
  fData.VarAttr(fA, "$VD.SRuleRef", {RuleRef(1, "oa")});
  fData.VarAttr(fB, "$VD.SRuleRef", {RuleRef(1, "ob")});
  // "One" on the standard rule and "one" on the custom rule clash even though the standard rule is
  // reached through two links.
  ASSERT_FALSE(Assemble({fA, fB}, {1}));
  EXPECT_EQ(fError, Msg("Label ^1 is used for rules ^2 and ^3 ...", "one", "$VD.SRule[1]", "$VD.CRule[1]"));
  // Without the custom rule, both references and pass 2 share the label.
  ASSERT_TRUE(Assemble({fA, fB}, {})) << fError;
  EXPECT_EQ(fLinked.size(), 2u);
  EXPECT_EQ(fAllStand.size(), 1u);
}

// Only a first element of "yes", in any case, marks an outcome: second's {"No", "Yes"} and empty's
// {} are not collected.
TEST_F(RuleAssembly, CollectOutcomeVariables) {
  const int lower = fData.Num("lower");
  fData.VarAttr(lower, "$VD.RuleOutcomeVar", {"yes"});
  const int second = fData.Num("second");
  fData.VarAttr(second, "$VD.RuleOutcomeVar", {"No", "Yes"});
  const int empty = fData.Num("empty");
  fData.VarAttr(empty, "$VD.RuleOutcomeVar", {});
  fSource = std::make_unique<ProcedureDataSource>();
  const VDTRuleSpecs assembly(fSource.get(), true, -1);
  // The 99 must vanish: the list is replaced, not appended to.
  std::vector<int> indices = {99};
  std::vector<VornVarName> names;
  // Returns the count, 5: oa to od at 3 to 6, then lower; names runs parallel to indices.
  EXPECT_EQ(assembly.CollectOutcomeVariables(indices, names), 5);
  EXPECT_EQ(indices, (std::vector<int>{3, 4, 5, 6, lower}));
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0].str(), "oa");
  EXPECT_EQ(names[4].str(), "lower");
}

}  // namespace
