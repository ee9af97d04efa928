// The VALIDATEDATA command: defaults, the keyword subcommands and the checks at the end.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser_command_support.h"

namespace {

using parser_test::CountContaining;
using parser_test::Messages;

// Six variables in this order. sex is nominal and region ordinal, and the rest take the default
// level. "age TO region" and the column numbers in the messages rely on this order.
class ParserCommand : public parser_test::ParserCommandTest {
 protected:
  void SetUp() override {
    ParserCommandTest::SetUp();
    fData.Num("age");
    fData.Num("sex", host::kNominal);
    fData.Num("income");
    fData.Num("region", host::kOrdinal);
    fData.Num("id");
    fData.Str("name");
  }
};

// What the record holds after a parse, for the table below.
struct Settings {
  // Fields follow the order of the getter checks in the loop below, so the brace lists in the
  // table must keep this order.
  bool fVarChecks, fIncomplete, fDuplicate, fReportEmpty, fScopeAll, fByVar, fByRule, fCaseReport;
  int fMinViolations, fCaseLimit;
  const char* fAllVars;  // the empty-case list, "-" when not built
};

struct DefaultCase {
  const char* fCommand;
  Settings fExpected;
};

TEST_F(ParserCommand, DefaultsUnderVariablesAndId) {
  // Columns of each expected row: var checks, incomplete, duplicate, report empty, scope all, by
  // variable, by rule, case report, min violations, case limit, empty-case list.
  const DefaultCase cases[] = {
      // VARIABLES alone: checks on, no identifier checks, empty cases over the analysis variables.
      {"VALIDATEDATA VARIABLES=age income.", {true, false, false, true, false, true, false, true, 1, 500, "-"}},
      {"VALIDATEDATA VARIABLES=age ID=id.", {true, true, true, true, false, true, false, true, 1, 500, "-"}},
      // Without analysis variables, no variable checks and the empty-case check runs over all
      // variables but the identifiers.
      {"VALIDATEDATA ID=id.", {false, true, true, true, true, true, false, true, 1, 500, "age sex income region name"}},
      {"VALIDATEDATA /RULESUMMARIES BYVARIABLE.",
       {false, false, false, true, true, true, false, true, 1, 500, "age sex income region id name"}},
      // VARCHECKS with STATUS ON, or without STATUS, while no analysis variable remains: off.
      {"VALIDATEDATA ID=id /VARCHECKS STATUS=ON.",
       {false, true, true, true, true, true, false, true, 1, 500, "age sex income region name"}},
      {"VALIDATEDATA ID=id /VARCHECKS PCTMISSING=50.",
       {false, true, true, true, true, true, false, true, 1, 500, "age sex income region name"}},
      {"VALIDATEDATA VARIABLES=age /VARCHECKS STATUS=OFF.",
       {false, false, false, true, false, true, false, true, 1, 500, "-"}},
      {"VALIDATEDATA VARIABLES=age /VARCHECKS.", {true, false, false, true, false, true, false, true, 1, 500, "-"}},
      // IDCHECKS given: each check only when named and an identifier remains.
      {"VALIDATEDATA VARIABLES=age ID=id /IDCHECKS INCOMPLETE.",
       {true, true, false, true, false, true, false, true, 1, 500, "-"}},
      {"VALIDATEDATA VARIABLES=age ID=id /IDCHECKS NONE.",
       {true, false, false, true, false, true, false, true, 1, 500, "-"}},
      {"VALIDATEDATA VARIABLES=age /IDCHECKS INCOMPLETE DUPLICATE.",
       {true, false, false, true, false, true, false, true, 1, 500, "-"}},
      // CASECHECKS.
      {"VALIDATEDATA VARIABLES=age /CASECHECKS SCOPE=ALLVARS.",
       {true, false, false, true, true, true, false, true, 1, 500, "age sex income region id name"}},
      {"VALIDATEDATA VARIABLES=age /CASECHECKS REPORTEMPTY=NO SCOPE=ALLVARS.",
       {true, false, false, false, true, true, false, true, 1, 500, "-"}},
      // No analysis variable: the scope flag stays off, but the list is built all the same.
      {"VALIDATEDATA ID=id /CASECHECKS SCOPE=ANALYSISVARS.",
       {false, true, true, true, false, true, false, true, 1, 500, "age sex income region name"}},
      {"VALIDATEDATA VARIABLES=age /CASECHECKS REPORTEMPTY=yes.",
       {true, false, false, true, false, true, false, true, 1, 500, "-"}},
      // RULESUMMARIES: naming only BYRULE turns the by-variable summary off.
      {"VALIDATEDATA VARIABLES=age /RULESUMMARIES BYRULE.",
       {true, false, false, true, false, false, true, true, 1, 500, "-"}},
      {"VALIDATEDATA VARIABLES=age /RULESUMMARIES BYRULE BYVARIABLE.",
       {true, false, false, true, false, true, true, true, 1, 500, "-"}},
      {"VALIDATEDATA VARIABLES=age /RULESUMMARIES NONE.",
       {true, false, false, true, false, false, false, true, 1, 500, "-"}},
      // CASEREPORT.
      {"VALIDATEDATA VARIABLES=age /CASEREPORT DISPLAY=NO MINVIOLATIONS=3 CASELIMIT=FIRSTN(20).",
       {true, false, false, true, false, true, false, false, 3, 20, "-"}},
      {"VALIDATEDATA VARIABLES=age /CASEREPORT.", {true, false, false, true, false, true, false, true, 1, 500, "-"}},
  };
  // Each Parse rebuilds the tokens, source, record and parser, so no case sees the settings of the
  // one before.
  for (const DefaultCase& c : cases) {
    ASSERT_TRUE(Parse(c.fCommand)) << c.fCommand << "\n" << parser_test::AllMessageText();
    const Settings& e = c.fExpected;
    const VDTValidSpecs& s = *fSpecs;
    EXPECT_EQ(s.GetVarChecks(), e.fVarChecks) << c.fCommand;
    EXPECT_EQ(s.GetIncompleteIdCheck(), e.fIncomplete) << c.fCommand;
    EXPECT_EQ(s.GetDuplicIdCheck(), e.fDuplicate) << c.fCommand;
    EXPECT_EQ(s.GetReportEmpty(), e.fReportEmpty) << c.fCommand;
    EXPECT_EQ(s.GetScopeAllVars(), e.fScopeAll) << c.fCommand;
    EXPECT_EQ(s.GetSummaryByVariable(), e.fByVar) << c.fCommand;
    EXPECT_EQ(s.GetSummaryByRule(), e.fByRule) << c.fCommand;
    EXPECT_EQ(s.GetCaseReport(), e.fCaseReport) << c.fCommand;
    EXPECT_EQ(s.GetMinViolations(), e.fMinViolations) << c.fCommand;
    EXPECT_EQ(s.GetCaseLimit(), e.fCaseLimit) << c.fCommand;
    EXPECT_EQ(Names(s.GetAllVarList()), e.fAllVars) << c.fCommand;
    // The thresholds keep their defaults in all these commands.
    EXPECT_EQ(s.GetPctMissing(), std::string(c.fCommand).find("PCTMISSING") != std::string::npos ? 50 : 70);
    EXPECT_EQ(s.GetPctEqual(), 95);
    EXPECT_EQ(s.GetPctUnequal(), 90);
    EXPECT_EQ(s.GetCV(), 0.001);
    EXPECT_EQ(s.GetStdDev(), 0);
  }
}

TEST_F(ParserCommand, VariablesOnlyFillsTheLists) {
  // TO expands in dataset order, giving four variables from age through region.
  ASSERT_TRUE(Parse("VALIDATEDATA VARIABLES=age TO region."));
  EXPECT_EQ(Names(fSpecs->GetAnalysVarList()), "age sex income region");
  ASSERT_NE(fSpecs->GetAnalysCatVarList(), nullptr);
  // Categorical flags run parallel to the analysis list. The nominal sex and the ordinal region
  // are true, while the default-level age and income are false.
  EXPECT_EQ(*fSpecs->GetAnalysCatVarList(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(Names(fSpecs->GetCaseIdVarList()), "-");
  EXPECT_EQ(Names(fSpecs->GetSplitFileVarList()), "-");
  EXPECT_EQ(fSpecs->GetNStandRules(), 0);
  EXPECT_EQ(fSpecs->GetNCustRules(), 0);
  EXPECT_EQ(fSpecs->GetAllStandRuleList(), nullptr);
  EXPECT_TRUE(Messages().empty()) << parser_test::AllMessageText();
}

TEST_F(ParserCommand, VariableCheckThresholds) {
  // PCTUNEQUAL is given without "=", and STDDEV is written 2.50. Both are accepted.
  ASSERT_TRUE(
      Parse("VALIDATEDATA VARIABLES=age /VARCHECKS PCTMISSING=100 PCTEQUAL=50.5 PCTUNEQUAL 1 CV=0 "
            "STDDEV=2.50."))
      << parser_test::AllMessageText();
  EXPECT_TRUE(fSpecs->GetVarChecks());
  EXPECT_EQ(fSpecs->GetPctMissing(), 100);
  EXPECT_EQ(fSpecs->GetPctEqual(), 50.5);
  EXPECT_EQ(fSpecs->GetPctUnequal(), 1);
  EXPECT_EQ(fSpecs->GetCV(), 0);
  EXPECT_EQ(fSpecs->GetStdDev(), 2.5);
  // The texts keep the keyword values as typed, so "2.50" survives even though the number is 2.5.
  EXPECT_EQ(fSpecs->GetPctMissingText(), "100");
  EXPECT_EQ(fSpecs->GetPctEqualText(), "50.5");
  EXPECT_EQ(fSpecs->GetPctUnequalText(), "1");
  EXPECT_EQ(fSpecs->GetCVText(), "0");
  EXPECT_EQ(fSpecs->GetStdDevText(), "2.50");
}

struct FailCase {
  const char* fCommand;
  const char* fMessage;  // the one error
};

TEST_F(ParserCommand, CommandErrors) {
  // Each message names line and column. For example, CV=-1 reports column 42, where "CV" begins,
  // and not the value after it.
  const FailCase cases[] = {
      {"VALIDATEDATA VARIABLES=age /VARCHECKS PCTMISSING=0.",
       "VALIDATEDATA: line 1, column 50: subcommand VARCHECKS: PCTMISSING must be greater than 0 and at most 100; "
       "found '0'"},
      {"VALIDATEDATA VARIABLES=age /VARCHECKS CV=-1.",
       "VALIDATEDATA: line 1, column 42: subcommand VARCHECKS: CV must be at least 0; found '-1'"},
      {"VALIDATEDATA VARIABLES=age /CASEREPORT MINVIOLATIONS=0.",
       "VALIDATEDATA: line 1, column 54: subcommand CASEREPORT: MINVIOLATIONS must be greater than 0; found '0'"},
      {"VALIDATEDATA VARIABLES=age /VARCHECKS STATUS=MAYBE.",
       "VALIDATEDATA: line 1, column 46: subcommand VARCHECKS: STATUS must be one of ON, OFF; found 'MAYBE'"},
      {"VALIDATEDATA VARIABLES=age ID=id\n  /IDCHECKS NONE DUPLICATE.",
       "VALIDATEDATA: line 2, column 13: subcommand IDCHECKS: NONE cannot be combined with any other keyword"},
      {"VALIDATEDATA VARIABLES=age /RULESUMMARIES BYRULE NONE.",
       "VALIDATEDATA: line 1, column 50: subcommand RULESUMMARIES: NONE cannot be combined with any other keyword"},
      {"VALIDATEDATA VARIABLES=nosuch.",
       "VALIDATEDATA: line 1, column 24: VARIABLES: the variable nosuch does not exist in the dataset"},
      {"VALIDATEDATA VARIABLES=age age.",
       "VALIDATEDATA: line 1, column 28: VARIABLES: the variable age is named more than once"},
      {"VALIDATEDATA ID=income TO age.",
       "VALIDATEDATA: line 1, column 27: ID: the range income TO age is backwards: age comes before income in the "
       "dataset"},
      {"VALIDATE VARIABLES=age.",
       "VALIDATEDATA: line 1, column 1: the command must begin with VALIDATEDATA; found 'VALIDATE'"},
      {"VALIDATEDATA /VARCHECKS /VARCHECKS.",
       "VALIDATEDATA: line 1, column 26: subcommand VARCHECKS is given more than once"},
  };
  // Each failing command must give exactly one message, at level error, with the exact text.
  for (const FailCase& c : cases) {
    EXPECT_FALSE(Parse(c.fCommand)) << c.fCommand;
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u) << c.fCommand << "\n" << parser_test::AllMessageText();
    EXPECT_EQ(messages[0].fLevel, "error");
    EXPECT_EQ(messages[0].fText, c.fMessage);
  }
}

struct CaseLimitCase {
  const char* fValue;
  // Read only when fMessage is null.
  int fLimit;            // when valid
  const char* fMessage;  // the error, null when valid
};

TEST_F(ParserCommand, EveryCaseLimitForm) {
  // NONE in any case maps to 0. FIRSTN takes an integer from 1 up to 2147483647, the largest int.
  const CaseLimitCase cases[] = {
      {"NONE", 0, nullptr},
      {"none", 0, nullptr},
      {"FIRSTN(10)", 10, nullptr},
      {"firstn (1)", 1, nullptr},
      {"FIRSTN(2147483647)", 2147483647, nullptr},
      {"NONE 5", 0,
       "VALIDATEDATA: line 1, column 55: subcommand CASEREPORT: NONE must stand alone: no value may follow it"},
      {"NONE(5)", 0,
       "VALIDATEDATA: line 1, column 54: subcommand CASEREPORT: NONE must stand alone: no value may follow it"},
      {"FIRSTN(0)", 0,
       "VALIDATEDATA: line 1, column 57: subcommand CASEREPORT: FIRSTN must be greater than 0; "
       "found '0'"},
      {"FIRSTN(-3)", 0,
       "VALIDATEDATA: line 1, column 57: subcommand CASEREPORT: FIRSTN must be greater than 0; "
       "found '-3'"},
      {"FIRSTN 10", 0,
       "VALIDATEDATA: line 1, column 50: subcommand CASEREPORT: the value given with FIRSTN is not "
       "of the form or type it needs"},
      {"FIRSTN(10", 0,
       "VALIDATEDATA: line 1, column 50: subcommand CASEREPORT: the value given with FIRSTN is not "
       "of the form or type it needs"},
      {"FIRSTN", 0,
       "VALIDATEDATA: line 1, column 50: subcommand CASEREPORT: the value given with FIRSTN is not "
       "of the form or type it needs"},
      {"FIRSTN(2.5)", 0,
       "VALIDATEDATA: line 1, column 50: subcommand CASEREPORT: the value given with FIRSTN is "
       "not of the form or type it needs"},
      {"FIRSTN(x)", 0,
       "VALIDATEDATA: line 1, column 50: subcommand CASEREPORT: the value given with FIRSTN is not "
       "of the form or type it needs"},
      // Too large for an integer: not an integer at all.
      {"FIRSTN(99999999999)", 0,
       "VALIDATEDATA: line 1, column 50: subcommand CASEREPORT: the value given with "
       "FIRSTN is not of the form or type it needs"},
      {"FIRSTN(5) 6", 0,
       "VALIDATEDATA: line 1, column 50: subcommand CASEREPORT: the value given with FIRSTN is "
       "not of the form or type it needs"},
      {"LastN(5)", 0,
       "VALIDATEDATA: line 1, column 50: subcommand CASEREPORT: 'LastN' is not a valid value for "
       "CASELIMIT"},
      {"5", 0, "VALIDATEDATA: line 1, column 50: subcommand CASEREPORT: '5' is not a valid value for CASELIMIT"},
  };
  // Every message column is counted from this prefix. For example, "FIRSTN(0)" puts the 0 at
  // column 50 + 7 = 57, and "NONE 5" puts the 5 at 55.
  for (const CaseLimitCase& c : cases) {
    // CASELIMIT's value starts at column 50.
    const std::string command = std::string("VALIDATEDATA VARIABLES=age /CASEREPORT CASELIMIT=") + c.fValue + ".";
    const bool valid = Parse(command);
    EXPECT_EQ(valid, c.fMessage == nullptr) << command;
    const auto messages = Messages();
    if (c.fMessage == nullptr) {
      EXPECT_EQ(fSpecs->GetCaseLimit(), c.fLimit) << command;
      EXPECT_TRUE(messages.empty()) << parser_test::AllMessageText();
    } else {
      ASSERT_EQ(messages.size(), 1u) << command << "\n" << parser_test::AllMessageText();
      EXPECT_EQ(messages[0].fLevel, "error");
      EXPECT_EQ(messages[0].fText, c.fMessage) << command;
    }
  }
}

// Variable and empty-case checks are off, while rule summaries and the case report keep their
// defaults with no rule. The parse succeeds and issues exactly one warning.
TEST_F(ParserCommand, NoRuleTablesDisplayedWarning) {
  ASSERT_TRUE(Parse("VALIDATEDATA VARIABLES=age /VARCHECKS STATUS=OFF /CASECHECKS REPORTEMPTY=NO."));
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u) << parser_test::AllMessageText();
  EXPECT_EQ(messages[0].fLevel, "warning");
  // The catalogue's sentence for "No rule tables displayed...".
  EXPECT_EQ(messages[0].fText,
            "No rule tables are displayed: rule summaries or a case report were requested, but no single-variable "
            "rule is linked to an analysis variable and no cross-variable rule was selected.");
}

TEST_F(ParserCommand, NoTableRequestedWarning) {
  // With every table off, only the no-output warning appears, not the no-rule-tables warning as
  // well.
  ASSERT_TRUE(
      Parse("VALIDATEDATA VARIABLES=age /VARCHECKS STATUS=OFF /CASECHECKS REPORTEMPTY=NO "
            "/RULESUMMARIES NONE /CASEREPORT DISPLAY=NO."));
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u) << parser_test::AllMessageText();
  EXPECT_EQ(messages[0].fLevel, "warning");
  EXPECT_EQ(messages[0].fText,
            "VALIDATEDATA: no output is requested: variable checks, identifier checks, empty-case checks, rule "
            "summaries and the case report are all turned off");
}

