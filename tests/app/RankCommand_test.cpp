// `validatedata rank`: options, the table it writes and the XML document.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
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
    const nlohmann::json& section = document["commands"].back();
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

app::RankOptions Options(const std::string& target, const std::vector<std::string>& predictors, int best,
                         const std::string& xml, const std::vector<std::string>& criteria = {},
                         const std::vector<std::string>& screen = {}) {
  app::RankOptions options;
  options.fTarget = target;
  options.fPredictors = predictors;
  options.fBest = best;
  options.fXmlPath = xml;
  options.fCriteria = criteria;
  options.fScreen = screen;
  return options;
}

TEST_F(RankTest, UnusableOptionsExitWithTwo) {
  const app::RankOptions cases[] = {
      Options("nosuch", {}, 0, ""),
      Options("outcome", {"score", "nosuch"}, 0, ""),
      Options("outcome", {"outcome"}, 0, ""),
      Options("outcome", {"score", "SCORE"}, 0, ""),
      Options("outcome", {"score"}, -1, ""),
      Options("outcome", {}, 0, "", {"pearson", "nosuch"}),
      Options("outcome", {}, 0, "", {"t"}),  // no t-statistic against a categorical target
      Options("outcome", {}, 0, "", {"f"}),  // the categorical predictors need a chi-square
      Options("outcome", {}, 0, "", {}, {"pctmissing=0"}),
      Options("outcome", {}, 0, "", {}, {"cv"}),
      Options("outcome", {}, 0, "", {}, {"nosuch=1"}),
  };
  for (const auto& options : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunRank(options), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("validatedata rank: ", 0), 0u);
  }
}

TEST_F(RankTest, TableHoldsValueStatisticAndRankPerCriterion) {
  ASSERT_EQ(app::RunRank(Options("outcome", {}, 0, "")), 0);
  nlohmann::json table = Table();
  EXPECT_EQ(table["title"], "Predictor Ranking");
  std::vector<std::string> rows;
  for (const auto& line : table["rows"]) {
    rows.push_back(line["labels"].back());
  }
  // In rank order of the first criterion (ties keep their order), the excluded predictor last.
  std::vector<std::string> ranks;
  for (const auto& line : table["rows"]) {
    ranks.push_back(
        Cell(table, line["labels"].back(), {"Pearson chi-square p-value", "Rank"}).is_null()
            ? "-"
            : Cell(table, line["labels"].back(), {"Pearson chi-square p-value", "Rank"})["text"].get<std::string>());
  }
  EXPECT_EQ(rows.back(), "constant");
  EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end() - 1)) << table.dump();
  // A mixed set against a categorical target: both chi-squares and F.
  EXPECT_EQ(table["columns"].size(), 3u * 3u + 1u);
  EXPECT_EQ(Cell(table, "score", {"F-statistic p-value", "Rank"}),
            nlohmann::json::parse(R"({"text": "1", "value": 1})"));
  EXPECT_EQ(Cell(table, "constant", {"Excluded by"}), "smallVar");
  EXPECT_TRUE(Cell(table, "constant", {"F-statistic p-value", "Value"}).is_null());
  EXPECT_TRUE(Cell(table, "group", {"F-statistic p-value", "Value"}).is_null());  // no F for it
  // String codes and number codes of the same grouping give the same results.
  for (const char* part : {"Value", "Chi-square"}) {
    EXPECT_EQ(Cell(table, "group", {"Pearson chi-square p-value", part}),
              Cell(table, "groupnum", {"Pearson chi-square p-value", part}));
  }
}

TEST_F(RankTest, CriteriaChooseTheColumns) {
  ASSERT_EQ(app::RunRank(Options("outcome", {}, 0, "", {"likelihood", "F"})), 0);
  nlohmann::json table = Table();
  std::vector<std::string> groups;
  for (const auto& column : table["columns"]) {
    if (groups.empty() || groups.back() != column[0]) groups.push_back(column[0]);
  }
  EXPECT_EQ(groups,
            (std::vector<std::string>{"Likelihood ratio chi-square p-value", "F-statistic p-value", "Excluded by"}));
  // The statistic column says which statistic it holds.
  EXPECT_FALSE(Cell(table, "score", {"F-statistic p-value", "F"}).is_null());
}

