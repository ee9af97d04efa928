// The leading subcommand (variables, identifiers, custom rules), the empty-case list and SAVE.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser_command_support.h"

namespace {

using parser_test::CountContaining;
using parser_test::CustomRule;
using parser_test::Messages;
using parser_test::RuleRef;
using parser_test::StandardRule;

class ParserLists : public parser_test::ParserCommandTest {
 protected:
  // The dataset holds analysis variables and nine flagged outcome variables. It has two standard
  // rules, linked to age (o_age), income (o_income), id (o_id) and also to the outcome variable
  // o_c1 (o_x). It also has five custom-rule entries whose fourth is empty. The tests below rely
  // on these links: removing a variable from a list must remove its linked rule too.
  void SetUp() override {
    ParserCommandTest::SetUp();
    fRegion = fData.Num("region", host::kNominal);
    const int age = fData.Num("age");
    const int income = fData.Num("income");
    fData.Num("sex", host::kNominal);
    const int id = fData.Num("id");
    fData.Str("name");
    for (const char* name : {"o_age", "o_income", "o_c1", "o_c2", "o_c3", "o_c5", "o_x", "o_id", "o_free"}) {
      fData.Outcome(name);
    }
    // Standard rules are addressed by their 1-based position, so RuleRef(1, ...) points at "Age
    // range".
    fData.FileAttr("$VD.SRule", {StandardRule("Age range"), StandardRule("Income range")});
    fData.VarAttr(age, "$VD.SRuleRef", {RuleRef(1, "o_age")});
    fData.VarAttr(income, "$VD.SRuleRef", {RuleRef(2, "o_income")});
    // An outcome variable that has a linked rule of its own. When o_c1 is dropped from VARIABLES,
    // the rule with outcome o_x must go with it.
    fData.VarAttr(fData.fData.Find("o_c1"), "$VD.SRuleRef", {RuleRef(1, "o_x")});
    fData.VarAttr(id, "$VD.SRuleRef", {RuleRef(2, "o_id")});
    // The empty fourth entry leaves $VD.CRule[4] without a rule. That is why ALL yields rules 1,
    // 2, 3 and 5, and why index 4 is reported as not existing.
    fData.FileAttr("$VD.CRule", {CustomRule("C1", "o_c1"), CustomRule("C2", "o_c2"), CustomRule("C3", "o_c3"), "",
                                 CustomRule("C5", "o_c5")});
  }

  // The analysis variables of the linked rules the record holds.
  std::string LinkedRuleVariables() const {
    // "-" marks a record with no linked-rule list, in the same way the expectations write it for
    // the other lists.
    const std::vector<VDTRuleSpecs>* rules = fSpecs->GetStandRuleList();
    if (rules == nullptr) return "-";
    std::string text;
    for (const VDTRuleSpecs& rule : *rules) {
      if (!text.empty()) text += ' ';
      text += rule.GetAnalysVarName().str();
    }
    return text;
  }

