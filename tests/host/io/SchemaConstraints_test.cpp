// Table Schema constraints read as rules of the dataset: the rules generated for each kind of
// constraint and string format, their outcome names, and loading a package that already carries
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/io/DataPackage.h"
#include "tests/support/TempDir.h"

namespace {

// Each field carries several constraints so that one load yields both kinds of rule. The field age
// has required, minimum, maximum and exclusiveMinimum. The field code has an enum with an
// apostrophe in a value, plus a pattern and both lengths. The date field visit has an inclusive
// minimum and an exclusive maximum. The field age_min has no constraint; its name is the one the
// outcome of age's minimum rule would take.
const char* kPackage = R"({"resources": [{"name": "c", "path": "data.csv", "schema": {"fields": [
  {"name": "age", "type": "integer", "constraints": {"required": true, "minimum": 0, "maximum": 150,
                                                      "exclusiveMinimum": -1}},
  {"name": "code", "type": "string", "constraints": {"enum": ["A", "o'B"], "pattern": "[A-Z]+", "minLength": 1,
                                                      "maxLength": 3}},
  {"name": "visit", "type": "date", "constraints": {"minimum": "2026-01-01", "exclusiveMaximum": "2027-01-01"}},
  {"name": "age_min", "type": "number"}]}}]})";

// Copies the attribute's values, or returns an empty vector when the attribute is absent, so that
// a missing attribute compares as an empty list instead of being dereferenced.
std::vector<std::string> Values(const host::AttributeList& list, const char* name) {
  const host::AttributeArray* values = host::FindAttribute(list, name);
  return values == nullptr ? std::vector<std::string>{} : *values;
}

