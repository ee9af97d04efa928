// Rule property lists: the quoting rules, every property, the required ones and every message.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/data/VornVarName.h"
#include "host/syntax/ParserMessage.h"
#include "parser_dataset_support.h"
#include "tests/rulesyntax/rule_property_cases.h"
#include "validatedata/VDTRuleSpecs.h"

namespace {

using host::output::MessageText;

// A rule's message: its catalogue key and its arguments, as many as the key has placeholders.
template <typename... Args>
MessageText Msg(const std::string& key, const Args&... args) {
  // Each argument is converted to std::string in the order given, so literals and strings mix
  // freely; nothing here checks the argument count against the placeholders in the key.
  return {key, {std::string(args)...}};
}

// The rule's error is the expected key with the expected arguments, and reads as the catalogue
// fills that key; no error when none is expected.
void ExpectError(const VDTRuleSpecs& rule, bool valid, const MessageText& expected, const std::string& what) {
  // A load must report success exactly when the case expects no message. The rule's own text is
  // streamed on failure, so a wrong verdict shows what the rule actually said.
  EXPECT_EQ(valid, expected.empty()) << what << "\n" << rule.GetErrorText();
  // The key and the arguments are compared separately, so a failure shows which of the two
  // differs.
  EXPECT_EQ(rule.GetError().fKey, expected.fKey) << what;
  EXPECT_EQ(rule.GetError().fArgs, expected.fArgs) << what;
  // The expected text is built independently through ParserMessage with the same catalogue names,
  // filling up to three placeholders and passing "" for any the message lacks. The rule-reference
  // messages use all three (property, reference, variable), so this covers every message in the
  // file.
  EXPECT_EQ(rule.GetErrorText(),
            ParserMessage("VALIDATEDATA", "ValidateData")
                .GetTranslatedText(expected.fKey, expected.fArgs.size() > 0 ? expected.fArgs[0] : "",
                                   expected.fArgs.size() > 1 ? expected.fArgs[1] : "",
                                   expected.fArgs.size() > 2 ? expected.fArgs[2] : ""))
      << what;
}

// Fixture: a small dataset of analysis and outcome variables plus a five-element $VD.SRule file
// attribute. Each test reads rules through a ProcedureDataSource made over it.
class RuleProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    // The indices kept here are the ones later tests compare results against (analysis variables
    // and the o1 outcome).
    fAge = fData.Num("age");
    fName = fData.Str("name");
    fDob = fData.Date("dob");
    // Kept so that CustomRuleMessages can check that OutcomeVar=O1 resolves to this index.
    fO1 = fData.Outcome("o1");
    // o2 is looked up only by name, as OutcomeVar=O2 in the reference tests, so its index is not
    // kept.
    fData.Outcome("o2");
    // A string variable flagged Yes: the custom-rule cases still reject it as an outcome variable.
    const int o_str = fData.Str("o_str");
    fData.VarAttr(o_str, "$VD.RuleOutcomeVar", {"Yes"});
    // Carries no outcome attribute at all, and is rejected both as a custom rule's and as a
    // reference's outcome.
    fData.Num("o_unflagged");
    // Flagged No, and rejected as an outcome variable.
    const int o_no = fData.Num("o_no");
    fData.VarAttr(o_no, "$VD.RuleOutcomeVar", {"No"});
    // Used as both analysis variable and outcome of a reference, a pairing the tests expect to be
    // refused.
    fSelf = fData.Outcome("self");
    // The attribute's values are "yes" and "No"; the custom-rule case naming o_lower expects the
    // variable to be accepted.
    const int o_lower = fData.Num("o_lower");
    fData.VarAttr(o_lower, "$VD.RuleOutcomeVar", {"yes", "No"});
    // Elements by number, as the reference tests rely on them: [1] a full numeric rule labelled
    // "Age check", [2] empty, [3] no Label, [4] a Date rule, [5] a String list rule. [6] is past
    // the end.
    fData.FileAttr("$VD.SRule", {parser_test::StandardRule("Age check"), "",
                                 "Type=Numeric,Domain=Range,FlagUserMissing=No,FlagSystemMissing=Yes,FlagBlank=No",
                                 "Label=Dates,Type=Date,Format=DATE11,Domain=Range,FlagUserMissing=No,"
                                 "FlagSystemMissing=Yes,FlagBlank=No",
                                 "Label=Names,Type=String,Domain=List,List=Ann Bob,CaseSensitive=Yes,"
                                 "FlagUserMissing=No,FlagSystemMissing=No,FlagBlank=Yes"});
    // Made after every variable and attribute is in place; tests hand its raw pointer to each
    // VDTRuleSpecs while the fixture keeps ownership.
    fSource = std::make_unique<ProcedureDataSource>();
  }

  // The AbsentOutcomes test reaches into this dataset to register a host reason for an outcome
  // that is absent.
  parser_test::TestDataset fData;
  std::unique_ptr<ProcedureDataSource> fSource;
  // These stay -1 until SetUp adds the variables.
  int fAge = -1, fName = -1, fDob = -1, fO1 = -1, fSelf = -1;
};

