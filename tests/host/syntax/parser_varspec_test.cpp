// Variable lists of commands: typed names into indices, exclusions and new variable names.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/data/Dataset.h"
#include "host/data/ProcedureDataSource.h"
#include "host/syntax/VarSpecObj.h"
#include "parser_test_support.h"

namespace {

// Each test gets a fresh message document and a six-column dataset that is made active. Columns
// are added in order, so the indices are a=0, b=1, c=2, d=3, s=4 and o=5, and every expected index
// list in the tests relies on that order.
class ParserVarSpec : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears earlier messages, so Messages() in a test shows only what that test's own calls
    // produced.
    host::output::ResetDocument();
    // Columns: a b c d (numeric, scale) s (string, nominal) o (numeric, ordinal).
    for (const char* name : {"a", "b", "c", "d"}) AddVariable(name, 0, host::kScale);
    // s and o are the only non-scale columns, and IsCatVar reports true for exactly these two.
    AddVariable("s", 4, host::kNominal);
    AddVariable("o", 0, host::kOrdinal);
    // The dataset is registered through a global pointer, and TearDown clears it again.
    host::SetActiveDataset(&fData);
    fpSource = std::make_unique<ProcedureDataSource>();
  }
  // Without this reset, the global pointer would still point at fData after the fixture that owns
  // it is destroyed.
  void TearDown() override { host::SetActiveDataset(nullptr); }

  // Appends a column, so its index is the count of columns added before it. NewVarNameByRoot adds
  // columns later, and those land at 6 and up.
  void AddVariable(const std::string& name, int width, int measure) {
    host::VariableInfo info;
    info.fName = name;
    info.fWidth = width;
    info.fMeasure = measure;
    fData.AddVariable(info);
  }

  // The tokens of `text` as a list value, after a leading command word.
  static std::vector<TokenInfoObj> Tokens(const std::string& text) {
    std::vector<host::syntax::CommandText> commands;
    host::syntax::SyntaxError error;
    // A dummy command word "X" is put first because the splitter reads a command before its list,
    // and the loop below skips it. This prefix shifts every column in the expected messages. For
    // "a zz" the text becomes "X a zz", so zz starts at column 5.
    EXPECT_TRUE(host::syntax::SplitCommands("X " + text, "t", commands, error)) << error.fMessage;
    std::vector<TokenInfoObj> tokens;
    // at(0) throws if the splitter made no command. The plain [0] indexing after it is then within
    // range.
    for (std::size_t k = 1; k < commands.at(0).fTokens.size(); ++k) tokens.emplace_back(commands[0].fTokens[k]);
    return tokens;
  }

  // A list with the keyword VARIABLES for the procedure VALIDATEDATA. These two words are the
  // prefixes that every expected message carries.
  VarSpecObj List() { return VarSpecObj("VARIABLES", "", "VALIDATEDATA", *fpSource, true); }

  // Declared before fpSource, so it is destroyed after fpSource.
  host::Dataset fData;
  std::unique_ptr<ProcedureDataSource> fpSource;
};

// One list text and the rule for repeated names, with either the indices it must give or the exact
// text of its single error.
struct ListCase {
  const char* fText;
  UPSpecTypes::RepeatVarOptions fOption;
  std::vector<int> fExpected;  // when valid
  const char* fError;          // null when valid
};