  // This holds -1 until SetUp stores region's index. The split-file cases use it.
  int fRegion = -1;
};

struct ListCase {
  const char* fCommand;
  // Each case resets the split variables, because the fixture's dataset is shared by every case in
  // the loop.
  bool fSplit;                         // region is the split-file variable
  const char* fAnalysis;               // analysis list of the record
  const char* fIds;                    // identifier list
  const char* fLinked;                 // analysis variables of the linked rules kept
  const char* fOutcomes;               // their outcome variables
  std::vector<const char*> fWarnings;  // parts of the warnings, in order
};

// Variables are removed from VARIABLES when they are split-file variables, rule outcome variables
// or named on ID. Variables are removed from ID when they are split-file or outcome variables.
// Each kind of removal gives its own warning, in that order.
TEST_F(ParserLists, ExclusionsFromAnalysisAndIdentifierLists) {
  const ListCase cases[] = {
      {"VALIDATEDATA VARIABLES=age income.", false, "age income", "-", "age income", "o_age o_income", {}},
      // A split-file variable is no analysis variable.
      {"VALIDATEDATA VARIABLES=region age.",
       true,
       "age",
       "-",
       "age",
       "o_age",
       {"VARIABLES: removed from the list because they are split-file variables: region"}},
      // The outcome variable of a custom rule, and its own linked rule with it.
      {"VALIDATEDATA VARIABLES=age o_c1 CROSSVARRULES=1.",
       false,
       "age",
       "-",
       "age",
       "o_age",
       {"VARIABLES: removed from the list because they are rule outcome variables: o_c1"}},
      // A flagged outcome variable that no rule uses.
      {"VALIDATEDATA VARIABLES=o_free age.",
       false,
       "age",
       "-",
       "age",
       "o_age",
       {"VARIABLES: removed from the list because they are rule outcome variables: o_free"}},
      // An identifier variable, and its linked rule with it. The variable shares the keyword's name.
      {"VALIDATEDATA VARIABLES=age id ID=id.",
       false,
       "age",
       "id",
       "age",
       "o_age",
       {"VARIABLES: removed from the list because they are named on ID: id"}},
      {"VALIDATEDATA ID=id VARIABLES=id age.",
       false,
       "age",
       "id",
       "age",
       "o_age",
       {"VARIABLES: removed from the list because they are named on ID: id"}},
      // Identifiers lose split-file and outcome variables.
      {"VALIDATEDATA ID=id region o_age.",
       true,
       "-",
       "id",
       "-",
       "-",
       {"ID: removed from the list because they are split-file variables: region",
        "ID: removed from the list because they are rule outcome variables: o_age"}},
      {"VALIDATEDATA VARIABLES=ALL ID=id.",
       true,
       "age income sex name",
       "id",
       "age income",
       "o_age o_income",
       {"VARIABLES: removed from the list because they are split-file variables: region",
        "VARIABLES: removed from the list because they are rule outcome variables: o_age, o_income, o_c1, o_c2, "
        "o_c3, o_c5, o_x, o_id, o_free",
        "VARIABLES: removed from the list because they are named on ID: id"}},
  };
  // The split setting is set on every pass so that a previous case's split-file variable does not
  // carry over.
  for (const ListCase& c : cases) {
    fData.SetSplit(c.fSplit ? std::vector<int>{fRegion} : std::vector<int>{});
    ASSERT_TRUE(Parse(c.fCommand)) << c.fCommand << "\n" << parser_test::AllMessageText();
    EXPECT_EQ(Names(fSpecs->GetAnalysVarList()), c.fAnalysis) << c.fCommand;
    EXPECT_EQ(Names(fSpecs->GetCaseIdVarList()), c.fIds) << c.fCommand;
    EXPECT_EQ(Names(fSpecs->GetSplitFileVarList()), c.fSplit ? "region" : "-") << c.fCommand;
    EXPECT_EQ(LinkedRuleVariables(), c.fLinked) << c.fCommand;
    EXPECT_EQ(Names(fSpecs->GetStandRuleVarList()), c.fOutcomes) << c.fCommand;
    // The label list runs parallel to the linked-rule list, so entry k must be rule k's label.
    if (fSpecs->GetStandRuleList() != nullptr) {
      ASSERT_NE(fSpecs->GetStandRuleLabelList(), nullptr);
      ASSERT_EQ(fSpecs->GetStandRuleLabelList()->size(), fSpecs->GetStandRuleList()->size());
      for (std::size_t k = 0; k < fSpecs->GetStandRuleList()->size(); ++k) {
        EXPECT_EQ((*fSpecs->GetStandRuleLabelList())[k], (*fSpecs->GetStandRuleList())[k].GetLabel());
      }
    }
    // There is one categorical flag per analysis variable.
    if (fSpecs->GetAnalysVarList() != nullptr) {
      EXPECT_EQ(fSpecs->GetAnalysCatVarList()->size(), fSpecs->GetAnalysVarList()->size());
    }
    // Every standard rule of the dataset is read, whatever the lists hold.
    EXPECT_EQ(RuleNames(fSpecs->GetAllStandRuleList()), "$VD.SRule[1] $VD.SRule[2]") << c.fCommand;
    // Every expected warning is compared in full with the "VALIDATEDATA: " prefix, so an extra or
    // reordered warning fails the case.
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), c.fWarnings.size()) << c.fCommand << "\n" << parser_test::AllMessageText();
    for (std::size_t k = 0; k < messages.size(); ++k) {
      EXPECT_EQ(messages[k].fLevel, "warning");
      EXPECT_EQ(messages[k].fText, std::string("VALIDATEDATA: ") + c.fWarnings[k]) << c.fCommand;
    }
  }
}