// Required, minimum, maximum and enum become range or list rules in $VD.SRule, with a reference on
// the variable. The exclusive bounds, pattern and lengths become expression rules in $VD.CRule.
TEST(SchemaConstraints, EveryConstraintBecomesARuleWithLabelAndOutcomeName) {
  TempDir dir;
  dir.Write("datapackage.json", kPackage);
  // "ABCDE" is longer than maxLength: a finding of that rule, no longer a load error.
  dir.Write("data.csv", "age,code,visit,age_min\n3,ABCDE,2026-02-01,1\n,,,\n");
  auto loaded = host::io::LoadDataPackage(dir.Path("datapackage.json"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  const host::Dataset& data = **loaded;
  // Variable 1 is code; its width follows the longest cell, "ABCDE" (5), not maxLength 3.
  EXPECT_EQ(data.At(1).fInfo.fWidth, 5);

  // Every rule except the required one ends with this tail; only required flags user-missing and
  // system-missing values.
  const std::string no = "FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No";
  // The enum list rule writes each value in single quotes and doubles an apostrophe inside one, so
  // o'B becomes 'o''B'. References on age point at SRule entries counted from 1: required is 1,
  // minimum is 2 and maximum is 3.
  EXPECT_EQ(Values(data.fFileAttributes, "$VD.SRule"),
            (std::vector<std::string>{
                "Label='age: required', Type=Numeric, Domain=Range, FlagUserMissing=Yes, FlagSystemMissing=Yes, "
                "FlagBlank=No",
                "Label='age: minimum 0', Type=Numeric, Domain=Range, Minimum='0', " + no,
                "Label='age: maximum 150', Type=Numeric, Domain=Range, Maximum='150', " + no,
                "Label='code: one of A, o''B', Type=String, Domain=List, List='A' 'o''B', CaseSensitive=Yes, " + no,
                "Label='visit: minimum 2026-01-01', Type=Date, Format=yyyy-mm-dd, Domain=Range, "
                "Minimum='2026-01-01', " +
                    no}));
  // age_min is taken by a variable of the data: the outcome gets the next free name.
  EXPECT_EQ(
      Values(data.At(0).fInfo.fAttributes, "$VD.SRuleRef"),
      (std::vector<std::string>{"Rule=$VD.SRule[1], OutcomeVar=age_required", "Rule=$VD.SRule[2], OutcomeVar=age_min_2",
                                "Rule=$VD.SRule[3], OutcomeVar=age_max"}));
  // Each expression is true for a violating case. exclusiveMinimum -1 gives "age <= -1". The
  // string checks first test "is not missing", so empty cells are not counted. Quotes inside the
  // quoted Expression are doubled, as in ''[A-Z]+'' and date ''2027-01-01''.
  EXPECT_EQ(Values(data.fFileAttributes, "$VD.CRule"),
            (std::vector<std::string>{
                "Label='age: above -1', Expression='age <= -1', OutcomeVar=age_xmin",
                "Label='code: pattern [A-Z]+', Expression='code is not missing and not matches(code, ''[A-Z]+'')', "
                "OutcomeVar=code_pattern",
                "Label='code: minimum length 1', Expression='code is not missing and length(code) < 1', "
                "OutcomeVar=code_minlen",
                "Label='code: maximum length 3', Expression='code is not missing and length(code) > 3', "
                "OutcomeVar=code_maxlen",
                "Label='visit: below 2027-01-01', Expression='visit >= date ''2027-01-01''', "
                "OutcomeVar=visit_xmax"}));
}

// A field whose name an expression cannot write as it is (a keyword of expressions) gets its
// rules too, the name in backquotes; one the command syntax cannot write is renamed first, and
// its rules follow the new name.
TEST(SchemaConstraints, NoConstraintIsDroppedForTheFieldsName) {
  // "Country Code" and "a`b" cannot stand as names and are renamed with an underscore. The
  // keywords "date" and "missing" keep their names but are backquoted inside expressions; labels
  // and outcome names use them bare.
  TempDir dir;
  dir.Write("datapackage.json", R"({"resources": [{"name": "c", "path": "data.csv", "schema": {"fields": [
    {"name": "Country Code", "type": "string", "constraints": {"pattern": "[A-Z]{3}", "minLength": 3}},
    {"name": "date", "type": "integer", "constraints": {"exclusiveMinimum": 1999}},
    {"name": "missing", "type": "string", "constraints": {"maxLength": 2}},
    {"name": "a`b", "type": "number", "constraints": {"exclusiveMaximum": 5}}]}}]})");
  dir.Write("data.csv", "Country Code,date,missing,a`b\nDEU,2000,x,1\n");
  auto loaded = host::io::LoadDataPackage(dir.Path("datapackage.json"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  EXPECT_EQ(Values((*loaded)->fFileAttributes, "$VD.CRule"),
            (std::vector<std::string>{
                "Label='Country_Code: pattern [A-Z]{3}', Expression='Country_Code is not missing and not "
                "matches(Country_Code, ''[A-Z]{3}'')', OutcomeVar=Country_Code_pattern",
                "Label='Country_Code: minimum length 3', Expression='Country_Code is not missing and "
                "length(Country_Code) < 3', OutcomeVar=Country_Code_minlen",
                "Label='date: above 1999', Expression='`date` <= 1999', OutcomeVar=date_xmin",
                "Label='missing: maximum length 2', Expression='`missing` is not missing and length(`missing`) > 2', "
                "OutcomeVar=missing_maxlen",
                "Label='a_b: below 5', Expression='a_b >= 5', OutcomeVar=a_b_xmax"}));
}

// A string field's format is a rule of its own; a format on another type says how its cells are
// written (geopoint's "array"), and one this program does not check is said, not passed over.
TEST(SchemaConstraints, StringFormatsBecomeRulesOrNotes) {
  // The field mail has no type, and is still given an email rule like the string field link. The
  // field where formats geopoint cells, and plain asks for the default format; neither adds a
  // rule. Only shape's wkt format is unchecked.
  TempDir dir;
  dir.Write("datapackage.json", R"({"resources": [{"name": "c", "path": "data.csv", "schema": {"fields": [
    {"name": "mail", "format": "email"},
    {"name": "link", "type": "string", "format": "uri"},
    {"name": "shape", "type": "string", "format": "wkt"},
    {"name": "where", "type": "geopoint", "format": "array"},
    {"name": "plain", "type": "string", "format": "default"}]}}]})");
  dir.Write("data.csv", "mail,link,shape,where,plain\na@b.c,x:y,POINT (1 2),\"[1, 2]\",z\n");
  host::io::LoadReport report;
  // Passing a LoadReport, with default options, collects the notes that the load itself does not
  // print.
  auto loaded = host::io::LoadDataPackage(dir.Path("datapackage.json"), {}, &report);
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  std::vector<std::string> labels;
  for (const std::string& rule : Values((*loaded)->fFileAttributes, "$VD.CRule")) {
    // Keeps the Label part of each rule, the text up to its first ", ".
    labels.push_back(rule.substr(0, rule.find(", ")));
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Label='mail: format email'", "Label='link: format uri'"}));
  // The note names the field and lists the formats that are checked; a load with such a format
  // still succeeds.
  EXPECT_EQ(report.Notes("datapackage.json"),
            (std::vector<std::string>{
                "datapackage.json: field 'shape': format 'wkt' is not checked (email, uri, uuid and binary are)"}));
}

