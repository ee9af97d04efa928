// The grammar that VALIDATEDATA gives the host parser, row by row.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser_command_support.h"

namespace {

// One expected parameter of the grammar, compared field by field with the ParamDescriptor getters.
// The bounds come in the order lower value, lower option, upper option, upper value. So {..., 0,
// 2, 1, 100} means lower 0 with option 2, and upper 100 with option 1.
struct ParamRow {
  const char* fSubcommand;
  const char* fName;
  int fKind;
  bool fFlag1, fFlag2;
  std::vector<std::string> fValues;
  double fLower;
  int fLowerOption;
  int fUpperOption;
  double fUpper;
};

// The fixture supplies fData, Parse and fParser. The grammar is read from the parser once a parse
// has run.
class ParserGrammar : public parser_test::ParserCommandTest {};

TEST_F(ParserGrammar, MatchesTheCommandTable) {
  fData.Num("age");
  // age is defined first so that the command names a variable the active dataset holds.
  ASSERT_TRUE(Parse("VALIDATEDATA VARIABLES=age."));
  const CommandDescriptor& grammar = *fParser;
  EXPECT_EQ(grammar.getCommandName(), "VALIDATEDATA");

  struct SubRow {
    const char* fName;
    int fSpec;
    bool fFlag1, fFlag2;
  };
  // The rows are compared by index, so their order must match the grammar's. The first row, with
  // an empty name, is the leading subcommand that carries VARIABLES, ID and CROSSVARRULES.
  const SubRow subs[] = {{"", 1, true, false},
                         {"VARCHECKS", 1, false, false},
                         {"IDCHECKS", 1, false, false},
                         {"CASECHECKS", 1, false, false},
                         {"RULESUMMARIES", 1, false, false},
                         {"CASEREPORT", 1, false, false},
                         {"SAVE", 2, false, false}};
  ASSERT_EQ(grammar.getSubComs().size(), std::size(subs));
  for (std::size_t k = 0; k < std::size(subs); ++k) {
    const SubComDescriptor& sub = grammar.getSubComs()[k];
    EXPECT_EQ(sub.getName(), subs[k].fName);
    EXPECT_EQ(sub.getSpec(), subs[k].fSpec) << sub.getName();
    EXPECT_EQ(sub.getFlag1(), subs[k].fFlag1) << sub.getName();
    EXPECT_EQ(sub.getFlag2(), subs[k].fFlag2) << sub.getName();
  }

  // This is one flat table in the order the nested loop below visits subcommands and then their
  // parameters. A parameter added or moved anywhere in the grammar shifts the comparison of every
  // later row.
  const ParamRow rows[] = {
      {"", "VARIABLES", 2, false, true, {}, 0, 0, 0, 0},
      {"", "ID", 2, false, true, {}, 0, 0, 0, 0},
      {"", "CROSSVARRULES", 2, false, true, {}, 0, 0, 0, 0},
      {"VARCHECKS", "STATUS", 3, false, true, {"ON", "OFF"}, 0, 0, 0, 0},
      {"VARCHECKS", "PCTMISSING", 7, false, true, {}, 0, 2, 1, 100},
      {"VARCHECKS", "PCTEQUAL", 7, false, true, {}, 0, 2, 1, 100},
      {"VARCHECKS", "PCTUNEQUAL", 7, false, true, {}, 0, 2, 1, 100},
      {"VARCHECKS", "CV", 7, false, true, {}, 0, 1, 0, 0},
      {"VARCHECKS", "STDDEV", 7, false, true, {}, 0, 1, 0, 0},
      {"IDCHECKS", "INCOMPLETE", 1, false, true, {}, 0, 0, 0, 0},
      {"IDCHECKS", "DUPLICATE", 1, false, true, {}, 0, 0, 0, 0},
      {"IDCHECKS", "NONE", 1, false, true, {}, 0, 0, 0, 0},
      {"CASECHECKS", "REPORTEMPTY", 3, false, true, {"YES", "NO"}, 0, 0, 0, 0},
      {"CASECHECKS", "SCOPE", 3, false, true, {"ANALYSISVARS", "ALLVARS"}, 0, 0, 0, 0},
      {"RULESUMMARIES", "BYVARIABLE", 1, false, true, {}, 0, 0, 0, 0},
      {"RULESUMMARIES", "BYRULE", 1, false, true, {}, 0, 0, 0, 0},
      {"RULESUMMARIES", "NONE", 1, false, true, {}, 0, 0, 0, 0},
      {"CASEREPORT", "DISPLAY", 3, false, true, {"NO", "YES"}, 0, 0, 0, 0},
      {"CASEREPORT", "MINVIOLATIONS", 9, false, true, {}, 0, 2, 0, 0},
      {"CASEREPORT", "CASELIMIT", 2, false, true, {}, 0, 0, 0, 0},
      {"SAVE", "EMPTYCASE", 11, false, false, {}, 0, 0, 0, 0},
      {"SAVE", "INCOMPLETEID", 11, false, false, {}, 0, 0, 0, 0},
      {"SAVE", "DUPLICATEID", 11, false, false, {}, 0, 0, 0, 0},
      {"SAVE", "RULEVIOLATIONS", 11, false, false, {}, 0, 0, 0, 0},
  };
  std::size_t row = 0;
  for (const SubComDescriptor& sub : grammar.getSubComs()) {
    for (const ParamDescriptor& param : sub.getParams()) {
      // This stops the test before reading past the table if the grammar has more parameters than
      // rows.
      ASSERT_LT(row, std::size(rows));
      const ParamRow& r = rows[row++];
      const std::string where = sub.getName() + "/" + param.getName();
      EXPECT_EQ(sub.getName(), r.fSubcommand) << where;
      EXPECT_EQ(param.getName(), r.fName) << where;
      EXPECT_EQ(param.getKind(), r.fKind) << where;
      EXPECT_EQ(param.getFlag1(), r.fFlag1) << where;
      EXPECT_EQ(param.getFlag2(), r.fFlag2) << where;
      EXPECT_EQ(param.getStringValues(), r.fValues) << where;
      EXPECT_EQ(param.getLowerOption(), r.fLowerOption) << where;
      // A bound's value is compared only when its option is nonzero. In rows whose option is 0,
      // the value written there is never checked.
      if (r.fLowerOption != 0) {
        EXPECT_EQ(param.getLower(), r.fLower) << where;
      }
      EXPECT_EQ(param.getUpperOption(), r.fUpperOption) << where;
      if (r.fUpperOption != 0) {
        EXPECT_EQ(param.getUpper(), r.fUpper) << where;
      }
    }
  }
  // This catches a grammar with fewer parameters than the table lists.
  EXPECT_EQ(row, std::size(rows));
}

}  // namespace