// Flags come out in list order. sex and region are nominal and name is a string, so all three are
// categorical; age is scale, so it is not.
TEST_F(ParserLists, CategoricalFlagsFollowMeasurementLevel) {
  ASSERT_TRUE(Parse("VALIDATEDATA VARIABLES=sex age name region."));
  EXPECT_EQ(*fSpecs->GetAnalysCatVarList(), (std::vector<bool>{true, false, true, true}));
}

struct CrossCase {
  const char* fValue;
  const char* fRules;    // custom rules of the record when valid
  const char* fLevel;    // the message when invalid
  const char* fMessage;  // a part of its text
};

// Values are matched without regard to case. Repeated indices are dropped and the first occurrence
// keeps its place, while the given order is otherwise kept: "2 2 5" gives 2, 5 and "5, 1" gives 5,
// 1. Indices below 1 give a warning but still fail the parse. Mixing a bare index with the bracket
// form, a malformed bracket, or an index without a rule is an error.
TEST_F(ParserLists, CrossVariableRuleForms) {
  const CrossCase cases[] = {
      {"ALL", "$VD.CRule[1] $VD.CRule[2] $VD.CRule[3] $VD.CRule[5]", nullptr, nullptr},
      {"all", "$VD.CRule[1] $VD.CRule[2] $VD.CRule[3] $VD.CRule[5]", nullptr, nullptr},
      {"2 2 5", "$VD.CRule[2] $VD.CRule[5]", nullptr, nullptr},
      {"5, 1", "$VD.CRule[5] $VD.CRule[1]", nullptr, nullptr},
      {"$vd.crule[3]", "$VD.CRule[3]", nullptr, nullptr},
      {"$VD.CRule[2] $VD.CRule[2] $VD.CRule[1]", "$VD.CRule[2] $VD.CRule[1]", nullptr, nullptr},
      {"0", nullptr, "warning", "Invalid custom rule index 0"},
      {"3 -1", nullptr, "warning", "Invalid custom rule index -1"},
      {"$VD.CRule[0]", nullptr, "warning", "Invalid custom rule index 0"},
      {"$VD.CRule[3", nullptr, "error", "after the text 3."},
      {"$VD.CRule[", nullptr, "error", "after the text [."},
      {"$VD.CRule", nullptr, "error", "after the text $VD.CRule."},
      {"$VD.CRule[3] x", nullptr, "error", "at the text x."},
      {"$VD.CRule 3]", nullptr, "error", "at the text 3."},
      {"$VD.SRule[1]", nullptr, "error", "at the text $VD.SRule."},
      {"$VD.CRule[x]", nullptr, "error", "at the text x."},
      {"$VD.CRule(3)", nullptr, "error", "at the text (."},
      {"$VD.CRule[3)", nullptr, "error", "at the text )."},
      {"1 $VD.CRule[2]", nullptr, "error", "at the text 1."},
      {"4", nullptr, "error", "The custom rule $VD.CRule[4] does not exist in the dataset."},
      {"6", nullptr, "error", "The custom rule $VD.CRule[6] does not exist in the dataset."},
  };
  // valid is expected exactly when the case lists rules. An invalid case must give exactly one
  // message of the stated level.
  for (const CrossCase& c : cases) {
    const std::string command = std::string("VALIDATEDATA VARIABLES=age CROSSVARRULES=") + c.fValue + ".";
    const bool valid = Parse(command);
    EXPECT_EQ(valid, c.fRules != nullptr) << command;
    const auto messages = Messages();
    if (c.fRules != nullptr) {
      EXPECT_EQ(RuleNames(fSpecs->GetCustRuleList()), c.fRules) << command;
      // The rule count and the label list must agree with the selected list's size.
      EXPECT_EQ(fSpecs->GetNCustRules(), static_cast<int>(fSpecs->GetCustRuleList()->size()));
      EXPECT_EQ(fSpecs->GetCustRuleLabelList()->size(), fSpecs->GetCustRuleList()->size());
      EXPECT_TRUE(messages.empty()) << command << "\n" << parser_test::AllMessageText();
    } else {
      ASSERT_EQ(messages.size(), 1u) << command << "\n" << parser_test::AllMessageText();
      EXPECT_EQ(messages[0].fLevel, c.fLevel) << command;
      EXPECT_NE(messages[0].fText.find(c.fMessage), std::string::npos) << command << ": " << messages[0].fText;
    }
  }
}