TEST_F(ParserVarSpec, ValidateVariables) {
  const auto kError = UPSpecTypes::kRepeatError;
  const auto kDrop = UPSpecTypes::kRepeatDrop;
  // kDrop keeps first occurrences in order, so "a TO c b" gives {0, 1, 2} because b already lies
  // in the range. Errors point at the offending token. In "X d TO b" the name b sits at column 8,
  // and in "X ALL b" the repeated b sits at column 7 because ALL already holds it.
  const ListCase cases[] = {
      {"a c", kError, {0, 2}, nullptr},
      {"B to D", kError, {1, 2, 3}, nullptr},  // names and TO without regard to case
      {"ALL", kError, {0, 1, 2, 3, 4, 5}, nullptr},
      {"c TO c o", kError, {2, 5}, nullptr},
      {"a b a", kDrop, {0, 1}, nullptr},
      {"a TO c b", kDrop, {0, 1, 2}, nullptr},
      {"a b a", kError, {}, "VALIDATEDATA: line 1, column 7: VARIABLES: the variable a is named more than once"},
      {"ALL b", kError, {}, "VALIDATEDATA: line 1, column 7: VARIABLES: the variable b is named more than once"},
      {"d TO b",
       kError,
       {},
       "VALIDATEDATA: line 1, column 8: VARIABLES: the range d TO b is backwards: b comes before d in the dataset"},
      {"a zz", kError, {}, "VALIDATEDATA: line 1, column 5: VARIABLES: the variable zz does not exist in the dataset"},
      {"a TO",
       kError,
       {},
       "VALIDATEDATA: line 1, column 5: VARIABLES: TO must be followed by the last variable of "
       "the range"},
      {"TO b", kError, {}, "VALIDATEDATA: line 1, column 3: VARIABLES: 'TO' is not a variable name"},
      {"a 5", kError, {}, "VALIDATEDATA: line 1, column 5: VARIABLES: '5' is not a variable name"},
      {"'a'", kError, {}, "VALIDATEDATA: line 1, column 3: VARIABLES: 'a' is not a variable name"},
      {"a TO (", kError, {}, "VALIDATEDATA: line 1, column 8: VARIABLES: '(' is not a variable name"},
  };
  for (const ListCase& c : cases) {
    // Each case resets the messages, so the check for exactly one error covers this case alone.
    host::output::ResetDocument();
    VarSpecObj list = List();
    const bool valid = list.ValidateVariables(Tokens(c.fText), c.fOption);
    EXPECT_EQ(valid, c.fError == nullptr) << c.fText;
    if (c.fError == nullptr) {
      EXPECT_EQ(list.GetValidVarList(), c.fExpected) << c.fText;
      EXPECT_TRUE(parser_test::Messages().empty()) << parser_test::AllMessageText();
    } else {
      // A failed list keeps no indices, not even those of the names read before the error.
      EXPECT_EQ(list.GetNValidVars(), 0) << c.fText;
      const auto messages = parser_test::Messages();
      ASSERT_EQ(messages.size(), 1u) << c.fText;
      EXPECT_EQ(messages[0].fLevel, "error");
      EXPECT_EQ(messages[0].fText, c.fError);
    }
  }
}

// With {3, 1, 3, -1, 6, 1, 0}, the entries -1 and 6 fall outside 0..5 and the second 3 and 1 are
// repeats. What remains is {3, 1, 0}, in first-seen order and not sorted.
TEST_F(ParserVarSpec, SetVariablesDropsRepeatsAndStrayIndices) {
  VarSpecObj list(*fpSource);
  list.SetVariables({3, 1, 3, -1, 6, 1, 0}, UPSpecTypes::kRepeatDrop);
  EXPECT_EQ(list.GetValidVarList(), (std::vector<int>{3, 1, 0}));
  EXPECT_TRUE(list.IsValidVariable(1));
  EXPECT_FALSE(list.IsValidVariable(2));
  EXPECT_FALSE(list.IsValidVariable(-1));
}

