// The default check's analysis variables: the data's own, written as names and ranges, without
// the variables the program made, the primary key and the split variables.
#include "host/rules/DefaultCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/rules/DefaultCheckVariables.h"

namespace {

enum class Kind { kData, kOutcome, kComputed, kKey, kSplit };

struct Column {
  const char* fName;
  Kind fKind;
};

std::unique_ptr<host::Dataset> MakeDataset(const std::vector<Column>& columns) {
  auto data = std::make_unique<host::Dataset>();
  for (const Column& column : columns) {
    host::VariableInfo info;
    info.fName = column.fName;
    if (column.fKind == Kind::kOutcome)
      info.fAttributes.emplace_back("$VD.RuleOutcomeVar", host::AttributeArray{"Yes"});
    // The mark as a package may write it, in another letter case.
    if (column.fKind == Kind::kComputed) info.fAttributes.emplace_back("$VD.ComputedVar", host::AttributeArray{"yes"});
    const int index = data->AddVariable(info);
    if (column.fKind == Kind::kKey) data->fPrimaryKey.push_back(column.fName);
    if (column.fKind == Kind::kSplit) data->fSplitVars.push_back(index);
  }
  return data;
}

TEST(DefaultCheck, AnalysisVariablesAreTheDatasOwn) {
  using K = Kind;
  struct Case {
    std::vector<Column> fColumns;
    const char* fList;
  };
  const Case cases[] = {
      {{{"a", K::kData}, {"b", K::kData}}, "a b"},
      {{{"a", K::kData}, {"b", K::kData}, {"c", K::kData}, {"d", K::kData}}, "a TO d"},
      {{{"id", K::kKey}, {"a", K::kData}, {"a_min", K::kOutcome}, {"b", K::kData}, {"c", K::kData}, {"d", K::kData}},
       "a b TO d"},
      {{{"g", K::kSplit}, {"a", K::kData}, {"b", K::kData}, {"EmptyCase", K::kComputed}, {"c", K::kData}}, "a b c"},
      {{{"id", K::kKey}, {"EmptyCase", K::kComputed}}, ""},
      // A variable that shares a keyword's name could end the list: ALL instead.
      {{{"a", K::kData}, {"ID", K::kData}}, "ALL"},
  };
  for (const Case& c : cases) {
    const auto data = MakeDataset(c.fColumns);
    EXPECT_EQ(host::rules::DefaultAnalysisVariables(*data), c.fList) << c.fColumns.size();
  }
}

TEST(DefaultCheck, EmptyCasesAreJudgedByTheAnalysisVariables) {
  const auto data = MakeDataset({{"id", Kind::kKey}, {"x", Kind::kData}, {"DuplicateIDGroup", Kind::kComputed}});
  EXPECT_EQ(host::rules::DefaultCommand(*data),
            "VALIDATEDATA VARIABLES=x ID=id CROSSVARRULES=ALL\n"
            "  /VARCHECKS STATUS=ON\n"
            "  /IDCHECKS INCOMPLETE DUPLICATE\n"
            "  /CASECHECKS REPORTEMPTY=YES SCOPE=ANALYSISVARS\n"
            "  /RULESUMMARIES BYVARIABLE BYRULE\n"
            "  /CASEREPORT DISPLAY=YES.\n");
  // No variable of its own left: every variable but those set aside, as before.
  const auto keys_only = MakeDataset({{"id", Kind::kKey}});
  EXPECT_NE(host::rules::DefaultCommand(*keys_only).find("VALIDATEDATA ID=id CROSSVARRULES=ALL"), std::string::npos);
  EXPECT_NE(host::rules::DefaultCommand(*keys_only).find("SCOPE=ALLVARS"), std::string::npos);
}

}  // namespace