TEST_F(RankTest, TargetThatCannotRankSaysWhy) {
  struct Case {
    const char* fName;
    int fMeasure;
    double (*fValue)(int);
    const char* fWhy;
  };
  const Case cases[] = {
      {"allmissing", host::kNominal, [](int) { return kSysmis; }, "has no valid value"},
      {"same", host::kNominal, [](int) { return 3.0; }, "is constant"},
      {"samescale", host::kScale, [](int) { return 3.0; }, "is constant"},
      {"unique", host::kNominal, [](int row) { return row * 1.0; }, "a category of its own for every valid case"},
  };
  for (const Case& one : cases) {
    AddNumeric(fData, one.fName, one.fMeasure, one.fValue);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunRank(Options(one.fName, {"score"}, 0, "")), 1) << one.fName;
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find(one.fWhy), std::string::npos) << error;
    EXPECT_NE(error.find("ranking predictors against it means nothing"), std::string::npos) << error;
  }
  // A continuous target with a different value in every case ranks as usual.
  EXPECT_EQ(app::RunRank(Options("score", {"groupnum"}, 0, "")), 0);
}

TEST_F(RankTest, MixedSetGetsNoBorrowedTStatisticRank) {
  // Continuous target, one categorical and one continuous predictor: the t-statistic is computed
  // only for all-continuous sets, so the document's t entry of "noise" carries no rankOrder.
  AddNumeric(fData, "noise", host::kScale, [](int row) { return (row * 7 % 11) * 1.5; });
  TempDir dir;
  ASSERT_EQ(app::RunRank(Options("score", {"groupnum", "noise"}, 0, dir.Path("mixed.xml"))), 0);
  const std::string xml = dir.Read("mixed.xml");
  const std::size_t t_entry = xml.find("criterionName=\"t-Statistic\"");
  ASSERT_NE(t_entry, std::string::npos) << xml;
  const std::string element = xml.substr(t_entry, xml.find('>', t_entry) - t_entry);
  EXPECT_EQ(element.find("rankOrder"), std::string::npos) << element;
  const std::size_t f_entry = xml.find("criterionName=\"F-Statistic\"");
  ASSERT_NE(f_entry, std::string::npos) << xml;
  EXPECT_NE(xml.substr(f_entry, xml.find('>', f_entry) - f_entry).find("rankOrder"), std::string::npos);
}

TEST_F(RankTest, UserMissingValuesAreMissing) {
  ASSERT_EQ(app::RunRank(Options("outcome", {"score"}, 0, "")), 0);
  nlohmann::json plain = Table();
  host::output::ResetDocument();
  host::Column& score = fData.At(fData.Find("score"));
  score.fInfo.fNumMissing = {99.0};
  score.fNumbers[3] = 99.0;
  ASSERT_EQ(app::RunRank(Options("outcome", {"score"}, 0, "")), 0);
  nlohmann::json withUserMissing = Table();
  host::output::ResetDocument();
  score.fInfo.fNumMissing.clear();
  score.fNumbers[3] = kSysmis;
  ASSERT_EQ(app::RunRank(Options("outcome", {"score"}, 0, "")), 0);
  EXPECT_EQ(withUserMissing["rows"], Table()["rows"]);
  EXPECT_NE(plain["rows"], withUserMissing["rows"]);
}

TEST_F(RankTest, XmlDocumentIsWritten) {
  TempDir dir;
  const std::string path = dir.Path("ranking.xml");
  ASSERT_EQ(app::RunRank(Options("outcome", {"score", "group"}, 1, path)), 0);
  std::string xml = dir.Read("ranking.xml");
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE FSOutputAll", 0), 0u);
  if (std::system("xmllint --version >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("xmllint --noout --nonet '" + path + "'").c_str()), 0);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::RunRank(Options("outcome", {"score"}, 0, dir.Path("no/such/dir/x.xml"))), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write the XML document"), std::string::npos);
}

}  // namespace
