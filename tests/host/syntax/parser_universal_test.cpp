// Checking command tokens against a grammar.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/syntax/CommandDescriptor.h"
#include "host/syntax/CommandSpec.h"
#include "host/syntax/UniversalParser.h"
#include "parser_test_support.h"

namespace {

using T = UPSpecTypes;

// A grammar with every kind of parameter, shaped like the procedure's.
CommandDescriptor MakeGrammar() {
  // Bounds set here drive the messages tested in ErrorsNameCommandSubcommandTokenAndPlace: PCT
  // must be above 0 and at most 100, CV at least 0, BELOW under 10, and MIN an integer above 0.
  CommandDescriptor command("DEMO");
  // The leading subcommand has the empty name, which is how getSubComObj("") finds it after
  // parsing.
  SubComDescriptor leading("", T::kSubComLeading, true, false);
  leading.addParamDesc("VARIABLES", T::kTokenList, false, true, T::kNoBrackets);
  leading.addParamDesc("ID", T::kTokenList, false, true, T::kNoBrackets);
  command.addSubComDesc(leading);

  SubComDescriptor checks("CHECKS", T::kSubComLeading, false, false);
  ParamDescriptor& status = checks.addParamDesc("STATUS", T::kKeywordValue, false, true, T::kNoBrackets);
  status.addStringValue("ON");
  status.addStringValue("OFF");
  ParamDescriptor& pct = checks.addParamDesc("PCT", T::kNumber, false, true, T::kNoBrackets);
  pct.setLowerBoundary(0, T::kLowerExclusive);
  pct.setUpperBoundary(100, T::kUpperInclusive);
  ParamDescriptor& cv = checks.addParamDesc("CV", T::kNumber, false, true, T::kNoBrackets);
  cv.setLowerBoundary(0, T::kLowerInclusive);
  ParamDescriptor& below = checks.addParamDesc("BELOW", T::kNumber, false, true, T::kNoBrackets);
  below.setUpperBoundary(10, T::kUpperExclusive);
  ParamDescriptor& min = checks.addParamDesc("MIN", T::kInteger, false, true, T::kNoBrackets);
  min.setLowerBoundary(0, T::kLowerExclusive);
  checks.addParamDesc("NONE", T::kKeyword, false, true, T::kNoBrackets);
  command.addSubComDesc(checks);

  SubComDescriptor save("SAVE", T::kSubComSave, false, false);
  // FLAG and COUNT take a new variable name in parentheses. ReadsEveryKindOfParameter shows COUNT
  // given bare is still accepted and then reports isLeadingToken.
  save.addParamDesc("FLAG", T::kNewVarName, false, false, T::kNoBrackets);
  save.addParamDesc("COUNT", T::kNewVarName, false, false, T::kNoBrackets);
  command.addSubComDesc(save);
  return command;
}

// SetUp resets the output document once per test; the loop tests reset it again per case.
class ParserUniversal : public ::testing::Test {
 protected:
  void SetUp() override { host::output::ResetDocument(); }

  // Parses `text`; returns the parser's result.
  int Parse(const std::string& text) {
    // The text becomes the current command before the token sequence is built, the same order the
    // tokenizer test uses.
    parser_test::UseCommand(text);
    VORN_TokenSequence tokens(true);
    // fSpec is cleared so that a second Parse in one test does not see the parameters of the
    // first. The return value is 0 on success and non-zero after an error.
    fSpec = CommandSpec();
    UniversalParser parser(tokens, fSpec, fGrammar);
    return parser.getCommandSpecifications();
  }