// One load of a rule's text and the single message it must end with.
struct RuleCase {
  std::string fValue;
  MessageText fError;  // empty when the rule is valid
};

// The name of a standard rule loaded with number 1; the bracketed index follows the number passed
// to LoadRule.
const std::string kStd = "$VD.SRule[1]";
// The three required flags, appended so that a case spells out only the properties it is about.
const std::string kFlags = "FlagUserMissing=No,FlagSystemMissing=Yes,FlagBlank=No";

TEST_F(RuleProperty, StandardRuleMessages) {
  // The required-property cases drop one property at a time from the end. "Label=A" reports Type,
  // not Domain, so the properties are checked in a fixed order and only the first missing one is
  // named.
  const RuleCase cases[] = {
      {"Label=Age,Type=Numeric,Domain=Range," + kFlags, {}},
      {"Label=Age,Type=Numeric,Domain=Range,Minimum=0,Maximum=120,FlagUserMissing=No,FlagSystemMissing=No,"
       "FlagBlank=No",
       {}},
      {"Label=Age,Type=Numeric,Domain=Range,Maximum=120,FlagUserMissing=No,FlagSystemMissing=No,FlagBlank=No", {}},
      {"Label=Age,Type=Numeric,Domain=Range,FlagNoninteger=Yes,FlagUserMissing=No,FlagSystemMissing=No,"
       "FlagBlank=No",
       {}},
      // A range rule must check something.
      {"Label=Age,Type=Numeric,Domain=Range,FlagUserMissing=No,FlagSystemMissing=No,FlagBlank=No",
       Msg("Invalid value ^1 for property ^2, standard rule ^3 ...", "Range", "Domain", kStd)},
      {"Label=Age,Type=Numeric,Domain=Range,Minimum=,Maximum= ,FlagUnlabeled=No,FlagUserMissing=No,"
       "FlagSystemMissing=No,FlagBlank=No",
       Msg("Invalid value ^1 for property ^2, standard rule ^3 ...", "Range", "Domain", kStd)},
      // Required properties, in their order.
      {"Type=Numeric,Domain=Range," + kFlags, Msg("No value for property ^1, standard rule ^2 ...", "Label", kStd)},
      {"Label=A", Msg("No value for property ^1, standard rule ^2 ...", "Type", kStd)},
      {"Label=A,Type=Numeric", Msg("No value for property ^1, standard rule ^2 ...", "Domain", kStd)},
      {"Label=A,Type=Numeric,Domain=Range",
       Msg("No value for property ^1, standard rule ^2 ...", "FlagUserMissing", kStd)},
      {"Label=A,Type=Numeric,Domain=Range,FlagUserMissing=No",
       Msg("No value for property ^1, standard rule ^2 ...", "FlagSystemMissing", kStd)},
      {"Label=A,Type=Numeric,Domain=Range,FlagUserMissing=No,FlagSystemMissing=Yes",
       Msg("No value for property ^1, standard rule ^2 ...", "FlagBlank", kStd)},
      {"Label=A,Type=Date,Domain=Range," + kFlags,
       Msg("No value for property ^1, standard rule ^2 ...", "Format", kStd)},
      {"Label=A,Type=Date,Format=DATE11,Domain=Range," + kFlags, {}},
      {"Label=A,Type=Numeric,Domain=List,CaseSensitive=No," + kFlags,
       Msg("No value for property ^1, standard rule ^2 ...", "List", kStd)},
      {"Label=A,Type=Numeric,Domain=List,List=1 2," + kFlags,
       Msg("No value for property ^1, standard rule ^2 ...", "CaseSensitive", kStd)},
      // Empty values are named as written.
      {"label=,Type=Numeric", Msg("No value for property ^1, standard rule ^2 ...", "label", kStd)},
      {"Label=A,FORMAT=", Msg("No value for property ^1, standard rule ^2 ...", "FORMAT", kStd)},
      {"Label=A,Pattern=''", Msg("No value for property ^1, standard rule ^2 ...", "Pattern", kStd)},
      {"Label=A,PatternLabel=", Msg("No value for property ^1, standard rule ^2 ...", "PatternLabel", kStd)},
      {"Label=A,Type=", Msg("No value for property ^1, standard rule ^2 ...", "Type", kStd)},
      {"Label=A,Type=Numeric,Domain=List,List='',CaseSensitive=No," + kFlags,
       Msg("No value for property ^1, standard rule ^2 ...", "List", kStd)},
      {"Label=A,Type=Numeric,Domain=List,List=   ,CaseSensitive=No," + kFlags,
       Msg("No value for property ^1, standard rule ^2 ...", "List", kStd)},
      // Values outside their sets.
      {"Label=A,Type=Integer", Msg("Invalid value ^1 for property ^2, standard rule ^3 ...", "Integer", "Type", kStd)},
      {"Label=A,Type=Numeric,Domain=Set",
       Msg("Invalid value ^1 for property ^2, standard rule ^3 ...", "Set", "Domain", kStd)},
      {"Label=A,flagBlank=maybe",
       Msg("Invalid value ^1 for property ^2, standard rule ^3 ...", "maybe", "flagBlank", kStd)},
      {"Label=A,CaseSensitive='Y'",
       Msg("Invalid value ^1 for property ^2, standard rule ^3 ...", "Y", "CaseSensitive", kStd)},
      // Quotes.
      {"Label='open,Type=Numeric", Msg("Unbalanced quotes for standard rule ^1 ...", kStd)},
      {"Label='a'b',Type=Numeric", Msg("Unbalanced quotes for standard rule ^1 ...", kStd)},
      {"Label=a'b'", Msg("Unbalanced quotes for standard rule ^1 ...", kStd)},
      {"Label='a'x'b'", Msg("Unbalanced quotes for standard rule ^1 ...", kStd)},
      {"La'bel'=x", Msg("Unbalanced quotes for standard rule ^1 ...", kStd)},
      {"Label=A,Type=Numeric,Domain=List,List=a'b c'd,CaseSensitive=No," + kFlags,
       Msg("Unbalanced quotes for standard rule ^1 ...", kStd)},
      // Names.
      {"=x,Label=A", Msg("Empty name for property, standard rule ^1 ...", kStd)},
      {"  = x", Msg("Empty name for property, standard rule ^1 ...", kStd)},
  };
  // A fresh rule per case, so no error or value from an earlier load can carry over.
  for (const RuleCase& c : cases) {
    // true with analysis variable -1 is a standard rule read straight from the file attribute,
    // which is why the attribute type is kStandAttribData; compare the reference form with a
    // variable index further down.
    VDTRuleSpecs rule(fSource.get(), true, -1);
    EXPECT_EQ(rule.GetAttribType(), VDTSpecTypes::kStandAttribData);
    // Number 1 is what makes every message here name kStd.
    const bool valid = rule.LoadRule(c.fValue, 1);
    ExpectError(rule, valid, c.fError, c.fValue);
    // The name and the raw text are kept whether or not the load succeeds.
    EXPECT_EQ(rule.GetRuleName(), kStd);
    EXPECT_EQ(rule.GetRuleContent(), c.fValue);
  }
}