TEST_F(ParserLists, CustomRulesAndTheirOutcomes) {
  ASSERT_TRUE(Parse("VALIDATEDATA CROSSVARRULES=3 1."));
  // Outcome variables and labels follow the selection order, 3 then 1, not the dataset order.
  EXPECT_EQ(Names(fSpecs->GetCustRuleVarList()), "o_c3 o_c1");
  EXPECT_EQ(*fSpecs->GetCustRuleLabelList(), (std::vector<std::string>{"C3", "C1"}));
  // With a custom rule, rule tables are possible: no warning.
  EXPECT_TRUE(Messages().empty()) << parser_test::AllMessageText();
}

// Clearing the file attributes also removes the custom rules, which leaves only two standard rules
// whose labels differ only in case. The parse fails even though sex has no linked rule, because
// every standard rule of the dataset is read.
TEST_F(ParserLists, RuleErrorsFailTheCommand) {
  fData.fData.fFileAttributes.clear();
  fData.FileAttr("$VD.SRule", {StandardRule("Age range"), StandardRule("AGE RANGE")});
  ASSERT_FALSE(Parse("VALIDATEDATA VARIABLES=sex."));
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u) << parser_test::AllMessageText();
  EXPECT_EQ(messages[0].fLevel, "error");
  EXPECT_EQ(messages[0].fText,
            "The label AGE RANGE is used by both rules $VD.SRule[1] and $VD.SRule[2]; rule labels must be unique, "
            "regardless of case.");
}

// The empty-case list has no VARIABLES to start from here. It takes every dataset variable except
// the split-file variable region, the identifier id and all outcome variables, which leaves age,
// income, sex and name.
TEST_F(ParserLists, EmptyCaseVariables) {
  fData.SetSplit({fRegion});
  ASSERT_TRUE(Parse("VALIDATEDATA ID=id CROSSVARRULES=1."));
  EXPECT_EQ(Names(fSpecs->GetAllVarList()), "age income sex name");
  EXPECT_TRUE(Messages().empty()) << parser_test::AllMessageText();
}

TEST_F(ParserLists, NoVariablesForEmptyCaseCheck) {
  // The local dataset becomes active when it is constructed. The parse sees only id, which is
  // named on ID, and flag, which is an outcome variable, so no variable is left.
  parser_test::TestDataset data;
  data.Num("id");
  data.Outcome("flag");
  ASSERT_TRUE(Parse("VALIDATEDATA ID=id."));
  // The list still exists when it is empty; only its count is zero.
  ASSERT_NE(fSpecs->GetAllVarList(), nullptr);
  EXPECT_EQ(fSpecs->GetNAllVars(), 0);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u) << parser_test::AllMessageText();
  EXPECT_EQ(messages[0].fLevel, "warning");
  EXPECT_EQ(CountContaining("No variables are left for the empty case check"), 1);
  host::SetActiveDataset(&fData.fData);
}