  CommandDescriptor fGrammar = MakeGrammar();
  CommandSpec fSpec;
};

// Keywords match whatever their case ("demo", "status off"), "=" may be left out ("CV 0", "BELOW
// -2"), and subcommand lookup ignores case ("save").
TEST_F(ParserUniversal, ReadsEveryKindOfParameter) {
  ASSERT_EQ(Parse("demo variables=a b TO c id x\n /checks status off PCT=100 CV 0 MIN=3 BELOW -2\n"
                  " /SAVE FLAG(f1) COUNT."),
            0)
      << parser_test::AllMessageText();
  EXPECT_TRUE(parser_test::Messages().empty());

  const SubComObj* leading = fSpec.getSubComObj("");
  ASSERT_NE(leading, nullptr);
  EXPECT_EQ(leading->getParamListSize(), 2);
  std::vector<TokenInfoObj> tokens;
  ASSERT_TRUE(leading->getParamObj("VARIABLES")->getTokenList(tokens));
  // "a b TO c" gives four tokens with TO kept at index 2; the range is not expanded here.
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[2].getUpperString(), "TO");
  ASSERT_TRUE(leading->getParamObj("ID")->getTokenList(tokens));
  EXPECT_EQ(tokens.size(), 1u);

  const SubComObj* checks = fSpec.getSubComObj("CHECKS");
  ASSERT_NE(checks, nullptr);
  EXPECT_TRUE(checks->getParamObj("STATUS")->isStringValueCase("OFF"));
  EXPECT_FALSE(checks->getParamObj("STATUS")->isStringValueCase("ON"));
  double value = 0;
  ASSERT_TRUE(checks->getParamObj("PCT")->getNumberValue(value));
  EXPECT_EQ(value, 100);
  // getStringToken returns the value as it was typed, "100", next to its parsed number.
  EXPECT_EQ(checks->getParamObj("PCT")->getStringToken(), "100");
  int integer = 0;
  ASSERT_TRUE(checks->getParamObj("MIN")->getIntegerValue(integer));
  EXPECT_EQ(integer, 3);
  // NONE was not given, so it has no parameter object.
  EXPECT_EQ(checks->getParamObj("NONE"), nullptr);

  const SubComObj* save = fSpec.getSubComObj("save");
  ASSERT_NE(save, nullptr);
  // FLAG(f1) carries a name, while the bare COUNT is marked as a leading token and carries none.
  EXPECT_FALSE(save->getParamObj("FLAG")->isLeadingToken());
  VornVarName name;
  ASSERT_TRUE(save->getParamObj("FLAG")->getVarName(name));
  EXPECT_EQ(name.str(), "f1");
  EXPECT_TRUE(save->getParamObj("COUNT")->isLeadingToken());
}

// A subcommand that is not given yields null. CHECKS with only NONE holds exactly that one
// parameter.
TEST_F(ParserUniversal, AbsentSubcommandsAreNull) {
  ASSERT_EQ(Parse("DEMO /CHECKS NONE."), 0);
  EXPECT_EQ(fSpec.getSubComObj(""), nullptr);
  EXPECT_EQ(fSpec.getSubComObj("SAVE"), nullptr);
  ASSERT_NE(fSpec.getSubComObj("CHECKS"), nullptr);
  EXPECT_EQ(fSpec.getSubComObj("CHECKS")->getParamListSize(), 1);
}

TEST_F(ParserUniversal, ListValues) {
  // ALL is read as the operator value, and getIntegerList then fails because the list is not all
  // integers.
  ASSERT_EQ(Parse("DEMO VARIABLES=ALL."), 0);
  const ParamObj* variables = fSpec.getSubComObj("")->getParamObj("VARIABLES");
  EXPECT_TRUE(variables->isOperatorValue(TokenSequenceBase::kAll));
  std::vector<int> integers;
  EXPECT_FALSE(variables->getIntegerList(integers));

  // Repeated integers are kept in order, 2 2 5, and one name among them ("2 x") makes
  // getIntegerList fail.
  ASSERT_EQ(Parse("DEMO VARIABLES=2 2 5."), 0);
  variables = fSpec.getSubComObj("")->getParamObj("VARIABLES");
  EXPECT_FALSE(variables->isOperatorValue(TokenSequenceBase::kAll));
  ASSERT_TRUE(variables->getIntegerList(integers));
  EXPECT_EQ(integers, (std::vector<int>{2, 2, 5}));

  ASSERT_EQ(Parse("DEMO VARIABLES=2 x."), 0);
  EXPECT_FALSE(fSpec.getSubComObj("")->getParamObj("VARIABLES")->getIntegerList(integers));
}