// One load that reads every standard-rule property, checked field by field.
TEST_F(RuleProperty, StandardRuleFields) {
  VDTRuleSpecs rule(fSource.get(), true, -1);
  // The text exercises the reader's tolerance: spaces around names and values, an empty entry
  // (",,"), a trailing comma, lower-case names and values, and an unknown property (Color) must
  // all be accepted. Inside apostrophe quotes, the doubled apostrophe in it''s reads as one.
  ASSERT_TRUE(
      rule.LoadRule("  label = 'Age, in years' , description='\"quoted\" and it''s' , type = numeric ,"
                    "Domain=range,,FlagUserMissing=yes,FlagSystemMissing=NO,FlagBlank=No,Minimum=0,"
                    "Maximum=120,FlagNoninteger=Yes,Pattern=[0-9]+,PatternLabel=digits,Color=red,",
                    4))
      << rule.GetErrorText();
  // The number passed to LoadRule, 4, is kept and also shapes the name "$VD.SRule[4]".
  EXPECT_EQ(rule.GetRuleNumber(), 4);
  EXPECT_EQ(rule.GetRuleName(), "$VD.SRule[4]");
  EXPECT_EQ(rule.GetLabel(), "Age, in years");
  // Once an apostrophe is the quote character, a double quote is an ordinary character.
  EXPECT_EQ(rule.GetDescription(), "\"quoted\" and it's");
  // The lower-case "numeric" and "range" give the same codes as the capitalised forms; ListValues
  // shows Domain=List giving 2.
  EXPECT_EQ(rule.GetValueType(), 1);
  EXPECT_EQ(rule.GetDomainType(), 1);
  EXPECT_TRUE(rule.GetFlagUserMissing());
  EXPECT_FALSE(rule.GetFlagSystemMissing());
  EXPECT_FALSE(rule.GetFlagBlank());
  // Minimum and Maximum are kept as the text written, not as numbers.
  EXPECT_EQ(rule.GetMinimum(), "0");
  EXPECT_EQ(rule.GetMaximum(), "120");
  EXPECT_TRUE(rule.GetFlagNoninteger());
  // The Has accessors say whether the property was written at all; FlagUnlabeled was not.
  EXPECT_TRUE(rule.HasFlagNoninteger());
  EXPECT_FALSE(rule.HasFlagUnlabeled());
  EXPECT_EQ(rule.GetPattern(), "[0-9]+");
  EXPECT_EQ(rule.GetPatternLabel(), "digits");
  // A standard rule read without a reference has no outcome variable, hence -1.
  EXPECT_EQ(rule.GetOutcomeVarIndex(), -1);
}

