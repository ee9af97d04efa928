// Which rule applications a dataset carries, in which order, and what is wrong with each: a
// reference whose rule is missing or does not parse, properties missing, unknown or misspelt.
#include "host/rules/RuleCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/output/MessageText.h"
#include "tests/host/rules/rules_test_support.h"
#include "tests/rulesyntax/rule_property_cases.h"

namespace host::rules {
namespace {

using testing::DatasetBuilder;

// A complete standard rule that parses cleanly: a Range rule with Minimum=0 and all three flags
// set to No. References in these tests link to it, and its Label and Minimum show up on the
// application that links to it.
const char* kAgeRule =
    "Label=Age, Type=Numeric, Domain=Range, Minimum=0, FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No";

// One variable, age, with `references` as its $VD.SRuleRef; `standard` as the dataset's $VD.SRule
// (none when empty).
std::vector<RuleApplication> Collect(const std::vector<std::string>& references,
                                     const std::vector<std::string>& standard) {
  // Builds a dataset with one case and one numeric variable, age, holding 1. Each string in
  // `references` becomes one element of age's $VD.SRuleRef array. When `standard` is empty the
  // $VD.SRule attribute is left out entirely, and the dangling-reference messages then count 0
  // elements.
  DatasetBuilder data(1);
  data.Numeric("age", {1}).fAttributes = {{"$VD.SRuleRef", references}};
  if (!standard.empty()) data.Data().fFileAttributes = {{"$VD.SRule", standard}};
  return CollectRuleApplications(data.Data());
}

// Turns an ok status into "" so that a missing problem and an expected problem can both be
// compared as strings.
std::string Problem(const RuleApplication& rule) { return rule.fProblem.ok() ? "" : rule.fProblem.message(); }

// The dataset's variables are score (index 0), name (index 1, no references) and age (index 2).
// The $VD.SRule array's first element is empty, so every reference links to element 2.
TEST(RuleCatalogTest, StandardRulesInVariableOrderThenCrossVariableRulesInElementOrder) {
  // Empty elements are no rules but keep their numbers; the dataset's attributes come in any order.
  DatasetBuilder data(1);
  data.Numeric("score", {1}).fAttributes = {{"$VD.SRuleRef", {"Rule=$VD.SRule[2], OutcomeVar=s1"}}};
  data.String("name", {"x"});
  data.Numeric("age", {1}).fAttributes = {
      {"$VD.SRuleRef", {"Rule=$VD.SRule[2], OutcomeVar=a1", "", "Rule=$VD.SRule[2], OutcomeVar=a3"}}};
  // $VD.CRule is listed before $VD.SRule, yet cross-variable applications still come after the
  // standard ones. So the output order does not follow the order in which the attributes are
  // given.
  data.Data().fFileAttributes = {
      {"$VD.CRule", {"Label=C1, Expression=age > 1, OutcomeVar=c1", "", "Label=C3, Expression=1, OutcomeVar=c3"}},
      {"$VD.SRule", {"", kAgeRule}}};
  const std::vector<RuleApplication> rules = CollectRuleApplications(data.Data());

  struct Expected {
    RuleKind fKind;
    const char* fRuleName;
    int fRuleNumber;
    const char* fReferenceName;
    const char* fWhere;
    const char* fShownName;
    int fVariable;
    const char* fOutcome;
  };
  // A standard application's fWhere reads "variable X: reference", and its fShownName reads
  // "reference of variable X". A cross-variable rule has no reference name and no variable (-1),
  // so it uses its own rule name for both. Age's empty second reference yields no row, but a3
  // keeps the number [3].
  const Expected expected[] = {
      {RuleKind::kStandard, "$VD.SRule[2]", 2, "$VD.SRuleRef[1]", "variable score: $VD.SRuleRef[1]",
       "$VD.SRuleRef[1] of variable score", 0, "s1"},
      {RuleKind::kStandard, "$VD.SRule[2]", 2, "$VD.SRuleRef[1]", "variable age: $VD.SRuleRef[1]",
       "$VD.SRuleRef[1] of variable age", 2, "a1"},
      {RuleKind::kStandard, "$VD.SRule[2]", 2, "$VD.SRuleRef[3]", "variable age: $VD.SRuleRef[3]",
       "$VD.SRuleRef[3] of variable age", 2, "a3"},
      {RuleKind::kCrossVariable, "$VD.CRule[1]", 1, "", "$VD.CRule[1]", "$VD.CRule[1]", -1, "c1"},
      {RuleKind::kCrossVariable, "$VD.CRule[3]", 3, "", "$VD.CRule[3]", "$VD.CRule[3]", -1, "c3"},
  };
  ASSERT_EQ(rules.size(), std::size(expected));
  for (std::size_t k = 0; k < rules.size(); ++k) {
    const RuleApplication& rule = rules[k];
    const Expected& want = expected[k];
    EXPECT_EQ(rule.fKind, want.fKind) << k;
    EXPECT_EQ(rule.fRuleName, want.fRuleName) << k;
    EXPECT_EQ(rule.fRuleNumber, want.fRuleNumber) << k;
    EXPECT_EQ(rule.fReferenceName, want.fReferenceName) << k;
    EXPECT_EQ(rule.fWhere, want.fWhere) << k;
    EXPECT_EQ(rule.fShownName, want.fShownName) << k;
    EXPECT_EQ(rule.fVariable, want.fVariable) << k;
    EXPECT_EQ(rule.fOutcomeName, want.fOutcome) << k;
    EXPECT_EQ(Problem(rule), "") << k;
  }
  // An application carries the parsed properties of the rule it links to. fLabel comes from
  // kAgeRule, and fStandard holds Minimum as the text "0", not as a number.
  EXPECT_EQ(rules[0].fLabel, "Age");
  ASSERT_TRUE(rules[0].fStandard.has_value());
  EXPECT_EQ(rules[0].fStandard->fMinimum, "0");
  EXPECT_EQ(rules[3].fLabel, "C1");
  EXPECT_EQ(rules[3].fExpression, "age > 1");
}

TEST(RuleCatalogTest, ReferenceProblemsNameTheReferenceOrTheRuleItLinksTo) {
  // Element 2 is empty and element 3 fails to parse.
  const std::vector<std::string> standard = {kAgeRule, "", "Type=Numeric, Domain=Range, FlagBlank=Yes", kAgeRule};
  struct Case {
    const char* fReference;
    std::string fProblem;  // "" none
    int fRuleNumber;
    const char* fRuleName;
  };
  // The prefix on every problem found in the reference itself. Errors in the linked rule instead
  // carry that rule's name.
  const std::string where = "variable age: $VD.SRuleRef[1]: ";
  // Property names and the rule name match in any letter case. A quoted link is accepted, and
  // leading zeros are dropped, so "[0004]" and "[0000000004]" both become fRuleName
  // "$VD.SRule[4]". Dangling links, including [0], [2147483648] and a $VD.CRule name, give number
  // 0 and an empty rule name. When the link resolves but OutcomeVar is missing, number 1 is still
  // recorded while fRuleName stays empty.
  const Case cases[] = {
      {"Rule=$VD.SRule[1], OutcomeVar=o", "", 1, "$VD.SRule[1]"},
      {"rule='$vd.srule[0004]', outcomevar=o", "", 4, "$VD.SRule[4]"},
      {"Rule=$VD.SRule[0000000004], OutcomeVar=o", "", 4, "$VD.SRule[4]"},
      {"Rule=$VD.SRule[1], OutcomeVar=o, List=a'b' c", "", 1, "$VD.SRule[1]"},  // no `List` read here
      // Dangling: an empty element, one past the last, numbers no rule can have, no rule name.
      {"Rule=$VD.SRule[2], OutcomeVar=o",
       where + "Rule=$VD.SRule[2] names no standard rule (the dataset has 4 elements)", 0, ""},
      {"Rule=$VD.SRule[5], OutcomeVar=o",
       where + "Rule=$VD.SRule[5] names no standard rule (the dataset has 4 elements)", 0, ""},
      {"Rule=$VD.SRule[0], OutcomeVar=o",
       where + "Rule=$VD.SRule[0] names no standard rule (the dataset has 4 elements)", 0, ""},
      {"Rule=$VD.SRule[2147483648], OutcomeVar=o",
       where + "Rule=$VD.SRule[2147483648] names no standard rule (the dataset has 4 elements)", 0, ""},
      {"Rule=$VD.CRule[1], OutcomeVar=o",
       where + "Rule=$VD.CRule[1] names no standard rule (the dataset has 4 elements)", 0, ""},
      // The rule it links to does not parse: its own message, under its own name.
      {"Rule=$VD.SRule[3], OutcomeVar=o", "$VD.SRule[3]: no value for property Label", 3, "$VD.SRule[3]"},
      // The reference's own list.
      {"OutcomeVar=o", where + "no value for property Rule", 0, ""},
      {"Rule=$VD.SRule[1]", where + "no value for property OutcomeVar", 1, ""},
      {"Rule=, OutcomeVar=", where + "no value for property Rule", 0, ""},
      {"Rule='$VD.SRule[1], OutcomeVar=o", where + "unbalanced quotes", 0, ""},
      {"=1, Rule=$VD.SRule[1], OutcomeVar=o", where + "a property has no name", 0, ""},
  };
  // Each case is one reference to the same four-element array. fStandard and the label "Age" are
  // present exactly when the case expects no problem, so any problem, even one in the reference
  // alone, withholds the linked rule's properties.
  for (const Case& c : cases) {
    const std::vector<RuleApplication> rules = Collect({c.fReference}, standard);
    ASSERT_EQ(rules.size(), 1u) << c.fReference;
    const RuleApplication& rule = rules[0];
    EXPECT_EQ(Problem(rule), c.fProblem) << c.fReference;
    EXPECT_EQ(rule.fRuleNumber, c.fRuleNumber) << c.fReference;
    EXPECT_EQ(rule.fRuleName, c.fRuleName) << c.fReference;
    EXPECT_EQ(rule.fStandard.has_value(), c.fProblem.empty()) << c.fReference;
    EXPECT_EQ(rule.fLabel, c.fProblem.empty() ? "Age" : "") << c.fReference;
  }
}

// The element count uses "element" only for 1. It includes trailing empty elements ({kAgeRule, ""}
// counts 2), and an absent attribute counts as 0.
TEST(RuleCatalogTest, ADanglingReferenceCountsTheElements) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "(the dataset has 0 elements)"},
      {{kAgeRule}, "(the dataset has 1 element)"},
      {{kAgeRule, ""}, "(the dataset has 2 elements)"},
  };
  for (const auto& [standard, count] : cases) {
    const std::vector<RuleApplication> rules = Collect({"Rule=$VD.SRule[3], OutcomeVar=o"}, standard);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(Problem(rules[0]),
              std::string("variable age: $VD.SRuleRef[1]: Rule=$VD.SRule[3] names no standard rule ") + count);
  }
}

