// Splitting syntax text into commands and tokens.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/syntax/CommandText.h"
#include "host/syntax/VORN_TokenSequence.h"

using host::syntax::CommandText;
using host::syntax::SplitCommands;
using host::syntax::SyntaxError;

namespace {

// Token texts of one command, each written as its kind letter and text: N name, S string,
// # number (I when integer), O operator (with its code), / and =.
std::string Describe(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& token : tokens) {
    if (!out.empty()) out += ' ';
    switch (token.fType) {
      case Token::kName: out += "N:" + token.fText; break;
      case Token::kString: out += "S:" + token.fText; break;
      case Token::kNumber: out += (token.fIsInteger ? "I:" : "#:") + token.fText; break;
      // Operator tokens show their numeric code, so the expected strings below pin those codes: 13
      // and 14 for parentheses, 35 for ALL and 36 and 37 for brackets.
      case Token::kOperator: out += "O" + std::to_string(token.fOperator) + ":" + token.fText; break;
      case Token::kSlash: out += "/"; break;
      case Token::kEquals: out += "="; break;
    }
  }
  return out;
}

// EXPECT rather than ASSERT lets a failed split still return what was filled. The caller's check
// on the command count then reports the failing text.
std::vector<CommandText> Split(const std::string& text) {
  std::vector<CommandText> commands;
  SyntaxError error;
  EXPECT_TRUE(SplitCommands(text, "f.vds", commands, error)) << error.fMessage;
  return commands;
}

// An input text and its expected result: the Describe string for token cases, or the error message
// in LexicalErrorsNamePlace.
struct TokenCase {
  const char* fText;
  const char* fExpected;
};

TEST(ParserTokenizer, TokensOfOneCommand) {
  const TokenCase cases[] = {
      {"VALIDATEDATA VARIABLES=age TO income.", "N:VALIDATEDATA N:VARIABLES = N:age N:TO N:income"},
      // A name may hold periods; the bracketed rule number is separate tokens.
      {"x CROSSVARRULES=$VD.CRule[3] $vd.crule[12].",
       "N:x N:CROSSVARRULES = N:$VD.CRule O36:[ I:3 O37:] N:$vd.crule O36:[ I:12 O37:]"},
      {"x a.b @c #d $e f_1.", "N:x N:a.b N:@c N:#d N:$e N:f_1"},
      // A period inside a line is part of the name; at the end of the line it ends the command.
      {"x a. b.", "N:x N:a. N:b"},
      {"x 'it''s' \"say \"\"hi\"\"\" 'a \"b\"'.", "N:x S:it's S:say \"hi\" S:a \"b\""},
      {"x 70 0.001 -5 +2 .5 1e3 2.5E-2 100.", "N:x I:70 #:0.001 I:-5 I:+2 #:.5 #:1e3 #:2.5E-2 I:100"},
      // Whole numbers beyond the range of an int are plain numbers.
      {"x 2147483647 2147483648 -2147483649.", "N:x I:2147483647 #:2147483648 #:-2147483649"},
      {"x ALL all All (FIRSTN(5)).", "N:x O35:ALL O35:all O35:All O13:( N:FIRSTN O13:( I:5 O14:) O14:)"},
      {"x /SAVE EMPTYCASE(e1) /CASEREPORT CASELIMIT=NONE.",
       "N:x / N:SAVE N:EMPTYCASE O13:( N:e1 O14:) / N:CASEREPORT N:CASELIMIT = N:NONE"},
      {"x 1,2, 3.", "N:x I:1 I:2 I:3"},
      {"x /* a comment */ y /* spans\n lines */ z.", "N:x N:y N:z"},
      {"x\n* a comment line, with 'quotes\ny.", "N:x N:y"},
      {"x 'a/*b*/'.", "N:x S:a/*b*/"},
      {"x y", "N:x N:y"},  // the end of the text ends the command
      {"\xEF\xBB\xBFx y.", "N:x N:y"},
  };
  // Each case must form exactly one command; the streamed text names the failing case.
  for (const TokenCase& c : cases) {
    const std::vector<CommandText> commands = Split(c.fText);
    ASSERT_EQ(commands.size(), 1u) << c.fText;
    EXPECT_EQ(Describe(commands[0].fTokens), c.fExpected) << c.fText;
  }
}

