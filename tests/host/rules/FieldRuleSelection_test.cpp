// The constraint rules of the analysis variables added to a command's cross-variable rules: which
// rules, written where and how, and the commands that get none.
#include "host/rules/FieldRuleSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Variables id, code, age and grp (a split variable); code's constraints made rules 1 and 2,
// age's rule 3.
class FieldRuleSelectionTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"id", "code", "age", "grp"}) {
      host::VariableInfo info;
      info.fName = name;
      fData.AddVariable(info);
    }
    fData.fSplitVars = {3};
    fData.fFieldRules = {
        {"code", 1, "code: pattern [A-Z]+"}, {"code", 2, "code: maximum length 3"}, {"age", 3, "age: above 0"}};
  }

  // The command's tokens after the rules were added, separated by blanks.
  std::string Added(const std::string& text, std::vector<int>& rules) {
    std::vector<host::syntax::CommandText> commands;
    host::syntax::SyntaxError error;
    EXPECT_TRUE(host::syntax::SplitCommands(text, "t.vds", commands, error)) << error.fMessage;
    if (commands.size() != 1) return {};
    rules.clear();
    for (const host::Dataset::FieldRule& rule : host::rules::AddFieldRules(commands[0], fData)) {
      rules.push_back(rule.fRule);
    }
    std::string joined;
    for (const Token& token : commands[0].fTokens) joined += (joined.empty() ? "" : " ") + token.fText;
    return joined;
  }

  host::Dataset fData;
};

TEST_F(FieldRuleSelectionTest, RulesOfTheAnalysisVariablesJoinTheSelectedOnes) {
  struct Case {
    const char* fCommand;
    const char* fTokens;
    std::vector<int> fAdded;
  };
  const Case cases[] = {
      {"VALIDATEDATA VARIABLES=code.", "VALIDATEDATA VARIABLES = code CROSSVARRULES = 1 2", {1, 2}},
      // A list of their own at the end of the leading subcommand, before the first slash.
      {"VALIDATEDATA VARIABLES=age /VARCHECKS STATUS=OFF.",
       "VALIDATEDATA VARIABLES = age CROSSVARRULES = 3 / VARCHECKS STATUS = OFF",
       {3}},
      // Written as the command writes its selection; a rule selected already is not added again.
      {"VALIDATEDATA VARIABLES=id TO age CROSSVARRULES=2.",
       "VALIDATEDATA VARIABLES = id TO age CROSSVARRULES = 2 1 3",
       {1, 3}},
      {"VALIDATEDATA VARIABLES=code CROSSVARRULES=$VD.CRule[2] ID=id.",
       "VALIDATEDATA VARIABLES = code CROSSVARRULES = $VD.CRule [ 2 ] $VD.CRule [ 1 ] ID = id",
       {1}},
      // Identifiers and split variables are not analysed.
      {"VALIDATEDATA VARIABLES=ALL ID=code.", "VALIDATEDATA VARIABLES = ALL ID = code CROSSVARRULES = 3", {3}},
      {"VALIDATEDATA VARIABLES=grp.", "VALIDATEDATA VARIABLES = grp", {}},
      // A keyword without '=' after a list of another keyword starts its own list.
      {"VALIDATEDATA ID=id VARIABLES age.", "VALIDATEDATA ID = id VARIABLES age CROSSVARRULES = 3", {3}},
      // Nothing to add: every rule selected, no analysis variable, or one without field rules.
      {"VALIDATEDATA VARIABLES=code CROSSVARRULES=ALL.", "VALIDATEDATA VARIABLES = code CROSSVARRULES = ALL", {}},
      {"VALIDATEDATA ID=code.", "VALIDATEDATA ID = code", {}},
      {"VALIDATEDATA VARIABLES=id.", "VALIDATEDATA VARIABLES = id", {}},
      // A command the parser refuses is left for it to report.
      {"VALIDATEDATA VARIABLES=cod.", "VALIDATEDATA VARIABLES = cod", {}},
      {"VALIDATEDATA VARIABLES=age TO code.", "VALIDATEDATA VARIABLES = age TO code", {}},
      {"VALIDATEDATA VARIABLES=code CROSSVARRULES=0.", "VALIDATEDATA VARIABLES = code CROSSVARRULES = 0", {}},
      {"VALIDATEDATA VARIABLES=code CROSSVARRULES=$VD.CRule[1.",
       "VALIDATEDATA VARIABLES = code CROSSVARRULES = $VD.CRule [ 1",
       {}},
      {"VALIDATEDATA VARIABLES=code VARIABLES=age.", "VALIDATEDATA VARIABLES = code VARIABLES = age", {}},
  };
  for (const Case& c : cases) {
    std::vector<int> added;
    EXPECT_EQ(Added(c.fCommand, added), c.fTokens) << c.fCommand;
    EXPECT_EQ(added, c.fAdded) << c.fCommand;
  }
}

}  // namespace