// Each label is loaded with the other required properties after it, so only the label's quoting
// decides the result.
TEST_F(RuleProperty, QuotingOfLabels) {
  struct Case {
    std::string fValue;
    std::string fLabel;
  };
  // A doubled quote inside quotes stands for one, so '''' gives a single apostrophe. Only the
  // first '=' splits a name from its value ("a=b"). Spaces inside quotes are kept while spaces
  // outside are trimmed. A repeated property keeps its last value.
  const Case cases[] = {
      {"Label='a, b'", "a, b"},
      {"Label='it''s'", "it's"},
      {"Label=''''", "'"},
      {"Label=\"say \"\"hi\"\", or not\"", "say \"hi\", or not"},
      // The first quote character of the whole value decides: here the double quote.
      {"Label=\"it's\",Description=o'clock", "it's"},
      {"Label=plain text", "plain text"},
      {"Label = '  padded  ' ", "  padded  "},
      {"Label=a=b", "a=b"},
      {"Label=A,Label=B", "B"},
  };
  for (const Case& c : cases) {
    VDTRuleSpecs rule(fSource.get(), true, -1);
    // Any quoting these cases use must still let the load succeed.
    ASSERT_TRUE(rule.LoadRule(c.fValue + ",Type=Numeric,Domain=Range," + kFlags, 1))
        << c.fValue << ": " << rule.GetErrorText();
    EXPECT_EQ(rule.GetLabel(), c.fLabel) << c.fValue;
  }
}

// List values are split on spaces into items, with quotes grouping words into one item.
TEST_F(RuleProperty, ListValues) {
  struct Case {
    std::string fList;
    std::vector<std::string> fItems;
  };
  // Runs of spaces give no empty items, and an empty quoted item ('') is dropped. A comma inside
  // quotes ('1,2') does not end the property.
  const Case cases[] = {
      {"List=1 2 'a b'", {"1", "2", "a b"}},
      {"List= 1   2  ", {"1", "2"}},
      {"list='x''y' z", {"x'y", "z"}},
      {"List='' a", {"a"}},
      // With the double quote as the quote character, apostrophes are part of the items.
      {"List=\"a b\" 'c d'", {"a b", "'c", "d'"}},
      {"List='1,2' 3", {"1,2", "3"}},
  };
  for (const Case& c : cases) {
    VDTRuleSpecs rule(fSource.get(), true, -1);
    ASSERT_TRUE(rule.LoadRule("Label=L,Type=String,Domain=List," + c.fList + ",CaseSensitive=No," + kFlags, 1))
        << c.fList << ": " << rule.GetErrorText();
    EXPECT_EQ(rule.GetList(), c.fItems) << c.fList;
    // Domain=List gives 2, against 1 for Range.
    EXPECT_EQ(rule.GetDomainType(), 2);
    // CaseSensitive=No, written after the list, is read as false.
    EXPECT_FALSE(rule.GetCaseSensitive());
  }
}

// The name of a custom rule loaded with number 2, matching the number passed below.
const std::string kCust = "$VD.CRule[2]";