// fUpper holds the upper-cased spelling used for matching while fText keeps the spelling as typed.
// "12.5" is a number but not an integer.
TEST(ParserTokenizer, UpperCaseTextAndNumbers) {
  const std::vector<CommandText> commands = Split("validatedata varChecks PctMissing=12.5.");
  ASSERT_EQ(commands.size(), 1u);
  const std::vector<Token>& tokens = commands[0].fTokens;
  // Five tokens: three names, "=" and 12.5. The final period ends the command and is not a token.
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[0].fUpper, "VALIDATEDATA");
  EXPECT_EQ(tokens[1].fText, "varChecks");
  EXPECT_EQ(tokens[1].fUpper, "VARCHECKS");
  EXPECT_DOUBLE_EQ(tokens[4].fNumber, 12.5);
  EXPECT_FALSE(tokens[4].fIsInteger);
}

TEST(ParserTokenizer, LinesAndColumns) {
  const std::vector<CommandText> commands = Split("* header\nVALIDATEDATA\n  /VARCHECKS PCTMISSING=0.\n");
  ASSERT_EQ(commands.size(), 1u);
  const std::vector<Token>& tokens = commands[0].fTokens;
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(commands[0].fLine, 2);
  const int expected[][2] = {{2, 1}, {3, 3}, {3, 4}, {3, 14}, {3, 24}, {3, 25}};
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    EXPECT_EQ(tokens[k].fLine, expected[k][0]) << k;
    EXPECT_EQ(tokens[k].fColumn, expected[k][1]) << k;
  }
}

TEST(ParserTokenizer, SplitsCommands) {
  const std::vector<CommandText> commands =
      Split("VALIDATEDATA VARIABLES=a.\n\nVALIDATEDATA\n VARIABLES=b c.  \nVALIDATEDATA ID=d");
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].fText, "VALIDATEDATA VARIABLES=a");
  EXPECT_EQ(commands[0].fLine, 1);
  EXPECT_EQ(commands[1].fText, "VALIDATEDATA\n VARIABLES=b c");
  EXPECT_EQ(commands[1].fLine, 3);
  EXPECT_EQ(Describe(commands[1].fTokens), "N:VALIDATEDATA N:VARIABLES = N:b N:c");
  EXPECT_EQ(commands[2].fText, "VALIDATEDATA ID=d");
}

// Blank text, or text with only spaces, comments and a lone period, splits successfully into no
// commands.
TEST(ParserTokenizer, EmptyTextHasNoCommand) {
  EXPECT_TRUE(Split("").empty());
  EXPECT_TRUE(Split("  \n* only a comment.\n/* and another */\n.\n").empty());
}

// Each lexical error is reported as "file:line:column: reason" at the offending character. On
// failure the command list is left empty, even though "x" came before the error.
TEST(ParserTokenizer, LexicalErrorsNamePlace) {
  const TokenCase cases[] = {
      {"x 'open\ny.", "f.vds:1:3: string starting with ' is not closed on its line"},
      {"x\n  /* never closed", "f.vds:2:3: comment starting with /* is not closed"},
      {"x & y.", "f.vds:1:3: unexpected character '&'"},
      {"x . y.", "f.vds:1:3: unexpected '.': a command ends with a period at the end of a line"},
  };
  for (const TokenCase& c : cases) {
    std::vector<CommandText> commands;
    SyntaxError error;
    EXPECT_FALSE(SplitCommands(c.fText, "f.vds", commands, error)) << c.fText;
    EXPECT_EQ(error.fMessage, c.fExpected);
    EXPECT_TRUE(commands.empty());
  }
}

// SetCurrentCommand chooses which command a VORN_TokenSequence built after it hands out, and the
// file name reported is the one given there, not the one given to SplitCommands.
TEST(ParserTokenizer, TokenSequenceHandsOutTheCurrentCommand) {
  const std::vector<CommandText> commands = Split("A b.\nC d e.");
  ASSERT_EQ(commands.size(), 2u);
  host::syntax::SetCurrentCommand(commands[1], "g.vds");
  VORN_TokenSequence sequence(true);
  EXPECT_EQ(Describe(sequence.Tokens()), "N:C N:d N:e");
  EXPECT_EQ(sequence.FileName(), "g.vds");
}

}  // namespace
