// The notes for requested output that stayed empty, and the notes on saved variables.
#include <string>
#include <vector>

#include "output_fixture.h"

namespace output_test {
namespace {

// The texts handed to the message channel, in output order, with their arguments.
struct IssuedMessage {
  host::output::Severity level;
  BpCellText text;
};
// Reads the document model, not the rendered JSON, so each text is compared unrendered with its
// localizable flag and arguments; only the direct children of each section root are walked, so a
// message nested under a heading is not returned.
std::vector<IssuedMessage> IssuedMessages() {
  std::vector<IssuedMessage> found;
  for (const auto& section : host::output::ActiveDocument().fSections) {
    for (const auto& item : section->fRoot.fChildren) {
      if (item->fKind == host::output::ItemKind::kMessage)
        found.push_back({item->fpMessage->fSeverity, item->fpMessage->fText});
    }
  }
  return found;
}

// The split form puts its %1/%2 and ^1/^2 placeholders inside the list group, so ArgumentCount
// gives it one argument, the "]1" after the group.
const char* const kOmitted = "Some output not displayed ...";
const char* const kOmittedSplit = "Split [%1 = %2:,^1 = ^2:]1 output not displayed ...";

class OutputNotesTest : public OutputFixture {
 protected:
  // Four cases in two split groups of "grp", complete and unique identifiers, and one range
  // rule on v1 whose outcome o1 marks cases 2 and 4 as violating it.
  void AddData(bool splitFiles) {
    SetCases(4);
    int grp = AddNumeric("grp", {1, 1, 2, 2});
    fId = AddNumeric("id", {1, 2, 3, 4});
    // Links v1 to the first element of $VD.SRule, with o1 as that rule's outcome variable.
    int v1 = AddNumeric("v1", {5, 6, 7, 8}, {{"$VD.SRuleRef", {"Rule=$VD.SRule[1], OutcomeVar=o1"}}});
    AddOutcome("o1", {0, 1, 0, 1});
    fData.fFileAttributes = {
        {"$VD.SRule",
         {"Label=Positive, Type=Numeric, Domain=Range, Minimum=0, FlagUserMissing=No, FlagSystemMissing=No, "
          "FlagBlank=No"}}};
    // Splitting on grp makes two groups: cases 1–2 (grp 1) and cases 3–4 (grp 2).
    if (splitFiles) fData.fSplitVars = {grp};
    SetAnalysis({v1});
    SetIds({fId});
  }

  int fId = -1;
};

// Both identifier checks leave empty tables, yet the split gets a single omitted note, and both
// tables are still written.
TEST_F(OutputNotesTest, OneOmittedNotePerSplitWithoutSplitFiles) {
  AddData(/*splitFiles=*/false);
  fSpecs.SetIdChecks(true, true);  // neither finds anything
  Start();
  RunPasses();

  std::vector<IssuedMessage> messages = IssuedMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].level, host::output::Severity::kWarning);
  EXPECT_EQ(messages[0].text.GetText(), kOmitted);
  EXPECT_TRUE(messages[0].text.IsLocalizable());
  EXPECT_EQ(Tables("IncompleteIdentifiers").size(), 1u);
  EXPECT_EQ(Tables("DuplicateIdentifiers").size(), 1u);
}

// The rendered JSON gives the key and the text together; message k belongs to the k-th split
// group, whose grp value is k + 1.
TEST_F(OutputNotesTest, EachSplitNamesItsSplitValues) {
  AddData(/*splitFiles=*/true);
  fSpecs.SetIdChecks(true, false);
  Start();
  RunPasses();

  std::vector<Json> messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(messages[k]["key"], kOmittedSplit);
    EXPECT_EQ(messages[k]["level"], "warning");
    std::string text = messages[k]["text"];
    EXPECT_NE(text.find("grp = " + std::to_string(k + 1)), std::string::npos) << text;
  }
}

// numberArg is 0 in the plain form and 1 in the split form, where argument 0 is the list of split
// values.
struct MinViolationsCase {
  bool splitFiles;
  const char* text;
  std::size_t numberArg;  // position of the minimum among the arguments
};
class MinViolationsNoteTest : public OutputNotesTest, public ::testing::WithParamInterface<MinViolationsCase> {};

// Notes come in pairs per split: the empty incomplete-identifier check's note, then the minimum
// note. o1 marks 2 cases in all, or 1 per split, which stays below the minimum of 3, so the case
// report is withheld each time.
TEST_P(MinViolationsNoteTest, CarriesTheMinimumEvenAfterAnotherNote) {
  const MinViolationsCase& c = GetParam();
  AddData(c.splitFiles);
  AssembleRules({});
  fSpecs.SetIdChecks(true, false);  // empty as well, and noted first
  fSpecs.SetCaseReport(true, 3, 0);
  Start();
  RunPasses();

  std::vector<IssuedMessage> messages = IssuedMessages();
  const std::size_t nSplits = c.splitFiles ? 2 : 1;
  ASSERT_EQ(messages.size(), 2 * nSplits);
  for (std::size_t split = 0; split < nSplits; ++split) {
    EXPECT_EQ(messages[2 * split].text.GetText(), c.splitFiles ? kOmittedSplit : kOmitted);
    const BpCellText& note = messages[2 * split + 1].text;
    EXPECT_EQ(messages[2 * split + 1].level, host::output::Severity::kWarning);
    EXPECT_EQ(note.GetText(), c.text);
    EXPECT_TRUE(note.IsLocalizable());
    ASSERT_EQ(note.GetArgs().size(), c.numberArg + 1);
    // 3 is the minimum given to SetCaseReport above, passed as a count-formatted number, not as
    // text.
    EXPECT_EQ(note.GetArgs()[c.numberArg].GetValue(), 3);
    EXPECT_EQ(note.GetArgs()[c.numberArg].GetFormat(), BpNumberFormat::kCount);
    if (c.splitFiles) {
      EXPECT_EQ(note.GetArgs()[0].GetKind(), BpCellText::Kind::kList);
    }
  }
}