// Every name the shared cases give a standard rule, as a reference's link: the rule it numbers
// when the dataset has it, else none.
TEST(RuleCatalogTest, LinksAreNumberedAsTheProcedureNumbersThem) {
  // Three identical, valid rules, so any number from 1 to 3 links to a parseable rule.
  const std::vector<std::string> standard(3, kAgeRule);
  for (const auto& c : rule_property_cases::kNumberCases) {
    const std::vector<RuleApplication> rules = Collect({"Rule=" + c.fName + ", OutcomeVar=o"}, standard);
    ASSERT_EQ(rules.size(), 1u) << c.fName;
    // A shared case links only if its number falls in 1..3. Every other case, including numbers
    // the shared cases give as 0 or out of range, must leave fRuleNumber at 0 and report a
    // problem.
    const bool linked = c.fNumber >= 1 && c.fNumber <= 3;
    EXPECT_EQ(rules[0].fRuleNumber, linked ? c.fNumber : 0) << c.fName;
    EXPECT_EQ(rules[0].fProblem.ok(), linked) << c.fName << ": " << Problem(rules[0]);
  }
}

// Each rule sits at element 2 behind an empty element, so fRuleNumber is 2 in every case. Missing
// values are checked in the order Label, Expression, OutcomeVar: with all three empty, only Label
// is reported. A quoted empty value ('') counts as no value, and a comma inside quotes does not
// split the property.
TEST(RuleCatalogTest, CrossVariableRulesNeedLabelExpressionAndOutcomeInThatOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"Label='a, b', Expression='x > 1, or not', OutcomeVar=o", ""},
      {"Label=C, Expression=x, OutcomeVar=o, List=a'b' c", ""},  // no `List` read here
      {"Expression=x, OutcomeVar=o", "$VD.CRule[2]: no value for property Label"},
      {"Label=C, OutcomeVar=o", "$VD.CRule[2]: no value for property Expression"},
      {"Label=C, Expression=x", "$VD.CRule[2]: no value for property OutcomeVar"},
      {"Label=, Expression=, OutcomeVar=", "$VD.CRule[2]: no value for property Label"},
      {"Label=C, Expression='', OutcomeVar=o", "$VD.CRule[2]: no value for property Expression"},
      {"Label=\"C, Expression=x, OutcomeVar=o", "$VD.CRule[2]: unbalanced quotes"},
  };
  for (const auto& [text, problem] : cases) {
    DatasetBuilder data(1);
    data.Data().fFileAttributes = {{"$VD.CRule", {"", text}}};
    const std::vector<RuleApplication> rules = CollectRuleApplications(data.Data());
    ASSERT_EQ(rules.size(), 1u) << text;
    EXPECT_EQ(Problem(rules[0]), problem) << text;
    EXPECT_EQ(rules[0].fRuleNumber, 2) << text;
  }
  DatasetBuilder data(1);
  // With Label given twice, the second value replaces the first. A quoted comma in the first Label
  // must not disturb the properties that follow it.
  data.Data().fFileAttributes = {{"$VD.CRule", {"Label='a, b', Label=B, Expression='x > 1, or not', OutcomeVar=o"}}};
  const std::vector<RuleApplication> rules = CollectRuleApplications(data.Data());
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].fLabel, "B");  // the later value wins
  EXPECT_EQ(rules[0].fExpression, "x > 1, or not");
}