TEST_F(RuleProperty, CustomRuleMessages) {
  // OutcomeVar=O1 finds o1 regardless of letter case, and properties a custom rule does not use,
  // such as Type, are ignored rather than refused. An outcome name that matches no variable, or
  // matches one that is not flagged Yes, gives the invalid-outcome message.
  const RuleCase cases[] = {
      {"Label=C,Expression=a > b,OutcomeVar=o1", {}},
      {"Label=C,Expression='a > b, or c',OutcomeVar=O1,Type=ignored", {}},
      {"Label=C,Expression=x,OutcomeVar=o_lower", {}},         // "yes" in any letter case marks an outcome
      {"Label=C,Expression=x,OutcomeVar=o1,List=a'b' c", {}},  // no `List` here to read
      {"Expression=x,OutcomeVar=o1", Msg("No value for property ^1, custom rule ^2 ...", "Label", kCust)},
      {"Label=C,OutcomeVar=o1", Msg("No value for property ^1, custom rule ^2 ...", "Expression", kCust)},
      {"Label=C,Expression=x", Msg("No value for property ^1, custom rule ^2 ...", "OutcomeVar", kCust)},
      {"Label=C,Expression=,OutcomeVar=o1", Msg("No value for property ^1, custom rule ^2 ...", "Expression", kCust)},
      {"Label=C,Expression=x,OutcomeVar=''", Msg("No value for property ^1, custom rule ^2 ...", "OutcomeVar", kCust)},
      {"Label=C,Expression=x,OutcomeVar=nosuch",
       Msg("Invalid outcome variable ^1, custom rule ^2 ...", "nosuch", kCust)},
      {"Label=C,Expression=x,OutcomeVar=o_str", Msg("Invalid outcome variable ^1, custom rule ^2 ...", "o_str", kCust)},
      {"Label=C,Expression=x,OutcomeVar=o_unflagged",
       Msg("Invalid outcome variable ^1, custom rule ^2 ...", "o_unflagged", kCust)},
      {"Label=C,Expression=x,OutcomeVar=o_no", Msg("Invalid outcome variable ^1, custom rule ^2 ...", "o_no", kCust)},
      {"Label=\"C,Expression=x", Msg("Unbalanced quotes for custom rule ^1 ...", kCust)},
      {"=C", Msg("Empty name for property, custom rule ^1 ...", kCust)},
  };
  for (const RuleCase& c : cases) {
    // false means a custom rule; with -1 for the variable the attribute type is kCustAttrib.
    VDTRuleSpecs rule(fSource.get(), false, -1);
    EXPECT_EQ(rule.GetAttribType(), VDTSpecTypes::kCustAttrib);
    const bool valid = rule.LoadRule(c.fValue, 2);
    ExpectError(rule, valid, c.fError, c.fValue);
    EXPECT_EQ(rule.GetRuleName(), kCust);
  }
  // A separate successful load, to read the resolved fields.
  VDTRuleSpecs rule(fSource.get(), false, -1);
  ASSERT_TRUE(rule.LoadRule("Label=C,Expression='a > b, or c',OutcomeVar=O1", 2));
  EXPECT_EQ(rule.GetExpression(), "a > b, or c");
  // The outcome name resolves to the dataset's index for it.
  EXPECT_EQ(rule.GetOutcomeVarIndex(), fO1);
  EXPECT_EQ(rule.GetOutcomeVarName().str(), "o1");  // as the dataset spells it
  EXPECT_EQ(rule.GetLabel(), "C");
}

