// Table Schema constraints checked as the rules they are: a command that analyses a field finds
// every kind of constraint it breaks, with no cross-variable rule selected. The cases follow the
// constraint cases of the reference implementation of Table Schema, with data of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "tests/support/TempDir.h"

namespace {

struct ConstraintCase {
  const char* fName;
  const char* fField;  // the field f, as the schema writes it
  std::vector<const char*> fCells;
  std::vector<int> fViolations;  // per case: how many of f's rules it violates
};

// The values of a numeric column of a saved CSV file (no quoted cells); empty when there is none.
std::vector<int> Column(const std::string& csv, const std::string& name) {
  auto cells = [](const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
  };
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  const std::vector<std::string> names = cells(line);
  const auto at = static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  std::vector<int> values;
  while (at < names.size() && std::getline(lines, line)) values.push_back(std::stoi(cells(line).at(at)));
  return values;
}

TEST(ConstraintRules, EveryKindIsFoundWhenTheFieldIsAnalysed) {
  const ConstraintCase cases[] = {
      {"required",
       R"("type": "string", "missingValues": ["", "n/a"], "constraints": {"required": true})",
       {"x", "n/a", "", "-"},
       {0, 1, 1, 0}},
      {"minLength", R"("type": "string", "constraints": {"minLength": 3})", {"abcd", "abc", "ab", ""}, {0, 0, 1, 0}},
      {"maxLength", R"("type": "string", "constraints": {"maxLength": 3})", {"abcd", "abc", "ab", ""}, {1, 0, 0, 0}},
      {"minimum", R"("type": "integer", "constraints": {"minimum": 5})", {"6", "5", "4", ""}, {0, 0, 1, 0}},
      {"maximum", R"("type": "integer", "constraints": {"maximum": 5})", {"6", "5", "4", ""}, {1, 0, 0, 0}},
      {"pattern", R"("type": "string", "constraints": {"pattern": "x|y"})", {"x", "y", "xy", ""}, {0, 0, 1, 0}},
      {"enum", R"("type": "integer", "constraints": {"enum": [7, 8]})", {"7", "9", "", "8"}, {0, 1, 0, 0}},
      // A value outside both is counted by each.
      {"pattern and enum",
       R"("type": "string", "constraints": {"pattern": "x|y", "enum": ["x", "y"]})",
       {"x", "y", "z", ""},
       {0, 0, 2, 0}},
      {"exclusiveMinimum",
       R"("type": "number", "constraints": {"exclusiveMinimum": 1.5})",
       {"1.6", "1.5", "1.4", ""},
       {0, 1, 1, 0}},
      {"exclusiveMaximum",
       R"("type": "number", "constraints": {"exclusiveMaximum": 1.5})",
       {"1.6", "1.5", "1.4", ""},
       {1, 1, 0, 0}},
  };
  for (const ConstraintCase& c : cases) {
    TempDir dir;
    dir.Write("in/datapackage.json",
              std::string(R"({"resources": [{"name": "c", "path": "data.csv", "schema": {"fields": [)"
                          R"({"name": "n", "type": "integer"}, {"name": "f", )") +
                  c.fField + "}]}}]}");
    std::string csv = "n,f\n";
    for (std::size_t k = 0; k < c.fCells.size(); ++k) csv += std::to_string(k + 1) + "," + c.fCells[k] + "\n";
    dir.Write("in/data.csv", csv);
    app::RunOptions options;
    options.fDataPath = dir.Path("in/datapackage.json");
    options.fSyntaxText =
        "VALIDATEDATA VARIABLES=f /VARCHECKS STATUS=OFF /CASECHECKS REPORTEMPTY=NO /SAVE RULEVIOLATIONS.";
    options.fJsonPath = dir.Path("out.json");
    options.fSaveDir = dir.Path("saved");
    options.fQuiet = true;
    ASSERT_EQ(app::RunValidation(options), app::kExitOk) << c.fName;
    EXPECT_EQ(Column(dir.Read("saved/data.csv"), "ValidationRuleViolations"), c.fViolations) << c.fName;
  }
}

}  // namespace