// The list ALL holds {0..5}. The split list holds b, and the ID list holds c and b. Removing both
// leaves {0, 3, 4, 5}, and each excluding list gives one warning that names its removed variables.
// A list with a description is cited by that description, and one without is cited as "named on"
// its keyword.
TEST_F(ParserVarSpec, ExcludeCommonVarsWarnsWithReason) {
  VarSpecObj split(*fpSource);
  split.SetVariables({1}, UPSpecTypes::kRepeatDrop);
  split.SetDescription("split-file variables");
  VarSpecObj ids("ID", "", "VALIDATEDATA", *fpSource, true);
  ids.SetVariables({2, 1}, UPSpecTypes::kRepeatDrop);

  VarSpecObj list = List();
  ASSERT_TRUE(list.ValidateVariables(Tokens("ALL"), UPSpecTypes::kRepeatError));
  list.ExcludeCommonVars({&split, &ids}, UPSpecTypes::kWarnRemoved);
  EXPECT_EQ(list.GetValidVarList(), (std::vector<int>{0, 3, 4, 5}));
  const auto messages = parser_test::Messages();
  ASSERT_EQ(messages.size(), 2u) << parser_test::AllMessageText();
  // b stands in both lists; it is named once, with the first reason.
  EXPECT_EQ(messages[0].fLevel, "warning");
  EXPECT_EQ(messages[0].fText,
            "VALIDATEDATA: VARIABLES: removed from the list because they are split-file variables: b");
  EXPECT_EQ(messages[1].fText, "VALIDATEDATA: VARIABLES: removed from the list because they are named on ID: c");

  // The messages are reset so the earlier warnings do not count. kSilent removes variables without
  // reporting them.
  host::output::ResetDocument();
  VarSpecObj quiet = List();
  ASSERT_TRUE(quiet.ValidateVariables(Tokens("a b"), UPSpecTypes::kRepeatError));
  quiet.ExcludeCommonVars({&split}, UPSpecTypes::kSilent);
  EXPECT_EQ(quiet.GetValidVarList(), (std::vector<int>{0}));
  EXPECT_TRUE(parser_test::Messages().empty());
}

// ValidateAllVars keeps the columns that none of the given lists holds. With some = {0, 2, 4} and
// an empty rest, the result is {1, 3, 5}. With `all` covering every column nothing is left, so the
// call returns false and leaves the list empty.
TEST_F(ParserVarSpec, ValidateAllVars) {
  VarSpecObj some(*fpSource);
  some.SetVariables({0, 2, 4}, UPSpecTypes::kRepeatDrop);
  VarSpecObj rest(*fpSource);
  VarSpecObj all(*fpSource);
  all.SetVariables({0, 1, 2, 3, 4, 5}, UPSpecTypes::kRepeatDrop);

  VarSpecObj list(*fpSource);
  EXPECT_TRUE(list.ValidateAllVars({&some, &rest}, UPSpecTypes::kSilent));
  EXPECT_EQ(list.GetValidVarList(), (std::vector<int>{1, 3, 5}));
  EXPECT_FALSE(list.ValidateAllVars({&some, &all}, UPSpecTypes::kSilent));
  EXPECT_EQ(list.GetNValidVars(), 0);
  EXPECT_TRUE(parser_test::Messages().empty());
}

struct NameCase {
  const char* fName;
  bool fUsable;
  const char* fError;
};