// Rule references, as attached to an analysis variable, which link to a standard rule and name an
// outcome.
TEST_F(RuleProperty, RuleReferenceMessages) {
  struct RefCase {
    std::string fVariable;
    std::string fValue;
    MessageText fError;
  };
  // References are loaded with number 2, which names them; the linked rule keeps its own number.
  const std::string kRef = "$VD.SRuleRef[2]";
  // Names, keys and the link's prefix are all accepted in lower case, and quoted values work too.
  // The last three cases show the analysis variable's type checked against the linked rule's Type:
  // the string variable name against the Numeric [1], the numeric age against the Date [4], and
  // dob against the String [5] are each refused.
  const RefCase cases[] = {
      {"age", "Rule=$VD.SRule[1],OutcomeVar=o1", {}},
      {"age", "rule=$vd.srule[1],outcomevar=O2,Label=ignored", {}},
      {"age", "Rule=$VD.SRule[1],OutcomeVar=o1,List=a'b' c", {}},  // no `List` here to read
      {"age", "Rule='$VD.SRule[1]',OutcomeVar='o1'", {}},
      {"dob", "Rule=$VD.SRule[4],OutcomeVar=o1", {}},
      {"name", "Rule=$VD.SRule[5],OutcomeVar=o1", {}},
      {"age", "OutcomeVar=o1",
       Msg("No value for property ^1, rule reference ^2, variable ^3 ...", "Rule", kRef, "age")},
      {"age", "Rule=$VD.SRule[1]",
       Msg("No value for property ^1, rule reference ^2, variable ^3 ...", "OutcomeVar", kRef, "age")},
      {"age", "Rule=,OutcomeVar=o1",
       Msg("No value for property ^1, rule reference ^2, variable ^3 ...", "Rule", kRef, "age")},
      {"age", "Rule=$VD.SRule[1],OutcomeVar=",
       Msg("No value for property ^1, rule reference ^2, variable ^3 ...", "OutcomeVar", kRef, "age")},
      {"age", "Rule=$VD.SRule[0],OutcomeVar=o1",
       Msg("Invalid link ^1, rule reference ^2, variable ^3 ...", "$VD.SRule[0]", kRef, "age")},
      {"age", "Rule=$VD.SRule[x],OutcomeVar=o1",
       Msg("Invalid link ^1, rule reference ^2, variable ^3 ...", "$VD.SRule[x]", kRef, "age")},
      {"age", "Rule=$VD.SRule[2],OutcomeVar=o1",  // an empty element
       Msg("Invalid link ^1, rule reference ^2, variable ^3 ...", "$VD.SRule[2]", kRef, "age")},
      {"age", "Rule=$VD.SRule[6],OutcomeVar=o1",  // beyond the last element
       Msg("Invalid link ^1, rule reference ^2, variable ^3 ...", "$VD.SRule[6]", kRef, "age")},
      {"age", "Rule=$VD.CRule[1],OutcomeVar=o1",
       Msg("Invalid link ^1, rule reference ^2, variable ^3 ...", "$VD.CRule[1]", kRef, "age")},
      {"age", "Rule=$VD.SRule[1],OutcomeVar=nosuch",
       Msg("Invalid outcome variable ^1, rule reference ^2, variable ^3 ...", "nosuch", kRef, "age")},
      {"self", "Rule=$VD.SRule[1],OutcomeVar=self",  // the analysis variable itself
       Msg("Invalid outcome variable ^1, rule reference ^2, variable ^3 ...", "self", kRef, "self")},
      {"age", "Rule=$VD.SRule[1],OutcomeVar=o_unflagged",
       Msg("Invalid outcome variable ^1, rule reference ^2, variable ^3 ...", "o_unflagged", kRef, "age")},
      {"age", "Rule='$VD.SRule[1],OutcomeVar=o1",
       Msg("Unbalanced quotes for rule reference ^1, variable ^2 ...", kRef, "age")},
      {"age", "=1,Rule=$VD.SRule[1]", Msg("Empty name for property, rule reference ^1, variable ^2 ...", kRef, "age")},
      // The linked rule's own errors name the standard rule.
      {"age", "Rule=$VD.SRule[3],OutcomeVar=o1",
       Msg("No value for property ^1, standard rule ^2 ...", "Label", "$VD.SRule[3]")},
      {"name", "Rule=$VD.SRule[1],OutcomeVar=o1",
       Msg("Invalid type ^1 for analysis variable ^2, standard rule ^3 ...", "Numeric", "name", "$VD.SRule[1]")},
      {"age", "Rule=$VD.SRule[4],OutcomeVar=o1",
       Msg("Invalid type ^1 for analysis variable ^2, standard rule ^3 ...", "Date", "age", "$VD.SRule[4]")},
      {"dob", "Rule=$VD.SRule[5],OutcomeVar=o1",
       Msg("Invalid type ^1 for analysis variable ^2, standard rule ^3 ...", "String", "dob", "$VD.SRule[5]")},
  };
  for (const RefCase& c : cases) {
    // The analysis variable's index comes from the data source by name.
    const int variable = fSource->FindVarIndex(VornVarName(c.fVariable));
    // true with a variable index is the reference form, reported as kStandAttribVar.
    VDTRuleSpecs rule(fSource.get(), true, variable);
    EXPECT_EQ(rule.GetAttribType(), VDTSpecTypes::kStandAttribVar);
    // Number 2 belongs to the reference; errors from the linked rule itself name that rule
    // instead, as the last cases show.
    const bool valid = rule.LoadRule(c.fValue, 2);
    ExpectError(rule, valid, c.fError, c.fValue);
    EXPECT_EQ(rule.GetRuleRefName(), kRef);
  }

  // A successful reference, to read what it takes from the linked rule.
  VDTRuleSpecs rule(fSource.get(), true, fAge);
  // 3 is the reference's own number, while the rule number 1 comes from the link text.
  ASSERT_TRUE(rule.LoadRule("Rule=$VD.SRule[1],OutcomeVar=O2", 3));
  EXPECT_EQ(rule.GetRuleRefNumber(), 3);
  EXPECT_EQ(rule.GetRuleRefName(), "$VD.SRuleRef[3]");
  EXPECT_EQ(rule.GetRuleNumber(), 1);
  EXPECT_EQ(rule.GetRuleName(), "$VD.SRule[1]");
  // The content and label are those of element [1], not the reference text.
  EXPECT_EQ(rule.GetRuleContent(), parser_test::StandardRule("Age check"));
  EXPECT_EQ(rule.GetLabel(), "Age check");
  // O2 as written resolves to the dataset's spelling, o2.
  EXPECT_EQ(rule.GetOutcomeVarName().str(), "o2");
  EXPECT_EQ(rule.GetAnalysVarIndex(), fAge);
  EXPECT_EQ(rule.GetAnalysVarName().str(), "age");
  // In this dataset the numeric age gives 0.
  EXPECT_EQ(rule.GetAnalysVarType(), 0);
  // A rule made for the string variable but never loaded, which still reports its analysis
  // variable's type.
  VDTRuleSpecs on_string(fSource.get(), true, fName);
  // In this dataset the string name gives 8.
  EXPECT_EQ(on_string.GetAnalysVarType(), 8);
}