// The package already holds the SRule for n's minimum, n's reference to it, and n_min marked as an
// outcome variable. The constraint must match the carried rule instead of adding a second rule and
// an outcome named n_min_2.
TEST(SchemaConstraints, RulesAlreadyCarriedAreNotAddedAgain) {
  TempDir dir;
  // As a package saved by this program: the rules and the reference in the attributes.
  dir.Write("datapackage.json", R"({"resources": [{"name": "c", "path": "data.csv",
    "attributes": {"$VD.SRule": ["Label='n: minimum 0', Type=Numeric, Domain=Range, Minimum='0', FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No"]},
    "schema": {"fields": [
      {"name": "n", "type": "number", "constraints": {"minimum": 0},
       "attributes": {"$VD.SRuleRef": ["Rule=$VD.SRule[1], OutcomeVar=n_min"]}},
      {"name": "n_min", "type": "number", "attributes": {"$VD.RuleOutcomeVar": ["Yes"]}}]}}]})");
  dir.Write("data.csv", "n,n_min\n1,0\n");
  auto loaded = host::io::LoadDataPackage(dir.Path("datapackage.json"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  // Still one rule: the carried one, not one carried and one generated.
  EXPECT_EQ(Values((*loaded)->fFileAttributes, "$VD.SRule").size(), 1u);
  EXPECT_EQ(Values((*loaded)->At(0).fInfo.fAttributes, "$VD.SRuleRef"),
            (std::vector<std::string>{"Rule=$VD.SRule[1], OutcomeVar=n_min"}));
}

// Each case is a single field "a" with one constraint of the wrong shape. An empty enum list
// counts as wrong too. The load must fail, naming the package path and the field.
TEST(SchemaConstraints, MalformedConstraintsNameTheField) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"name": "a", "type": "number", "constraints": {"minimum": [1]}})",
       "constraint 'minimum' must be a number or a text"},
      {R"({"name": "a", "type": "number", "constraints": {"enum": []}})", "constraint 'enum' must be a list of values"},
      {R"({"name": "a", "type": "string", "constraints": {"minLength": -1}})",
       "constraint 'minLength' must be a whole number, at least 0"},
      {R"({"name": "a", "type": "string", "constraints": {"unique": "yes"}})",
       "constraint 'unique' must be true or false"},
  };
  // A fresh directory per case, so one case's files never meet the next.
  for (const auto& [field, message] : cases) {
    TempDir dir;
    dir.Write(
        "datapackage.json",
        std::string(R"({"resources": [{"name": "c", "path": "data.csv", "schema": {"fields": [)") + field + "]}}]}");
    dir.Write("data.csv", "a\n1\n");
    auto loaded = host::io::LoadDataPackage(dir.Path("datapackage.json"));
    ASSERT_FALSE(loaded.ok()) << field;
    EXPECT_EQ(loaded.status().message(), dir.Path("datapackage.json") + ": field 'a': " + message);
  }
}

}  // namespace