TEST(RuleCatalogTest, UnknownPropertiesWarnWithTheNearestKnownName) {
  using host::output::MessageText;
  struct Case {
    bool fCross;
    const char* fText;
    std::vector<MessageText> fWarnings;
  };
  // Builds the expected warning. Without a near name the key has two placeholders; with one, a
  // third argument carries the suggestion.
  auto warn = [](const char* where, const char* property, const char* nearest = nullptr) {
    if (nearest == nullptr) return MessageText{"^1: unknown property ^2 is ignored ...", {where, property}};
    return MessageText{"^1: unknown property ^2 is ignored; did you mean ^3? ...", {where, property, nearest}};
  };
  const char* ref = "variable age: $VD.SRuleRef[1]";
  // Label is a rule property, not a reference property, so in a reference it is unknown and too
  // far from any known name to get a suggestion. In the cross case the repeated LABEL=D draws no
  // warning, because a known name in another case is still known.
  const Case cases[] = {
      // Known names in any letter case are no warning.
      {false, "RULE=$VD.SRule[1], outcomevar=o", {}},
      {false,
       "Rule=$VD.SRule[1], OutcomeVar=o, Outcomevr=p, Label=x",
       {warn(ref, "Outcomevr", "OutcomeVar"), warn(ref, "Label")}},
      // The reference's own, then those of the standard rule it links to, under that rule's name.
      {false,
       "Rul=1, Rule=$VD.SRule[2], OutcomeVar=o",
       {warn(ref, "Rul", "Rule"), warn("$VD.SRule[2]", "Minimun", "Minimum"), warn("$VD.SRule[2]", "Colour")}},
      {true,
       "Label=C, Expresion=a, Expression=x, OutcomeVar=o, LABEL=D, Colour=red",
       {warn("$VD.CRule[1]", "Expresion", "Expression"), warn("$VD.CRule[1]", "Colour")}},
  };
  for (const Case& c : cases) {
    DatasetBuilder data(1);
    if (c.fCross) {
      data.Data().fFileAttributes = {{"$VD.CRule", {c.fText}}};
    } else {
      data.Numeric("age", {1}).fAttributes = {{"$VD.SRuleRef", {c.fText}}};
      // The second standard rule is kAgeRule plus Minimun and Colour. Only the case that links to
      // [2] inherits those warnings, and they come after the reference's own warnings, under
      // $VD.SRule[2]. The cases that link to [1] see only their own.
      data.Data().fFileAttributes = {{"$VD.SRule", {kAgeRule, std::string(kAgeRule) + ", Minimun=1, Colour=red"}}};
    }
    const std::vector<RuleApplication> rules = CollectRuleApplications(data.Data());
    ASSERT_EQ(rules.size(), 1u) << c.fText;
    // Unknown properties are warnings only; the application must still have no problem.
    EXPECT_EQ(Problem(rules[0]), "") << c.fText;
    ASSERT_EQ(rules[0].fWarnings.size(), c.fWarnings.size()) << c.fText;
    for (std::size_t k = 0; k < c.fWarnings.size(); ++k) {
      // The key and the arguments are compared separately, so the test does not depend on how
      // messages are rendered.
      EXPECT_EQ(rules[0].fWarnings[k].fKey, c.fWarnings[k].fKey) << c.fText;
      EXPECT_EQ(rules[0].fWarnings[k].fArgs, c.fWarnings[k].fArgs) << c.fText;
    }
  }
}

}  // namespace
}  // namespace host::rules
