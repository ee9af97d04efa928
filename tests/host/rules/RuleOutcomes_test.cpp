// The outcome variables the program computes before a command: made where absent, compared where
// stored, recomputed on request; rules that read other rules' outcomes; rules that cannot be
// evaluated.
#include "host/rules/RuleOutcomes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Executor.h"
#include "host/data/VornVarName.h"
#include "host/output/MessageText.h"
#include "tests/host/rules/rules_test_support.h"

namespace host::rules {
namespace {

using host::output::MessageText;
using testing::DatasetBuilder;
using testing::kSysmis;

// Case by case: 17, 40, system-missing, 70, the user-missing code 999.
const std::vector<double> kAges = {17, 40, kSysmis, 70, 999};
const char* kAdultRule =
    "Label=Adult, Type=Numeric, Domain=Range, Minimum=18, FlagUserMissing=Yes, FlagSystemMissing=No, FlagBlank=No";

// A dataset of the ages above (variable age, linked to `kAdultRule` through `references`), a
// string variable name, and `cross` as its cross-variable rules.
std::unique_ptr<host::Dataset> MakeData(const std::vector<std::string>& references,
                                        const std::vector<std::string>& cross) {
  DatasetBuilder data(5);
  host::VariableInfo& age = data.Numeric("age", kAges);
  age.fNumMissing = {999};
  if (!references.empty()) age.fAttributes = {{"$VD.SRuleRef", references}};
  data.String("name", {"a", "b", "c", "d", "e"});
  data.Data().fFileAttributes = {{"$VD.SRule", {kAdultRule}}};
  if (!cross.empty()) data.Data().fFileAttributes.push_back({"$VD.CRule", cross});
  return data.Release();
}

// A stored variable added to a dataset made by MakeData.
host::VariableInfo& AddNumeric(host::Dataset& data, const std::string& name, const std::vector<double>& values) {
  host::VariableInfo info;
  info.fName = name;
  const int index = data.AddVariable(info);
  data.At(index).fNumbers.assign(values.begin(), values.end());
  return data.At(index).fInfo;
}

std::vector<double> Values(const host::Dataset& data, const std::string& name) {
  const int index = data.Find(name);
  if (index < 0) return {};
  return {data.At(index).fNumbers.begin(), data.At(index).fNumbers.end()};
}

void ExpectNotes(const std::vector<OutcomeNote>& notes, const std::vector<MessageText>& expected) {
  ASSERT_EQ(notes.size(), expected.size());
  for (std::size_t k = 0; k < notes.size(); ++k) {
    EXPECT_EQ(notes[k].fSeverity, host::output::Severity::kWarning) << k;
    EXPECT_EQ(notes[k].fMessage.fKey, expected[k].fKey) << k;
    EXPECT_EQ(notes[k].fMessage.fArgs, expected[k].fArgs) << k;
  }
}

// A rule may read the outcome of a rule before it: standard rules come first, then cross-variable
// rules in element order. Unknown and missing values are no violation unless a flag says so.
TEST(RuleOutcomesTest, AbsentOutcomesAreMadeInOrderAndMayReadEarlierOnes) {
  for (int threads : {1, 3}) {
    auto data = MakeData({"Rule=$VD.SRule[1], OutcomeVar=minor"},
                         {"Label=Old, Expression=age > 60, OutcomeVar=old",
                          "Label=Either, Expression=minor = 1 or old = 1, OutcomeVar=either",
                          "Label=Neither, Expression=not (either = 1), OutcomeVar=Neither"});
    host::Executor executor(threads);
    RuleOutcomes outcomes({/*fRecomputeStored=*/false, &executor});
    std::vector<OutcomeNote> notes;
    outcomes.Prepare(*data, notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(outcomes.Computed(), (std::vector<std::string>{"minor", "old", "either", "Neither"}));
    EXPECT_EQ(Values(*data, "minor"), (std::vector<double>{1, 0, 0, 0, 1})) << threads;
    EXPECT_EQ(Values(*data, "old"), (std::vector<double>{0, 0, 0, 1, 0})) << threads;
    EXPECT_EQ(Values(*data, "either"), (std::vector<double>{1, 0, 0, 1, 1})) << threads;
    EXPECT_EQ(Values(*data, "neither"), (std::vector<double>{0, 1, 1, 0, 0})) << threads;
    // Made as the procedure expects an outcome variable: numeric, marked, labelled by its rule.
    const host::VariableInfo& made = data->At(data->Find("either")).fInfo;
    EXPECT_EQ(made.fWidth, 0);
    EXPECT_EQ(made.fLabel, "Either");
    EXPECT_EQ(made.fMeasure, host::kNominal);
    const host::AttributeArray* mark = host::FindAttribute(made.fAttributes, "$VD.RuleOutcomeVar");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(*mark, host::AttributeArray{"Yes"});
  }
}

// A rule that cannot be evaluated: with its outcome absent, the failure is kept as the reason the
// variable is missing (the command that needs it says so); with it stored, the user is warned.
TEST(RuleOutcomesTest, RulesThatCannotBeEvaluatedAreKeptOrWarnedOf) {
  struct Case {
    std::vector<std::string> fReferences;
    std::vector<std::string> fCross;
    const char* fOutcome;
    MessageText fFailure;  // with the key of the absent case
  };
  const Case cases[] = {
      {{},
       {"Label=Bad, Expression=agee > 1, OutcomeVar=bad"},
       "bad",
       {"Rule ^1 is not valid: ^2 ...",
        {"$VD.CRule[1]", "Expression, column 1: unknown variable 'agee'; did you mean 'age'?"}}},
      // A rule reading the outcome of a later rule: not made yet when it is compiled.
      {{},
       {"Label=Early, Expression=late = 1, OutcomeVar=early", "Label=Late, Expression=age > 1, OutcomeVar=late"},
       "early",
       {"Rule ^1 is not valid: ^2 ...", {"$VD.CRule[1]", "Expression, column 1: unknown variable 'late'"}}},
      {{"Rule=$VD.SRule[9], OutcomeVar=dangling"},
       {},
       "dangling",
       {"Rule ^1 is not valid: ^2 ...",
        {"variable age: $VD.SRuleRef[1]", "Rule=$VD.SRule[9] names no standard rule (the dataset has 1 element)"}}},
  };
  for (const Case& c : cases) {
    // 1. Absent: no note, no variable, the cause kept once.
    auto data = MakeData(c.fReferences, c.fCross);
    RuleOutcomes outcomes;
    std::vector<OutcomeNote> notes;
    outcomes.Prepare(*data, notes);
    EXPECT_TRUE(notes.empty()) << c.fOutcome;
    EXPECT_EQ(data->Find(c.fOutcome), -1) << c.fOutcome;
    const auto absent = data->fAbsentOutcomes.find(UpperAscii(c.fOutcome));
    ASSERT_NE(absent, data->fAbsentOutcomes.end()) << c.fOutcome;
    EXPECT_EQ(absent->second.fCause.fKey, c.fFailure.fKey) << c.fOutcome;
    EXPECT_EQ(absent->second.fCause.fArgs, c.fFailure.fArgs) << c.fOutcome;
    EXPECT_FALSE(absent->second.fTold);

    // 2. Stored: its values stand, and the user hears why they were not checked.
    auto stored = MakeData(c.fReferences, c.fCross);
    AddNumeric(*stored, c.fOutcome, {0, 1, 0, 1, 0});
    RuleOutcomes again;
    notes.clear();
    again.Prepare(*stored, notes);
    MessageText warning = c.fFailure;
    warning.fKey = "Rule ^1 is not evaluated: ^2 ...";
    ExpectNotes(notes, {warning});
    EXPECT_EQ(Values(*stored, c.fOutcome), (std::vector<double>{0, 1, 0, 1, 0})) << c.fOutcome;
    EXPECT_TRUE(stored->fAbsentOutcomes.empty()) << c.fOutcome;
  }
}

// Stored outcomes are used as they stand; the user hears how often they disagree with the rule. A
// stored 1 counts as a violation unless 1 is a user-missing code; anything else, missing values
// too, does not.
TEST(RuleOutcomesTest, StoredOutcomesAreComparedWithTheirRules) {
  struct Case {
    std::vector<double> fStored;  // computed: 1, 0, 0, 0, 1
    std::vector<double> fMissing;
    const char* fKey;  // "" no note
    const char* fCount;
  };
  const Case cases[] = {
      {{1, 0, 0, 0, 1}, {}, "", ""},
      {{1, 0, kSysmis, 0, 1}, {}, "", ""},
      {{1, 0, 0, 0, 2}, {}, "^1 disagrees with rule ^2 in ^3 case ...", "1"},
      {{0, 1, 0, 1, 1}, {}, "^1 disagrees with rule ^2 in ^3 cases ...", "3"},
      {{1, 0, 0, 0, 1}, {1}, "^1 disagrees with rule ^2 in ^3 cases ...", "2"},
  };
  for (const Case& c : cases) {
    for (bool recompute : {false, true}) {
      auto data = MakeData({"Rule=$VD.SRule[1], OutcomeVar=MINOR"}, {});
      AddNumeric(*data, "minor", c.fStored).fNumMissing = c.fMissing;
      RuleOutcomes outcomes({/*fRecomputeStored=*/recompute, nullptr});
      std::vector<OutcomeNote> notes;
      outcomes.Prepare(*data, notes);
      const int stored = data->Find("minor");
      if (recompute) {
        // Replaced, marked, and named as the dataset spells it; nothing to compare.
        EXPECT_TRUE(notes.empty());
        EXPECT_EQ(Values(*data, "minor"), (std::vector<double>{1, 0, 0, 0, 1}));
        EXPECT_EQ(outcomes.Computed(), std::vector<std::string>{"minor"});
        EXPECT_NE(host::FindAttribute(data->At(stored).fInfo.fAttributes, "$VD.RuleOutcomeVar"), nullptr);
        continue;
      }
      EXPECT_EQ(Values(*data, "minor"), c.fStored);
      EXPECT_TRUE(outcomes.Computed().empty());
      std::vector<MessageText> expected;
      if (*c.fKey != '\0') expected.push_back({c.fKey, {"minor", "'Adult'", c.fCount}});
      ExpectNotes(notes, expected);
    }
  }
}

TEST(RuleOutcomesTest, EachOutcomeVariableOncePerRun) {
  // The second rule naming the same outcome is the procedure's conflict to report: not evaluated
  // here. A rule's warnings come once, and a second Prepare does nothing again.
  auto data =
      MakeData({"Rule=$VD.SRule[1], OutcomeVar=flag, Colour=red"}, {"Label=Old, Expression=age > 60, OutcomeVar=FLAG",
                                                                    "Label=Other, Expresion=x, Expression=age > 1, "
                                                                    "OutcomeVar=other"});
  RuleOutcomes outcomes;
  std::vector<OutcomeNote> notes;
  outcomes.Prepare(*data, notes);
  ExpectNotes(notes, {{"^1: unknown property ^2 is ignored ...", {"variable age: $VD.SRuleRef[1]", "Colour"}},
                      {"^1: unknown property ^2 is ignored; did you mean ^3? ...",
                       {"$VD.CRule[2]", "Expresion", "Expression"}}});
  EXPECT_EQ(outcomes.Computed(), (std::vector<std::string>{"flag", "other"}));
  EXPECT_EQ(Values(*data, "flag"), (std::vector<double>{1, 0, 0, 0, 1}));
  notes.clear();
  outcomes.Prepare(*data, notes);
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(outcomes.Computed(), (std::vector<std::string>{"flag", "other"}));
}

// Outcome variables the procedure rejects are left alone: a string variable, the variable the
// rule checks.
TEST(RuleOutcomesTest, StoredOutcomesTheProcedureRejectsAreLeftAlone) {
  for (const char* outcome : {"name", "age"}) {
    auto data = MakeData({std::string("Rule=$VD.SRule[1], OutcomeVar=") + outcome}, {});
    for (bool recompute : {false, true}) {
      RuleOutcomes outcomes({recompute, nullptr});
      std::vector<OutcomeNote> notes;
      outcomes.Prepare(*data, notes);
      EXPECT_TRUE(notes.empty()) << outcome;
      EXPECT_TRUE(outcomes.Computed().empty()) << outcome;
      EXPECT_EQ(Values(*data, "age"), kAges) << outcome;
    }
  }
}

}  // namespace
}  // namespace host::rules