// A keyword's name inside another keyword's list is taken as a value or as the next keyword
// depending on the rest of the command. For example, ID after an earlier "ID=x" is a value, and a
// bare ID followed by a further name starts ID even without "=".
TEST_F(ParserUniversal, VariablesNamedLikeKeywords) {
  struct Case {
    const char* fText;
    const char* fVariables;
    const char* fIds;
  };
  const Case cases[] = {
      {"DEMO VARIABLES=a b ID=c.", "a b", "c"},     {"DEMO VARIABLES=a b ID c.", "a b", "c"},  // "=" may be left out
      {"DEMO VARIABLES=a id ID=id.", "a id", "id"}, {"DEMO ID=id VARIABLES=id a.", "id a", "id"},
      {"DEMO ID=x VARIABLES=a ID.", "a ID", "x"},   {"DEMO VARIABLES=ID.", "ID", "-"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Parse(c.fText), 0) << c.fText << "\n" << parser_test::AllMessageText();
    auto texts = [&](const char* keyword) {
      const ParamObj* param = fSpec.getSubComObj("")->getParamObj(keyword);
      // "-" marks a keyword that was never given, so it is kept apart from a given keyword with no
      // values.
      if (param == nullptr) return std::string("-");
      std::string out;
      for (const Token& token : param->Values()) out += (out.empty() ? "" : " ") + token.fText;
      return out;
    };
    EXPECT_EQ(texts("VARIABLES"), c.fVariables) << c.fText;
    EXPECT_EQ(texts("ID"), c.fIds) << c.fText;
  }
}

// A keyword repeated as a value, 100,000 times, in a list the keyword itself follows with "=":
// deciding where the list ends takes one look per token (the parser used to rescan to the end of
// the subcommand for each, 26 s here).
TEST_F(ParserUniversal, KeywordRepeatedManyTimesInAList) {
  constexpr int kRepeats = 100000;
  std::string text = "DEMO VARIABLES=a";
  for (int i = 0; i < kRepeats; ++i) text += " ID";
  ASSERT_EQ(Parse(text + " ID=b."), 0) << parser_test::AllMessageText();
  const std::vector<Token>& variables = fSpec.getSubComObj("")->getParamObj("VARIABLES")->Values();
  // The list holds "a" plus every ID but the last, which is followed by "=b" and so starts the ID
  // keyword: 100,000 + 1 values.
  ASSERT_EQ(variables.size(), std::size_t{kRepeats} + 1);
  EXPECT_EQ(variables.back().fText, "ID");
  ASSERT_EQ(fSpec.getSubComObj("")->getParamObj("ID")->Values().size(), 1u);
}

// A bad command and the one error message it must produce.
struct ErrorCase {
  const char* fText;
  const char* fMessage;
};