// A negative result means the name is usable, and a positive one means it is refused with one
// error. The existing-name check ignores case, so "B" clashes with b. Reserved words are matched
// in any case. Bytes beyond ASCII are accepted.
TEST_F(ParserVarSpec, CheckNewVariable) {
  const std::string long_name(65, 'x');
  const NameCase cases[] = {
      {"EmptyCase", true, nullptr},
      {"@flag#2$.x_y", true, nullptr},
      {"$sys", true, nullptr},
      {"caf\xC3\xA9", true, nullptr},
      {"B", false, "VALIDATEDATA: line 3, column 7: subcommand SAVE: a variable named B already exists in the dataset"},
      {"to", false,
       "VALIDATEDATA: line 3, column 7: subcommand SAVE: to is a reserved word and cannot name a variable"},
      {"ALL", false,
       "VALIDATEDATA: line 3, column 7: subcommand SAVE: ALL is a reserved word and cannot name a "
       "variable"},
      {"1abc", false,
       "VALIDATEDATA: line 3, column 7: subcommand SAVE: the variable name 1abc must begin with a "
       "letter or one of @ # $"},
      {"_x", false,
       "VALIDATEDATA: line 3, column 7: subcommand SAVE: the variable name _x must begin with a letter "
       "or one of @ # $"},
      {"ab.", false,
       "VALIDATEDATA: line 3, column 7: subcommand SAVE: the variable name ab. must not end with a "
       "period"},
      {"a-b", false,
       "VALIDATEDATA: line 3, column 7: subcommand SAVE: the variable name a-b holds the character "
       "'-'; a name may hold only letters, digits and _ . @ # $"},
      {"", false, "VALIDATEDATA: line 3, column 7: subcommand SAVE: a variable name is missing"},
  };
  for (const NameCase& c : cases) {
    host::output::ResetDocument();
    VarSpecObj save("", "SAVE", "VALIDATEDATA", *fpSource, true);
    save.SetMessagePlace(3, 7);
    const int result = save.CheckNewVariable(VornVarName(c.fName));
    EXPECT_EQ(result < 0, c.fUsable) << c.fName;
    const auto messages = parser_test::Messages();
    if (c.fUsable) {
      EXPECT_TRUE(messages.empty()) << parser_test::AllMessageText();
    } else {
      EXPECT_GT(result, 0);
      ASSERT_EQ(messages.size(), 1u) << c.fName;
      EXPECT_EQ(messages[0].fLevel, "error");
      EXPECT_EQ(messages[0].fText, c.fError);
    }
  }
  // 64 characters is the longest accepted name: 65 is refused and 64 passes.
  VarSpecObj save("", "SAVE", "VALIDATEDATA", *fpSource, true);
  EXPECT_GT(save.CheckNewVariable(VornVarName(long_name)), 0);
  EXPECT_LT(save.CheckNewVariable(VornVarName(std::string(64, 'x'))), 0);
}

// Flag, FLAG_1 and flag_2 become columns 6 to 8. The root "flag" clashes with Flag regardless of
// case, and _1 and _2 are taken, so the result is flag_3. A root with no clash comes back
// unchanged. "a" is an existing column and "all" is a reserved word, so both get _1. An empty root
// gives an empty name.
TEST_F(ParserVarSpec, NewVarNameByRoot) {
  for (const char* name : {"Flag", "FLAG_1", "flag_2"}) AddVariable(name, 0, host::kScale);
  VarSpecObj list(*fpSource);
  EXPECT_EQ(list.NewVarNameByRoot(VornVarName("Fresh")).str(), "Fresh");
  EXPECT_EQ(list.NewVarNameByRoot(VornVarName("flag")).str(), "flag_3");
  EXPECT_EQ(list.NewVarNameByRoot(VornVarName("a")).str(), "a_1");
  EXPECT_EQ(list.NewVarNameByRoot(VornVarName("all")).str(), "all_1");
  EXPECT_TRUE(list.NewVarNameByRoot(VornVarName("")).empty());
  // A long root is shortened to leave room for the suffix.
  const std::string long_root(64, 'q');
  AddVariable(long_root, 0, host::kScale);
  // The root of 64 q characters exists, so a suffix is needed. The two characters of "_1" force
  // the root down to 62, which keeps the whole name at the 64-character limit that
  // CheckNewVariable accepts.
  const std::string made = list.NewVarNameByRoot(VornVarName(long_root)).str();
  EXPECT_EQ(made, std::string(62, 'q') + "_1");
  EXPECT_LT(list.CheckNewVariable(VornVarName(made)), 0);
}

TEST_F(ParserVarSpec, IsCatVar) {
  const bool expected[] = {false, false, false, false, true, true};
  // Only s (nominal) and o (ordinal) count as categorical. Indices outside 0..5 give false.
  for (int index = 0; index < 6; ++index) EXPECT_EQ(IsCatVar(index, *fpSource), expected[index]) << index;
  EXPECT_FALSE(IsCatVar(-1, *fpSource));
  EXPECT_FALSE(IsCatVar(6, *fpSource));
}

}  // namespace