struct SaveCase {
  const char* fSave;
  // An empty string means the keyword was not given.
  std::vector<const char*> fNames;  // empty case, incomplete id, duplicate group, violations
  // True where the keyword's default name was used rather than one in parentheses.
  std::vector<bool> fDefaults;
  const char* fError;                       // null when valid
  std::vector<std::string> fWarnings = {};  // of a valid one
};

std::string NoIdWarning(const char* keyword) {
  return std::string("/SAVE ") + keyword +
         " saves nothing without identifier variables; name them with ID= on the first line of the command.";
}

// Names are compared without regard to case, both with each other and with dataset variables. A
// clash is reported at the later keyword in the order EMPTYCASE, INCOMPLETEID, DUPLICATEID,
// RULEVIOLATIONS, whatever the text order. For example, in "EMPTYCASE(Flag) INCOMPLETEID(FLAG)"
// the text starts at column 34, "EMPTYCASE(Flag) " takes 16 columns and "INCOMPLETEID(" 13 more,
// so FLAG stands at column 63.
TEST_F(ParserLists, SaveNames) {
  // In "RULEVIOLATIONS(x) EMPTYCASE(X)" the error is placed at x, column 49, and names EMPTYCASE
  // as the earlier keyword. This shows that the checks run in keyword order, not text order.
  const SaveCase cases[] = {
      {"EMPTYCASE", {"EmptyCase", "", "", ""}, {true, false, false, false}, nullptr},
      // The names are kept although there are no identifiers to save anything of; the command
      // says so.
      {"RULEVIOLATIONS DUPLICATEID INCOMPLETEID EMPTYCASE",
       {"EmptyCase", "IncompleteID", "DuplicateIDGroup", "ValidationRuleViolations"},
       {true, true, true, true},
       nullptr,
       {NoIdWarning("INCOMPLETEID"), NoIdWarning("DUPLICATEID")}},
      {"EMPTYCASE(e1) RULEVIOLATIONS(Count)", {"e1", "", "", "Count"}, {false, false, false, false}, nullptr},
      // Default names are not compared with the names given.
      {"EMPTYCASE INCOMPLETEID(EmptyCase)",
       {"EmptyCase", "EmptyCase", "", ""},
       {true, false, false, false},
       nullptr,
       {NoIdWarning("INCOMPLETEID")}},
      {"EMPTYCASE(Flag) INCOMPLETEID(FLAG)",
       {},
       {},
       "VALIDATEDATA: line 1, column 63: subcommand SAVE: the variable name FLAG given for INCOMPLETEID is already "
       "given for EMPTYCASE (subcommand SAVE); a name may be used only once"},
      {"EMPTYCASE(a1) INCOMPLETEID(b1) DUPLICATEID(A1)",
       {},
       {},
       "VALIDATEDATA: line 1, column 77: subcommand SAVE: the variable name A1 given for DUPLICATEID is already "
       "given for EMPTYCASE (subcommand SAVE); a name may be used only once"},
      {"RULEVIOLATIONS(x) EMPTYCASE(X)",
       {},
       {},
       "VALIDATEDATA: line 1, column 49: subcommand SAVE: the variable name x given for RULEVIOLATIONS is already "
       "given for EMPTYCASE (subcommand SAVE); a name may be used only once"},
      {"EMPTYCASE(AGE)",
       {},
       {},
       "VALIDATEDATA: line 1, column 44: subcommand SAVE: a variable named AGE already exists in the dataset"},
      {"DUPLICATEID(with)",
       {},
       {},
       "VALIDATEDATA: line 1, column 46: subcommand SAVE: with is a reserved word and cannot name a variable"},
  };
  for (const SaveCase& c : cases) {
    // The first name in parentheses stands at column 44 for EMPTYCASE.
    const std::string command = std::string("VALIDATEDATA VARIABLES=age /SAVE ") + c.fSave + ".";
    // On success, warnings are gathered in order and compared as a whole. The four names and
    // default flags are then checked against the record.
    const bool valid = Parse(command);
    EXPECT_EQ(valid, c.fError == nullptr) << command;
    const auto messages = Messages();
    if (c.fError == nullptr) {
      std::vector<std::string> warnings;
      for (const auto& message : messages) {
        EXPECT_EQ(message.fLevel, "warning") << command;
        warnings.push_back(message.fText);
      }
      EXPECT_EQ(warnings, c.fWarnings) << command;
      EXPECT_EQ(fSpecs->GetEmptyCaseVarName().str(), c.fNames[0]) << command;
      EXPECT_EQ(fSpecs->GetIncompleteIdVarName().str(), c.fNames[1]) << command;
      EXPECT_EQ(fSpecs->GetDuplicIdVarName().str(), c.fNames[2]) << command;
      EXPECT_EQ(fSpecs->GetRuleViolationVarName().str(), c.fNames[3]) << command;
      EXPECT_EQ(fSpecs->GetEmptyCaseVarDefault(), c.fDefaults[0]) << command;
      EXPECT_EQ(fSpecs->GetIncompleteIdVarDefault(), c.fDefaults[1]) << command;
      EXPECT_EQ(fSpecs->GetDuplicIdVarDefault(), c.fDefaults[2]) << command;
      EXPECT_EQ(fSpecs->GetRuleViolationVarDefault(), c.fDefaults[3]) << command;
    } else {
      ASSERT_EQ(messages.size(), 1u) << command << "\n" << parser_test::AllMessageText();
      EXPECT_EQ(messages[0].fLevel, "error");
      EXPECT_EQ(messages[0].fText, c.fError) << command;
    }
  }
}