// The split key's ^2 lies outside the list group, so ArgumentCount gives 2, which matches
// numberArg 1 plus the list argument.
INSTANTIATE_TEST_SUITE_P(
    SplitForms, MinViolationsNoteTest,
    ::testing::Values(MinViolationsCase{false, "Case Report not displayed violations less than ^1 ...", 0},
                      MinViolationsCase{true, "Split [%1 = %2:,^1 = ^2:]1 violations less ^2 ...", 1}));

// With every outcome 0 no case violates a rule; under minimum 1 the empty report gets the general
// omitted note, not the minimum note.
TEST_F(OutputNotesTest, EmptyCaseReportWithMinimumOneGetsTheOmittedNote) {
  AddData(false);
  fData.At(fData.Find("o1")).fNumbers = {0, 0, 0, 0};
  AssembleRules({});
  fSpecs.SetCaseReport(true, 1, 0);
  Start();
  RunPasses();
  std::vector<IssuedMessage> messages = IssuedMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.GetText(), kOmitted);
}

// Only rule output asked for and no rule in the data: the command has warned already, so no
// split notes its empty rule tables. With another check on, the first empty table is noted.
class RuleOutputWithoutRulesTest : public OutputNotesTest, public ::testing::WithParamInterface<bool> {};

// Clearing the file attributes removes every rule. VariableSummary is still written once, but no
// CaseReport table is; only the incomplete-identifier check, when it is on, adds a note.
TEST_P(RuleOutputWithoutRulesTest, IsNotNotedPerSplit) {
  const bool incompleteCheck = GetParam();
  AddData(false);
  fData.fFileAttributes.clear();
  fSpecs.SetIdChecks(incompleteCheck, false);
  fSpecs.SetRuleSummaries(true, true);
  fSpecs.SetCaseReport(true, 1, 0);
  Start();
  RunPasses();
  EXPECT_EQ(IssuedMessages().size(), incompleteCheck ? 1u : 0u);
  EXPECT_EQ(Tables("VariableSummary").size(), 1u);
  EXPECT_EQ(Tables("CaseReport").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(OtherCheck, RuleOutputWithoutRulesTest, ::testing::Bool());

// Both summaries stay empty, yet only one note is issued, and RuleDescriptions is rendered without
// any value.
TEST_F(OutputNotesTest, BothSummariesWithoutViolationsGiveOneNote) {
  AddData(false);
  fData.At(fData.Find("o1")).fNumbers = {0, 0, 0, 0};
  AssembleRules({});
  fSpecs.SetRuleSummaries(true, true);
  Start();
  RunPasses();
  std::vector<IssuedMessage> messages = IssuedMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.GetText(), kOmitted);
  EXPECT_TRUE(ShowsNoValue(Table("RuleDescriptions")));
}

// Names are compared as given and are not localizable; labels are localizable keys. The fixed
// order holds no matter which order the setters were called in.
TEST_F(OutputNotesTest, SavedVariablesAreNotedInTheirFixedOrder) {
  AddData(false);
  AssembleRules({});
  // Given out of order, and with one default name: the notes still follow the fixed order.
  fSpecs.SetRuleViolationVarName("viol", false);
  fSpecs.SetDuplicIdVarName("dupgrp", false);
  fSpecs.SetIncompleteIdVarName("incid", false);
  fSpecs.SetEmptyCaseVarName("EmptyCase", true);
  Start();
  RunPasses();

  const auto& saved = host::output::ActiveDocument().fSections.front()->fSavedVariables;
  const std::pair<std::string, std::string> expected[] = {
      {"EmptyCase", "Empty Case Indicator"},
      {"incid", "Incomplete Identifiers Indicator"},
      {"dupgrp", "DuplicateId Group ..."},
      {"viol", "Total Count of Validation Rule Violations"},
  };
  ASSERT_EQ(saved.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(saved[k].fName.GetText(), expected[k].first);
    EXPECT_FALSE(saved[k].fName.IsLocalizable());
    EXPECT_EQ(saved[k].fLabel.GetText(), expected[k].second);
    EXPECT_TRUE(saved[k].fLabel.IsLocalizable());
  }
}

// SetCaseIdVars(nullptr) drops the identifiers that AddData set, and no rules are assembled, so of
// the three names only the empty-case variable is made and noted.
TEST_F(OutputNotesTest, OnlyMadeVariablesAreNoted) {
  AddData(false);
  fSpecs.SetCaseIdVars(nullptr);
  fSpecs.SetIncompleteIdVarName("incid", false);  // not made without identifiers
  fSpecs.SetRuleViolationVarName("viol", false);  // not made without rules
  fSpecs.SetEmptyCaseVarName("empty", false);
  Start();
  RunPasses();
  const auto& saved = host::output::ActiveDocument().fSections.front()->fSavedVariables;
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].fName.GetText(), "empty");
}

}  // namespace
}  // namespace output_test