TEST_F(ParserUniversal, ErrorsNameCommandSubcommandTokenAndPlace) {
  const ErrorCase cases[] = {
      {"OTHER x.", "DEMO: line 1, column 1: the command must begin with DEMO; found 'OTHER'"},
      {"DEMO\n /CHECKS PCT=0.",
       "DEMO: line 2, column 14: subcommand CHECKS: PCT must be greater than 0 and at most 100; found '0'"},
      {"DEMO /CHECKS PCT=100.5.",
       "DEMO: line 1, column 18: subcommand CHECKS: PCT must be greater than 0 and at most 100; found '100.5'"},
      {"DEMO /CHECKS CV=-0.5.", "DEMO: line 1, column 17: subcommand CHECKS: CV must be at least 0; found '-0.5'"},
      {"DEMO /CHECKS BELOW=10.", "DEMO: line 1, column 20: subcommand CHECKS: BELOW must be less than 10; found '10'"},
      {"DEMO /CHECKS MIN=0.", "DEMO: line 1, column 18: subcommand CHECKS: MIN must be greater than 0; found '0'"},
      {"DEMO /CHECKS MIN=2.5.", "DEMO: line 1, column 18: subcommand CHECKS: MIN needs an integer; found '2.5'"},
      {"DEMO /CHECKS PCT=x.", "DEMO: line 1, column 18: subcommand CHECKS: PCT needs a number; found 'x'"},
      {"DEMO /CHECKS PCT='5'.",
       "DEMO: line 1, column 18: subcommand CHECKS: PCT needs a number; found '5' (a quoted string)"},
      {"DEMO /CHECKS PCT=.",
       "DEMO: line 1, column 14: subcommand CHECKS: PCT needs a number; found the end of "
       "the command"},
      {"DEMO /CHECKS STATUS=MAYBE.",
       "DEMO: line 1, column 21: subcommand CHECKS: STATUS must be one of ON, OFF; found 'MAYBE'"},
      {"DEMO /CHECKS STATUS /SAVE.",
       "DEMO: line 1, column 21: subcommand CHECKS: STATUS needs one of the values ON, OFF; found '/'"},
      {"DEMO /CHECKS NONE=1.", "DEMO: line 1, column 18: subcommand CHECKS: NONE takes no value"},
      {"DEMO /CHECKS PCT=5 PCT=6.", "DEMO: line 1, column 20: subcommand CHECKS: PCT is given more than once"},
      {"DEMO /CHECKS WHAT.",
       "DEMO: line 1, column 14: subcommand CHECKS: 'WHAT' is not a keyword here; expected one of STATUS, PCT, "
       "CV, BELOW, MIN, NONE"},
      {"DEMO /OTHER.", "DEMO: line 1, column 7: 'OTHER' is not a subcommand of DEMO; expected one of CHECKS, SAVE"},
      {"DEMO /CHECKS /CHECKS.", "DEMO: line 1, column 15: subcommand CHECKS is given more than once"},
      {"DEMO /.", "DEMO: line 1, column 6: a subcommand name must follow '/'; found the end of the command"},
      {"DEMO / 5.", "DEMO: line 1, column 8: a subcommand name must follow '/'; found '5'"},
      {"DEMO a b.", "DEMO: line 1, column 6: 'a' is not a keyword here; expected one of VARIABLES, ID"},
      {"DEMO VARIABLES= ID=x.", "DEMO: line 1, column 17: VARIABLES needs a value; found 'ID'"},
      {"DEMO VARIABLES=a = b.", "DEMO: line 1, column 18: VARIABLES: unexpected '='"},
      {"DEMO /SAVE FLAG(5).",
       "DEMO: line 1, column 17: subcommand SAVE: FLAG: a variable name must follow '('; found '5'"},
      {"DEMO /SAVE FLAG(f g).",
       "DEMO: line 1, column 19: subcommand SAVE: FLAG: ')' must follow the variable name; found 'g'"},
      {"DEMO /SAVE FLAG=f.",
       "DEMO: line 1, column 17: subcommand SAVE: FLAG needs a variable name in parentheses; found 'f'"},
  };
  for (const ErrorCase& c : cases) {
    // The fixture's SetUp runs once per test, so each case resets the document itself, letting the
    // size check see only its own message.
    host::output::ResetDocument();
    EXPECT_NE(Parse(c.fText), 0) << c.fText;
    const std::vector<parser_test::Message> messages = parser_test::Messages();
    ASSERT_EQ(messages.size(), 1u) << c.fText << "\n" << parser_test::AllMessageText();
    EXPECT_EQ(messages[0].fLevel, "error");
    EXPECT_EQ(messages[0].fText, c.fMessage) << c.fText;
  }
}

// A command with no tokens fails to parse and writes exactly one error.
TEST_F(ParserUniversal, EmptyCommandIsAnError) {
  VORN_TokenSequence tokens(true);
  // A default CommandText holds no tokens, so the sequence built next is empty.
  host::syntax::SetCurrentCommand(host::syntax::CommandText(), "x");
  VORN_TokenSequence empty(true);
  UniversalParser parser(empty, fSpec, fGrammar);
  EXPECT_NE(parser.getCommandSpecifications(), 0);
  EXPECT_EQ(host::output::CountMessages(host::output::Severity::kError), 1);
}

}  // namespace
