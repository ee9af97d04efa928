// Rules the program evaluates before a command: computed outcome variables saved and read back,
// a stored outcome column that disagrees with its rule, and --evaluate-rules.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "app/Runner.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs validate age, sex and country with id as the identifier, apply every cross-variable rule,
// turn off the variable checks and summarise rules by variable and by rule.
const char* kCommand =
    "VALIDATEDATA VARIABLES=age sex country ID=id CROSSVARRULES=ALL /VARCHECKS STATUS=OFF "
    "/RULESUMMARIES BYVARIABLE BYRULE.";

class RuleEvaluationTest : public testing::Test {
 protected:
  // Each call overwrites out.json in the temporary directory and returns it parsed; a run that
  // does not exit with kExitOk fails the test, but its output is still read.
  nlohmann::json Run(const std::string& data, const std::string& save, bool evaluate = false) {
    app::RunOptions options;
    options.fDataPath = data;
    options.fSyntaxText = kCommand;
    options.fJsonPath = fDir.Path("out.json");
    options.fSaveDir = save;
    options.fQuiet = true;
    options.fEvaluateRules = evaluate;
    EXPECT_EQ(app::RunValidation(options), app::kExitOk);
    std::ifstream in(fDir.Path("out.json"));
    return nlohmann::json::parse(in);
  }

  // Walks the output depth-first, parent before children, collecting the text of every object
  // typed "message" and descending through each "items" array.
  static std::vector<std::string> Messages(const nlohmann::json& node) {
    std::vector<std::string> texts;
    if (node.is_object() && node.value("type", "") == "message") texts.push_back(node["text"]);
    if (node.is_object() && node.contains("items")) {
      for (const auto& item : node["items"]) {
        for (std::string& text : Messages(item)) texts.push_back(std::move(text));
      }
    }
    return texts;
  }

  std::string Package() const { return std::string(VD_SOURCE_DIR) + "/tests/e2e/data/evaluated/datapackage.json"; }

  TempDir fDir;
};

TEST_F(RuleEvaluationTest, SavedOutcomesRunAgainWithoutRecomputationAndTheSameTables) {
  // The first run saves the data with its outcome columns; the second reads them back, and equal
  // output shows they give the same tables without recomputing.
  const nlohmann::json first = Run(Package(), fDir.Path("saved"));
  const nlohmann::json again = Run(fDir.Path("saved/datapackage.json"), "");
  EXPECT_EQ(first, again);  // no disagreement, same tables

  std::ifstream descriptor(fDir.Path("saved/datapackage.json"));
  const nlohmann::json saved = nlohmann::json::parse(descriptor);
  // If no field is named bp_flag, this loop checks nothing.
  for (const auto& field : saved["resources"][0]["schema"]["fields"]) {
    if (field["name"] != "bp_flag") continue;
    EXPECT_EQ(field["title"], "Diastolic below systolic");
    EXPECT_EQ(field["attributes"]["$VD.RuleOutcomeVar"], nlohmann::json::array({"Yes"}));
  }
}

TEST_F(RuleEvaluationTest, StoredOutcomeThatDisagreesIsReportedOnceAndRecomputedOnRequest) {
  Run(Package(), fDir.Path("saved"));
  // Case 1 is within the age rule; a stored 1 for it disagrees, and so does a 0 for case 2.
  std::ifstream in(fDir.Path("saved/data.csv"));
  std::stringstream text;
  text << in.rdbuf();
  std::string csv = text.str();
  const std::string row1 = "1,34,1,DE,2026-01-05,120,80,0,";
  const std::string row2 = "2,17,2,de,2026-02-01,110,115,1,";
  // Stops the test if the saved rows differ, before replace is handed a missing position.
  ASSERT_NE(csv.find(row1), std::string::npos);
  ASSERT_NE(csv.find(row2), std::string::npos);
  // Flips the eighth field, 0 to 1 for case 1 and 1 to 0 for case 2: the two disagreements the
  // message counts.
  csv.replace(csv.find(row1), row1.size(), "1,34,1,DE,2026-01-05,120,80,1,");
  csv.replace(csv.find(row2), row2.size(), "2,17,2,de,2026-02-01,110,115,0,");
  fDir.Write("saved/data.csv", csv);

  const std::string disagreement =
      "age_flag disagrees with rule 'Adult age' in 2 cases; the stored values are used (--evaluate-rules "
      "recomputes them)";
  const std::vector<std::string> stored = Messages(Run(fDir.Path("saved/datapackage.json"), ""));
  // Two disagreeing cases still give one message.
  EXPECT_EQ(std::count(stored.begin(), stored.end(), disagreement), 1);
  // With fEvaluateRules set, the outcomes are recomputed from the rule, so the message is absent.
  const std::vector<std::string> recomputed = Messages(Run(fDir.Path("saved/datapackage.json"), "", true));
  EXPECT_EQ(std::count(recomputed.begin(), recomputed.end(), disagreement), 0);
  // Recomputing from the edited file gives the same output as a run on the original package.
  EXPECT_EQ(Run(fDir.Path("saved/datapackage.json"), "", true), Run(Package(), ""));
}

}  // namespace