TEST_F(ParserCommand, WeightingIsSwitchedOff) {
  // The global weight and stop flag are reset in SetUp and TearDown, so setting them here does not
  // leak into other tests.
  pvGetCmnGlobal()->fWeightVar = 3;
  ASSERT_TRUE(Parse("VALIDATEDATA VARIABLES=age."));
  EXPECT_EQ(pvGetCmnGlobal()->fWeightVar, 0);
  EXPECT_EQ(CountContaining("does not weight cases"), 1);

  // A stop request leaves the weight alone.
  pvGetCmnGlobal()->fWeightVar = 3;
  // With the stop flag set, the parse still succeeds, but it neither clears the weight nor issues
  // the weighting note.
  pvGetCmnGlobal()->fStopFlag = 1;
  ASSERT_TRUE(Parse("VALIDATEDATA VARIABLES=age."));
  EXPECT_EQ(pvGetCmnGlobal()->fWeightVar, 3);
  EXPECT_EQ(CountContaining("does not weight cases"), 0);

  // A failed parse does not get that far.
  pvGetCmnGlobal()->fStopFlag = 0;
  // A failed parse returns false before the weight step, so the weight set above stays at 3.
  ASSERT_FALSE(Parse("VALIDATEDATA VARIABLES=nosuch."));
  EXPECT_EQ(pvGetCmnGlobal()->fWeightVar, 3);
}

TEST_F(ParserCommand, ParseTwiceWithOneParser) {
  ASSERT_TRUE(Parse("VALIDATEDATA VARIABLES=age."));
  // A second ParseCommand on the same parser and record still succeeds, and the analysis list
  // holds age once rather than twice.
  ASSERT_TRUE(fParser->ParseCommand());
  EXPECT_EQ(Names(fSpecs->GetAnalysVarList()), "age");
}

}  // namespace
