// `validatedata rank`: options, the table it writes and the XML document.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/RankCommand.h"
#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"
#include "host/output/OutputApi.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double kSysmis = MCMV::gMissingValue;
constexpr int kCases = 24;

int AddNumeric(host::Dataset& data, const std::string& name, int measure, double (*value)(int)) {
  host::VariableInfo info;
  info.fName = name;
  info.fMeasure = measure;
  int index = data.AddVariable(info);
  for (int row = 0; row < kCases; ++row) {
    data.At(index).fNumbers[static_cast<std::size_t>(row)] = value(row);
  }
  return index;
}

void AddString(host::Dataset& data, const std::string& name, const char* (*value)(int)) {
  host::VariableInfo info;
  info.fName = name;
  info.fWidth = 4;
  info.fMeasure = host::kNominal;
  int index = data.AddVariable(info);
  host::StringColumn& cells = data.At(index).fStrings;
  cells.Clear();
  for (int row = 0; row < kCases; ++row) cells.Append(value(row));
}

// outcome: nominal 0/1; group: strings a/b/c, tied to the outcome; groupnum: the same as numbers;
// score: scale, tracks the outcome; constant: scale, always 5.
class RankTest : public testing::Test {
 protected:
  void SetUp() override {
    fData.fName = "ranked.csv";
    fData.SetCaseCount(kCases);
    AddNumeric(fData, "outcome", host::kNominal, [](int row) { return static_cast<double>(row % 2); });
    AddString(fData, "group", [](int row) { return row % 3 == 0 ? "a" : (row % 2 == 0 ? "b" : "c"); });
    AddNumeric(fData, "groupnum", host::kNominal,
               [](int row) { return row % 3 == 0 ? 10.0 : (row % 2 == 0 ? 20.5 : 30.0); });
    AddNumeric(fData, "score", host::kScale, [](int row) { return row * 0.5 + (row % 2) * 4.0; });
    AddNumeric(fData, "constant", host::kScale, [](int) { return 5.0; });
    host::SetActiveDataset(&fData);
    host::output::ResetDocument();
  }
  void TearDown() override {
    host::SetActiveDataset(nullptr);
    host::output::ResetDocument();
  }

  nlohmann::json Table() {
    std::ostringstream out;
    host::output::RenderJson(out);
    nlohmann::json document = nlohmann::json::parse(out.str());
    const nlohmann::json& section = document.is_array() ? document.back() : document;
    for (const auto& item : section["items"]) {
      if (item["type"] == "table") {
        return item;
      }
    }
    ADD_FAILURE() << out.str();
    return nlohmann::json();
  }

  // The cell of a row (by predictor name) under a column path.
  static nlohmann::json Cell(const nlohmann::json& table, const std::string& row,
                             const std::vector<std::string>& column) {
    std::size_t index = 0;
    for (; index < table["columns"].size(); ++index) {
      if (table["columns"][index] == column) {
        break;
      }
    }
    for (const auto& line : table["rows"]) {
      if (line["labels"].back() == row && index < line["cells"].size()) {
        return line["cells"][index];
      }
    }
    ADD_FAILURE() << row << " " << table.dump();
    return nlohmann::json();
  }

  host::Dataset fData;
};

TEST_F(RankTest, UnusableOptionsExitWithTwo) {
  const app::RankOptions cases[] = {
      {"nosuch", {}, 0, ""},
      {"outcome", {"score", "nosuch"}, 0, ""},
      {"outcome", {"outcome"}, 0, ""},
      {"outcome", {"score", "SCORE"}, 0, ""},
      {"outcome", {"score"}, -1, ""},
  };
  for (const auto& options : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunRank(options), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("validatedata rank: ", 0), 0u);
  }
}

TEST_F(RankTest, TableHoldsValueStatisticAndRankPerCriterion) {
  ASSERT_EQ(app::RunRank({"outcome", {}, 0, ""}), 0);
  nlohmann::json table = Table();
  EXPECT_EQ(table["title"], "Predictor Ranking");
  std::vector<std::string> rows;
  for (const auto& line : table["rows"]) {
    rows.push_back(line["labels"].back());
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"group", "groupnum", "score", "constant"}));
  // A mixed set against a categorical target: both chi-squares and F.
  EXPECT_EQ(table["columns"].size(), 3u * 3u + 1u);
  EXPECT_EQ(Cell(table, "score", {"F-statistic p-value", "Rank"}), "1");
  EXPECT_EQ(Cell(table, "constant", {"Excluded by"}), "smallVar");
  EXPECT_TRUE(Cell(table, "constant", {"F-statistic p-value", "Value"}).is_null());
  EXPECT_TRUE(Cell(table, "group", {"F-statistic p-value", "Value"}).is_null());  // no F for it
  // String codes and number codes of the same grouping give the same results.
  for (const char* part : {"Value", "Statistic"}) {
    EXPECT_EQ(Cell(table, "group", {"Pearson chi-square p-value", part}),
              Cell(table, "groupnum", {"Pearson chi-square p-value", part}));
  }
}

TEST_F(RankTest, UserMissingValuesAreMissing) {
  ASSERT_EQ(app::RunRank({"outcome", {"score"}, 0, ""}), 0);
  nlohmann::json plain = Table();
  host::output::ResetDocument();
  host::Column& score = fData.At(fData.Find("score"));
  score.fInfo.fNumMissing = {99.0};
  score.fNumbers[3] = 99.0;
  ASSERT_EQ(app::RunRank({"outcome", {"score"}, 0, ""}), 0);
  nlohmann::json withUserMissing = Table();
  host::output::ResetDocument();
  score.fInfo.fNumMissing.clear();
  score.fNumbers[3] = kSysmis;
  ASSERT_EQ(app::RunRank({"outcome", {"score"}, 0, ""}), 0);
  EXPECT_EQ(withUserMissing["rows"], Table()["rows"]);
  EXPECT_NE(plain["rows"], withUserMissing["rows"]);
}

TEST_F(RankTest, XmlDocumentIsWritten) {
  TempDir dir;
  const std::string path = dir.Path("ranking.xml");
  ASSERT_EQ(app::RunRank({"outcome", {"score", "group"}, 1, path}), 0);
  std::string xml = dir.Read("ranking.xml");
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE FSOutputAll", 0), 0u);
  if (std::system("xmllint --version >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("xmllint --noout --nonet '" + path + "'").c_str()), 0);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::RunRank({"outcome", {"score"}, 0, dir.Path("no/such/dir/x.xml")}), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write the XML document"), std::string::npos);
}

}  // namespace