// An outcome variable the dataset lacks is a consequence: a mistake elsewhere in the rule is
// reported first, and so is the host's reason for not making the variable.
TEST_F(RuleProperty, AbsentOutcomeVariableComesAfterTheCause) {
  // The host's reason for not having made an outcome variable named EXPLAINED. The cases write
  // "explained" and "Explained", and both reach this entry.
  fData.fData.fAbsentOutcomes["EXPLAINED"] = {
      Msg("Rule ^1 is not valid: ^2 ...", "$VD.CRule[2]", "Expression, column 3: unknown variable 'b'")};
  struct Case {
    bool fStandard;
    std::string fVariable;  // the analysis variable of a reference
    std::string fValue;
    MessageText fError;
  };
  const std::string kRef = "$VD.SRuleRef[2]";
  // Each case names a missing outcome before other properties, yet the other mistake is reported.
  // So the absent outcome is only reported once the rest of the rule checks out.
  const Case cases[] = {
      // The outcome named before a property that is missing or wrong.
      {false, "", "OutcomeVar=nosuch,Label=C",
       Msg("No value for property ^1, custom rule ^2 ...", "Expression", kCust)},
      {true, "name", "OutcomeVar=nosuch,Rule=$VD.SRule[1]",
       Msg("Invalid type ^1 for analysis variable ^2, standard rule ^3 ...", "Numeric", "name", "$VD.SRule[1]")},
      {true, "age", "OutcomeVar=nosuch,Rule=$VD.SRule[3]",
       Msg("No value for property ^1, standard rule ^2 ...", "Label", "$VD.SRule[3]")},
      // Nothing else wrong: the missing variable, or the host's reason for it.
      {true, "age", "OutcomeVar=nosuch,Rule=$VD.SRule[1]",
       Msg("Invalid outcome variable ^1, rule reference ^2, variable ^3 ...", "nosuch", kRef, "age")},
      {false, "", "Label=C,Expression=a > q,OutcomeVar=explained",
       Msg("Rule ^1 is not valid: ^2 ...", "$VD.CRule[2]", "Expression, column 3: unknown variable 'b'")},
      {true, "age", "Rule=$VD.SRule[1],OutcomeVar=Explained",
       Msg("Rule ^1 is not valid: ^2 ...", "$VD.CRule[2]", "Expression, column 3: unknown variable 'b'")},
      // A variable that exists but is no outcome variable is the rule's own mistake at once.
      {false, "", "OutcomeVar=o_str,Label=C", Msg("Invalid outcome variable ^1, custom rule ^2 ...", "o_str", kCust)},
  };
  for (const Case& c : cases) {
    // Only references get an analysis variable; custom cases pass -1.
    VDTRuleSpecs rule(fSource.get(), c.fStandard, c.fStandard ? fSource->FindVarIndex(VornVarName(c.fVariable)) : -1);
    // LoadRule runs once per case, and its result is the validity that ExpectError checks.
    ExpectError(rule, rule.LoadRule(c.fValue, 2), c.fError, c.fValue);
  }
  // After the cases, the host's entry is expected to be marked as told.
  EXPECT_TRUE(fData.fData.fAbsentOutcomes["EXPLAINED"].fTold);
}