// A SAVE keyword whose variable would hold nothing (no identifiers, no rule checked) warns, as
// IDCHECKS does; with identifiers or rules it does not.
TEST_F(ParserLists, SaveWarnsOfKeywordsWithNothingToSave) {
  // No rule is checked when no analysis variable has a linked rule and CROSSVARRULES selects none.
  // In that case RULEVIOLATIONS warns with this text.
  const std::string noRules =
      "/SAVE RULEVIOLATIONS saves nothing: no single-variable rule is linked to an analysis variable and no "
      "cross-variable rule was selected.";
  // sex has no linked rule, so RULEVIOLATIONS warns for it. In the third case id's linked rule
  // does not count, since id is an identifier and not an analysis variable. The warnings follow
  // keyword order: DUPLICATEID comes before RULEVIOLATIONS.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"VALIDATEDATA VARIABLES=sex /SAVE RULEVIOLATIONS(v).", {noRules}},
      {"VALIDATEDATA VARIABLES=sex /SAVE DUPLICATEID RULEVIOLATIONS.", {NoIdWarning("DUPLICATEID"), noRules}},
      {"VALIDATEDATA ID=id /SAVE INCOMPLETEID DUPLICATEID EMPTYCASE RULEVIOLATIONS.", {noRules}},
      // Rules checked: of an analysis variable, or selected.
      {"VALIDATEDATA VARIABLES=age ID=id /SAVE INCOMPLETEID DUPLICATEID RULEVIOLATIONS.", {}},
      {"VALIDATEDATA VARIABLES=sex ID=id CROSSVARRULES=2 /SAVE RULEVIOLATIONS.", {}},
      {"VALIDATEDATA VARIABLES=sex /SAVE EMPTYCASE.", {}},
  };
  // Every case must parse; only warnings may appear, and their full list must match.
  for (const auto& [command, expected] : cases) {
    ASSERT_TRUE(Parse(command)) << command << "\n" << parser_test::AllMessageText();
    std::vector<std::string> warnings;
    for (const auto& message : Messages()) {
      EXPECT_EQ(message.fLevel, "warning") << command;
      warnings.push_back(message.fText);
    }
    EXPECT_EQ(warnings, expected) << command;
  }
}

}  // namespace
