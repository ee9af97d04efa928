// The command parser's messages.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "host/syntax/ParserMessage.h"
#include "parser_test_support.h"

namespace {

// Each test starts from an empty output document, because parser_test::Messages reads every
// message written since the last reset and would otherwise also count messages left by earlier
// tests.
class ParserMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { host::output::ResetDocument(); }
};

// GetTranslatedText fills each ^n with the n-th argument in a single pass. For keys the catalogue
// does not know, it drops a trailing " ..." and otherwise returns the key as written.
TEST_F(ParserMessageTest, TranslatedTextFillsPlaceholdersOnce) {
  const ParserMessage message("VALIDATEDATA", "ValidateData");
  // A key the catalogue does not know comes back without its trailing dots.
  EXPECT_EQ(message.GetTranslatedText("Value ^1 of ^2, not ^3 ...", "x", "y", "z"), "Value x of y, not z");
  // An argument that itself holds a placeholder is not filled in again.
  EXPECT_EQ(message.GetTranslatedText("A ^1 B ^2 ...", "^2", "q"), "A ^2 B q");
  EXPECT_EQ(message.GetTranslatedText("No placeholders"), "No placeholders");
  // There is one argument, "ab", so both ^1 become "ab" and ^4, which has no argument, is left as
  // written, giving "abab ^4".
  EXPECT_EQ(message.GetTranslatedText("^1^1 ^4", "ab"), "abab ^4");
  // A catalogue sentence keeps the arguments in its own places (the catalogue's text for this key).
  EXPECT_EQ(message.GetTranslatedText("Custom rule ^1 does not exist ...", "$VD.CRule[4]"),
            "The custom rule $VD.CRule[4] does not exist in the dataset.");
}

// One row of the table: a call on a ParserMessage, plus the level and full text of the message it
// must write. The std::function lets calls with different argument lists sit in one array.
struct MessageCase {
  std::function<void(ParserMessage&)> fCall;
  const char* fLevel;
  const char* fText;
};

// Every message method must write exactly one message whose text starts with the command name.
// Errors go on to give the place set by SetPlace and the subcommand, while the two warnings show
// no place even though one is set.
TEST_F(ParserMessageTest, EveryMessageNamesCommandPlaceAndSubject) {
  const MessageCase cases[] = {
      {[](ParserMessage& m) { m.ParamExclAnyOther("NONE", "IDCHECKS"); }, "error",
       "VALIDATEDATA: line 4, column 9: subcommand IDCHECKS: NONE cannot be combined with any other keyword"},
      {[](ParserMessage& m) { m.KeyWordNoValue("NONE", "CASEREPORT"); }, "error",
       "VALIDATEDATA: line 4, column 9: subcommand CASEREPORT: NONE must stand alone: no value may follow it"},
      {[](ParserMessage& m) { m.WrongValueType("FIRSTN", "CASEREPORT"); }, "error",
       "VALIDATEDATA: line 4, column 9: subcommand CASEREPORT: the value given with FIRSTN is not of the form or "
       "type it needs"},
      {[](ParserMessage& m) { m.ParamValueBreakBdry(0, 0, 2, 0, 0, "FIRSTN", "CASEREPORT"); }, "error",
       "VALIDATEDATA: line 4, column 9: subcommand CASEREPORT: FIRSTN must be greater than 0; found '0'"},
      {[](ParserMessage& m) { m.ParamValueBreakBdry(-2.5, -1, 1, 7, 2, "X", "S"); }, "error",
       "VALIDATEDATA: line 4, column 9: subcommand S: X must be at least -1 and less than 7; found '-2.5'"},
      {[](ParserMessage& m) { m.InvalidParamOption("lastn", "CASELIMIT", "CASEREPORT"); }, "error",
       "VALIDATEDATA: line 4, column 9: subcommand CASEREPORT: 'lastn' is not a valid value for CASELIMIT"},
      {[](ParserMessage& m) { m.VariableTwoVarList("flag", "INCOMPLETEID", "SAVE", "EMPTYCASE", "SAVE"); }, "error",
       "VALIDATEDATA: line 4, column 9: subcommand SAVE: the variable name flag given for INCOMPLETEID is already "
       "given for EMPTYCASE (subcommand SAVE); a name may be used only once"},
      {[](ParserMessage& m) { m.NoTableRequested(); }, "warning",
       "VALIDATEDATA: no output is requested: variable checks, identifier checks, empty-case checks, rule "
       "summaries and the case report are all turned off"},
      {[](ParserMessage& m) { m.DisableWeight(); }, "warning",
       "VALIDATEDATA: this command does not weight cases; the weight setting is ignored while it runs"},
  };
  // The document is reset for every row, so the size check below sees only that row's message and
  // not the ones written by earlier rows.
  for (const MessageCase& c : cases) {
    host::output::ResetDocument();
    ParserMessage message("VALIDATEDATA", "ValidateData");
    message.SetPlace(4, 9);
    c.fCall(message);
    const auto messages = parser_test::Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].fLevel, c.fLevel);
    EXPECT_EQ(messages[0].fText, c.fText);
  }
}

// Issue keeps the untranslated key, its arguments and the place as separate fields of the message,
// beside the rendered text. The place object holds only the parts that were passed.
TEST_F(ParserMessageTest, IssueKeepsKeyArgsAndPlaceApart) {
  ParserMessage message;
  message.SetCommandName("CMD");
  EXPECT_EQ(message.GetCommandName(), "CMD");
  // Without a line, column, subcommand or keyword, the place holds only the command. The text is
  // "CMD: " plus the key with its trailing dots removed.
  message.Issue(host::output::Severity::kError, {"plain text...", {}});
  message.Issue(host::output::Severity::kWarning, {"^1 placed...", {"KEY"}}, 2, 5, "SUB", "WORD");
  const auto messages = parser_test::Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].fText, "CMD: plain text");
  EXPECT_EQ(messages[0].fLevel, "error");
  EXPECT_EQ(messages[0].fKey, "plain text...");
  EXPECT_EQ(messages[0].fPlace, nlohmann::json({{"command", "CMD"}}));
  EXPECT_EQ(messages[1].fText, "CMD: line 2, column 5: subcommand SUB: WORD: KEY placed");
  EXPECT_EQ(messages[1].fLevel, "warning");
  EXPECT_EQ(messages[1].fKey, "^1 placed...");
  EXPECT_EQ(messages[1].fArgs, std::vector<std::string>{"KEY"});
  EXPECT_EQ(
      messages[1].fPlace,
      nlohmann::json({{"command", "CMD"}, {"line", 2}, {"column", 5}, {"subcommand", "SUB"}, {"keyword", "WORD"}}));
}

}  // namespace