// Quotes of the other kind than the list's first: the error, and the working form of the value.
TEST_F(RuleProperty, QuoteHints) {
  struct Case {
    bool fStandard;
    std::string fValue;
    MessageText fError;
    MessageText fHint;  // empty: no hint
  };
  // The first quote character of the whole list decides which quotes count. In the first case that
  // is the apostrophe, so the double-quoted Expression is unbalanced; the hint rewrites it with
  // apostrophes, doubling the inner ones ('snow' becomes ''snow''). The second case is the mirror
  // image, doubling the inner double quotes.
  const Case cases[] = {
      {false, "Label='Snow', Expression=\"weather = 'snow' and t > 7\", OutcomeVar=o1",
       Msg("Unbalanced quotes for custom rule ^1 ...", kCust),
       Msg("Quote hint for rule ^1: write ^2, quoting with ^3 ...", kCust, "Expression='weather = ''snow'' and t > 7'",
           "'")},
      // The other way round: the list's first quote is ", an apostrophe inside is kept as it is.
      {false, "Label=\"It's\", Expression='a = \"x\"', OutcomeVar=o1",
       Msg("Unbalanced quotes for custom rule ^1 ...", kCust),
       Msg("Quote hint for rule ^1: write ^2, quoting with ^3 ...", kCust, "Expression=\"a = \"\"x\"\"\"", "\"")},
      // An odd count of the list's quote: the whole list is searched.
      {true, "Label='a, Description=\"b\", Type=Numeric", Msg("Unbalanced quotes for standard rule ^1 ...", kStd),
       Msg("Quote hint for rule ^1: write ^2, quoting with ^3 ...", kStd, "Description='b'", "'")},
      // Quotes of one kind only: no working form to offer.
      {true, "Label='a'b'", Msg("Unbalanced quotes for standard rule ^1 ...", kStd), {}},
  };
  for (const Case& c : cases) {
    VDTRuleSpecs rule(fSource.get(), c.fStandard, -1);
    // Number 1 for standard and 2 for custom rules, so the messages name kStd and kCust.
    ExpectError(rule, rule.LoadRule(c.fValue, c.fStandard ? 1 : 2), c.fError, c.fValue);
    // The hint is compared by key and arguments only, not as translated text.
    EXPECT_EQ(rule.GetHint().fKey, c.fHint.fKey) << c.fValue;
    EXPECT_EQ(rule.GetHint().fArgs, c.fHint.fArgs) << c.fValue;
  }
}

// The shared cases, read as a standard rule's list with the required properties after them: the
// values of Description, Minimum, Maximum and List are as the cases say, or the reading error is
// the procedure's message for it.
TEST_F(RuleProperty, ReadsListsAsTheSharedCasesSay) {
  using rulesyntax::PropertyError;
  // The last value given under `name`, as the rule applies each in turn.
  auto last = [](const rule_property_cases::ListCase& c, const std::string& name) {
    // Default-constructed, so a property the case never names is expected to come back with the
    // accessor's default.
    rule_property_cases::ExpectedProperty found;
    for (const auto& property : c.fProperties) {
      // Names are matched ignoring ASCII case, and a later match overwrites an earlier one, so the
      // last value given wins.
      if (UpperAscii(property.fName) == UpperAscii(name)) found = property;
    }
    return found;
  };
  // Each shared case is read as a standard rule with its text first and the required properties
  // after it.
  for (const auto& c : rule_property_cases::kListCases) {
    VDTRuleSpecs rule(fSource.get(), true, -1);
    const bool valid = rule.LoadRule(c.fText + ",Label=L,Type=Numeric,Domain=Range," + kFlags, 1);
    MessageText error;
    // An empty-name error maps to its own message, and every other error kind to the
    // unbalanced-quotes message. kNone leaves the expected message empty.
    if (c.fError == PropertyError::kEmptyName) {
      error = Msg("Empty name for property, standard rule ^1 ...", kStd);
    } else if (c.fError != PropertyError::kNone) {
      error = Msg("Unbalanced quotes for standard rule ^1 ...", kStd);
    }
    ExpectError(rule, valid, error, c.fText);
    // Values are compared only for loads that succeeded.
    if (!valid) continue;
    EXPECT_EQ(rule.GetDescription(), last(c, "Description").fValue) << c.fText;
    EXPECT_EQ(rule.GetMinimum(), last(c, "Minimum").fValue) << c.fText;
    EXPECT_EQ(rule.GetMaximum(), last(c, "Maximum").fValue) << c.fText;
    EXPECT_EQ(rule.GetList(), last(c, "List").fItems) << c.fText;
  }
}

TEST_F(RuleProperty, ParseRuleNumber) {
  for (const auto& c : rule_property_cases::kNumberCases) {
    // The prefix "$VD.SRule" is what the number is parsed after; each shared case gives the number
    // expected for its name.
    EXPECT_EQ(VDTRuleSpecs::ParseRuleNumber(c.fName, "$VD.SRule"), c.fNumber) << c.fName;
  }
}

}  // namespace
