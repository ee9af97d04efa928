// `validatedata rank`: options, the table it writes and the XML document.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "app/RankCommand.h"
#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"
#include "host/io/DataPackage.h"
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

// The output document's last section.
nlohmann::json LastSection() {
  std::ostringstream out;
  host::output::RenderJson(out);
  return nlohmann::json::parse(out.str())["commands"].back();
}

// The section's table.
nlohmann::json Table() {
  const nlohmann::json section = LastSection();
  for (const auto& item : section["items"]) {
    if (item["type"] == "table") {
      return item;
    }
  }
  ADD_FAILURE() << section.dump();
  return nlohmann::json();
}

// The texts of the section's messages of one level.
std::vector<std::string> Messages(const std::string& level) {
  std::vector<std::string> texts;
  const nlohmann::json section = LastSection();
  for (const auto& item : section["items"]) {
    if (item["type"] == "message" && item["level"] == level) texts.push_back(item["text"]);
  }
  return texts;
}

// The cell of a row (by predictor name) under a column path.
nlohmann::json Cell(const nlohmann::json& table, const std::string& row, const std::vector<std::string>& column) {
  std::size_t index = 0;
  for (; index < table["columns"].size(); ++index) {
    if (table["columns"][index] == column) {
      break;
    }
  }
  for (const auto& line : table["rows"]) {
    if (line["labels"].back() == row && index < line["cells"].size()) {
      // A filled cell holds its text and its number; the text is what the table shows.
      const nlohmann::json& cell = line["cells"][index];
      return cell.is_object() ? cell["text"] : cell;
    }
  }
  ADD_FAILURE() << row << " " << table.dump();
  return nlohmann::json();
}

// A cell's number, from its text.
double Number(const nlohmann::json& cell) {
  return cell.is_string() ? std::stod(cell.get<std::string>()) : cell.get<double>();
}

// The predictors in the table's row order.
std::vector<std::string> RowNames(const nlohmann::json& table) {
  std::vector<std::string> rows;
  for (const auto& line : table["rows"]) rows.push_back(line["labels"].back());
  return rows;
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
      Options("outcome", {}, 0, "", {"cramer", "t"}),
      // Cramer's V ranks the categorical predictors of this mixed set on their own: no one document.
      Options("outcome", {}, 0, "unwritten.xml", {"pearson", "cramer"}),
      Options("outcome", {}, 0, "", {}, {"pctmissing=0"}),
      Options("outcome", {}, 0, "", {}, {"cv"}),
      Options("outcome", {}, 0, "", {}, {"nosuch=1"}),
  };
  TempDir dir;
  for (auto options : cases) {
    if (!options.fXmlPath.empty()) options.fXmlPath = dir.Path(options.fXmlPath);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunRank(options), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("validatedata rank: ", 0), 0u);
    if (!options.fXmlPath.empty()) {
      EXPECT_FALSE(std::filesystem::exists(options.fXmlPath)) << options.fXmlPath;
    }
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
            : Cell(table, line["labels"].back(), {"Pearson chi-square p-value", "Rank"}).get<std::string>());
  }
  EXPECT_EQ(rows.back(), "constant");
  EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end() - 1)) << table.dump();
  // A mixed set against a categorical target: both chi-squares and F. A chi-square criterion
  // gives the scale predictors an F, in a column of its own beside the chi-square.
  EXPECT_EQ(table["columns"].size(), 4u + 4u + 3u + 1u);
  EXPECT_TRUE(Cell(table, "score", {"Pearson chi-square p-value", "Chi-square"}).is_null());
  EXPECT_EQ(Cell(table, "score", {"Pearson chi-square p-value", "F"}),
            Cell(table, "score", {"F-statistic p-value", "F"}));
  EXPECT_TRUE(Cell(table, "group", {"Pearson chi-square p-value", "F"}).is_null());
  EXPECT_EQ(Cell(table, "score", {"F-statistic p-value", "Rank"}), "1");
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

TEST_F(RankTest, MissingCategoricalTargetIsNoCategory) {
  // Cases 3 and 8 of the target as a third value 9: a category of their own. As the
  // system-missing value or as 9 declared user-missing they are missing, and the tables agree.
  host::Column& outcome = fData.At(fData.Find("outcome"));
  auto tableWith = [&](double value, std::vector<double> codes) {
    outcome.fNumbers[3] = outcome.fNumbers[8] = value;
    outcome.fInfo.fNumMissing = std::move(codes);
    host::output::ResetDocument();
    EXPECT_EQ(app::RunRank(Options("outcome", {"group", "score"}, 0, "")), 0);
    return Table()["rows"];
  };
  const nlohmann::json category = tableWith(9.0, {});
  const nlohmann::json systemMissing = tableWith(kSysmis, {});
  EXPECT_EQ(tableWith(9.0, {9.0}), systemMissing);
  EXPECT_NE(category, systemMissing);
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

// The penguins-like fixture the end-to-end cases share: a categorical target (species, three
// classes), two categorical predictors (island, sex) and three scale variables, 30 cases. One
// species is NA, one island empty, one sex NA and one empty, one flipper length NA: each is
// missing, for that variable only.
class RankPenguinsTest : public testing::Test {
 protected:
  void SetUp() override {
    auto loaded = host::io::LoadDataset(std::string(VD_SOURCE_DIR) + "/tests/e2e/data/penguins/penguins.csv");
    ASSERT_TRUE(loaded.ok()) << loaded.status().message();
    fpData = std::move(loaded).value();
    host::SetActiveDataset(fpData.get());
    host::output::ResetDocument();
  }
  void TearDown() override {
    host::SetActiveDataset(nullptr);
    host::output::ResetDocument();
  }

  std::unique_ptr<host::Dataset> fpData;
};

// Reference values from rank_penguins_references.py in this folder: python3 with scipy 1.10
// (Debian's python3-scipy), each predictor on the cases where it and the target are both valid: F =
// scipy.stats.f_oneway over the target's classes (scale predictor) or the predictor's categories (scale target);
// chi-square and its p-value = scipy.stats.chi2_contingency(table, correction=False), the likelihood ratio with
// lambda_="log-likelihood"; Cramer's V = sqrt(chi2 / (N (min(I, J) - 1))); lambda by hand,
// (sum over islands of the largest species count - largest species total) / (N - largest species
// total); R-square = scipy.stats.pearsonr's r squared, its p-value pearsonr's. Statistics agree
// within a relative 1e-12, p-values (incomplete gamma and beta functions) within 1e-9.
constexpr double kStatistic = 1e-12;
constexpr double kPValue = 1e-9;
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

struct ExpectedCell {
  const char* fRow;
  std::vector<std::string> fColumn;
  double fValue;  // kEmpty: no cell
  double fTolerance;
};

struct PenguinsCase {
  const char* fTarget;
  std::vector<std::string> fCriteria;
  std::vector<ExpectedCell> fCells;
};

TEST_F(RankPenguinsTest, StatisticsEqualScipysInTheColumnsThatNameThem) {
  const std::string pearson = "Pearson chi-square p-value";
  const std::string likelihood = "Likelihood ratio chi-square p-value";
  const std::string f = "F-statistic p-value";
  const std::string t = "t-statistic p-value";
  const PenguinsCase cases[] = {
      // A categorical target, the default criteria: the chi-squares rank the scale predictors by
      // the F of an analysis of variance, shown as F, never as a chi-square.
      {"species",
       {},
       {
           {"island", {pearson, "Value"}, 6.482921582921043e-06, kPValue},
           {"island", {pearson, "Chi-square"}, 29.4, kStatistic},
           {"island", {pearson, "F"}, kEmpty, 0},
           {"island", {likelihood, "Value"}, 5.99762285676189e-07, kPValue},
           {"island", {likelihood, "Likelihood ratio chi-square"}, 34.45957898412381, kStatistic},
           {"island", {f, "F"}, kEmpty, 0},
           {"sex", {pearson, "Value"}, 0.6140333453291078, kPValue},
           {"sex", {pearson, "Chi-square"}, 0.9754120879120878, kStatistic},
           {"sex", {likelihood, "Likelihood ratio chi-square"}, 0.9823487115419134, kStatistic},
           {"sex", {likelihood, "Value"}, 0.6119073751176944, kPValue},
           {"flipper_length_mm", {pearson, "Value"}, 8.789821107890167e-09, kPValue},
           {"flipper_length_mm", {pearson, "Chi-square"}, kEmpty, 0},
           {"flipper_length_mm", {pearson, "F"}, 42.63045922848629, kStatistic},
           {"flipper_length_mm", {likelihood, "Likelihood ratio chi-square"}, kEmpty, 0},
           {"flipper_length_mm", {likelihood, "F"}, 42.63045922848629, kStatistic},
           {"flipper_length_mm", {f, "F"}, 42.63045922848629, kStatistic},
           {"bill_length_mm", {f, "Value"}, 5.681600101051209e-10, kPValue},
           {"bill_length_mm", {f, "F"}, 53.85561938915181, kStatistic},
       }},
      // Cramer's V and lambda on the mixed set rank its categorical predictors. Predictor
      // categories: NA and the empty cell are none.
      {"species",
       {"cramer", "lambda"},
       {
           {"island", {"Cramer's V", "Value"}, 0.7245688373094719, kStatistic},
           {"island", {"Cramer's V", "Chi-square"}, 29.4, kStatistic},
           {"island", {"Asymmetric lambda", "Value"}, 0.6666666666666666, kStatistic},
           {"island", {"Asymmetric lambda", "Predictor categories"}, 3, 0},
           {"sex", {"Cramer's V", "Value"}, 0.19006939160836397, kStatistic},
           {"sex", {"Asymmetric lambda", "Value"}, 0.058823529411764705, kStatistic},
           {"sex", {"Asymmetric lambda", "Predictor categories"}, 2, 0},
       }},
      // A scale target: F for the categorical predictors, R-square for the scale ones; the
      // t-statistic gives the categorical predictors the F in a column of its own.
      {"body_mass_g",
       {},
       {
           {"species", {f, "Value"}, 1.028666019561435e-06, kPValue},
           {"species", {f, "F"}, 24.543748306924435, kStatistic},
           {"species", {f, "R-square"}, kEmpty, 0},
           {"species", {t, "F"}, 24.543748306924435, kStatistic},
           {"species", {t, "R-square"}, kEmpty, 0},
           {"island", {f, "F"}, 10.884865740986731, kStatistic},
           {"island", {f, "Value"}, 0.000367846918762882, kPValue},
           {"sex", {f, "F"}, 6.78335589710918, kStatistic},
           {"sex", {f, "Value"}, 0.015013411597838798, kPValue},
           {"flipper_length_mm", {f, "Value"}, 3.281617301885217e-08, kPValue},
           {"flipper_length_mm", {f, "R-square"}, 0.6833474368330119, kStatistic},
           {"flipper_length_mm", {f, "F"}, kEmpty, 0},
           {"flipper_length_mm", {t, "R-square"}, 0.6833474368330119, kStatistic},
           {"flipper_length_mm", {t, "F"}, kEmpty, 0},
           {"bill_length_mm", {t, "Value"}, 0.061493805073932956, kPValue},
           {"bill_length_mm", {t, "R-square"}, 0.11935859887010196, kStatistic},
       }},
  };
  for (const PenguinsCase& one : cases) {
    host::output::ResetDocument();
    app::RankOptions options;
    options.fTarget = one.fTarget;
    options.fCriteria = one.fCriteria;
    if (std::string(one.fTarget) == "species") {
      options.fPredictors = {"island", "sex", "bill_length_mm", "flipper_length_mm"};
    }
    ASSERT_EQ(app::RunRank(options), 0) << one.fTarget;
    const nlohmann::json table = Table();
    for (const ExpectedCell& cell : one.fCells) {
      const nlohmann::json shown = Cell(table, cell.fRow, cell.fColumn);
      const std::string where = fmt::format("{} {} {}", one.fTarget, cell.fRow, fmt::join(cell.fColumn, "/"));
      if (std::isnan(cell.fValue)) {
        EXPECT_TRUE(shown.is_null()) << where << ": " << shown;
      } else {
        ASSERT_FALSE(shown.is_null()) << where;
        EXPECT_NEAR(Number(shown), cell.fValue, std::fabs(cell.fValue) * cell.fTolerance) << where;
      }
    }
  }
}

TEST_F(RankPenguinsTest, StandInStatisticsSayWhatTheyAre) {
  ASSERT_EQ(app::RunRank(app::RankOptions{"species", {}, 0, "", {}, {}, {}}), 0);
  const nlohmann::json table = Table();
  for (std::size_t index = 0; index < table["columns"].size(); ++index) {
    const nlohmann::json& column = table["columns"][index];
    const bool standIn = column.size() == 2 && column[1] == "F" && column[0] != "F-statistic p-value";
    EXPECT_EQ(table["columnFootnotes"][index].empty(), !standIn) << column;
  }
}

TEST_F(RankPenguinsTest, CramerAndLambdaRankTheCategoricalPredictorsOfAMixedSet) {
  const std::vector<std::string> mixed = {"bill_length_mm", "island", "flipper_length_mm", "sex"};
  auto run = [](const std::vector<std::string>& predictors, const std::vector<std::string>& criteria) {
    host::output::ResetDocument();
    app::RankOptions options;
    options.fTarget = "species";
    options.fPredictors = predictors;
    options.fCriteria = criteria;
    EXPECT_EQ(app::RunRank(options), 0);
    return Table();
  };
  // The two criteria as the categorical predictors alone give them.
  const nlohmann::json alone = run({"island", "sex"}, {"cramer", "lambda"});
  EXPECT_TRUE(Messages("note").empty());

  // With another criterion every predictor has a row; the scale ones none of Cramer's V and
  // lambda, and a note names them.
  const nlohmann::json table = run(mixed, {"pearson", "cramer", "lambda"});
  EXPECT_EQ(RowNames(table), (std::vector<std::string>{"bill_length_mm", "flipper_length_mm", "island", "sex"}));
  for (const char* categorical : {"island", "sex"}) {
    for (const char* criterion : {"Cramer's V", "Asymmetric lambda"}) {
      for (const char* part : {"Value", "Rank"}) {
        EXPECT_EQ(Cell(table, categorical, {criterion, part}), Cell(alone, categorical, {criterion, part}))
            << categorical << " " << criterion << " " << part;
      }
    }
  }
  for (const char* scale : {"bill_length_mm", "flipper_length_mm"}) {
    EXPECT_TRUE(Cell(table, scale, {"Cramer's V", "Value"}).is_null());
    EXPECT_TRUE(Cell(table, scale, {"Asymmetric lambda", "Rank"}).is_null());
    EXPECT_FALSE(Cell(table, scale, {"Pearson chi-square p-value", "Rank"}).is_null());
  }
  EXPECT_EQ(Messages("note"),
            std::vector<std::string>{"Cramer's V and asymmetric lambda rank categorical predictors only: the "
                                     "categorical predictors are ranked by them as a set of their own, and the scale "
                                     "predictors (bill_length_mm, flipper_length_mm) are not ranked by them."});

  // The F-statistic with them ranks the scale predictors, which need no chi-square then.
  const nlohmann::json withF = run(mixed, {"f", "cramer"});
  EXPECT_EQ(Cell(withF, "bill_length_mm", {"F-statistic p-value", "Rank"}), "1");
  EXPECT_EQ(Cell(withF, "island", {"Cramer's V", "Rank"}), "1");
  EXPECT_TRUE(Cell(withF, "island", {"F-statistic p-value", "Rank"}).is_null());

  // Alone, they leave the scale predictors out of the table.
  const nlohmann::json only = run(mixed, {"cramer", "lambda"});
  EXPECT_EQ(only["columns"], alone["columns"]);
  EXPECT_EQ(only["rows"], alone["rows"]);
  ASSERT_EQ(Messages("note").size(), 1u);
  EXPECT_NE(Messages("note")[0].find("no other criterion was asked for, so the table leaves them out"),
            std::string::npos);
}

TEST(RankMissingTarget, MissingTextTargetIsNoCategory) {
  // The same cases with the target missing in two of them, and without those two cases: the
  // tables agree, whichever way the bare file writes the missing value.
  std::string kept = "y,g,x\n";
  for (int row = 0; row < 12; ++row) {
    kept += fmt::format("{},{},{}\n", row % 3 == 0 ? "a" : "b", row % 2 == 0 ? "u" : "v", row * 1.5 + row % 3);
  }
  const char* forms[] = {"", "NA", "N/A", "null"};
  TempDir dir;
  host::io::LoadOptions csv;
  csv.fStorage = host::io::Storage::kWhole;
  auto tableOf = [&](const std::string& text) {
    auto loaded = host::io::LoadDataset(dir.Write("t.csv", text), csv);
    EXPECT_TRUE(loaded.ok()) << loaded.status().message();
    if (!loaded.ok()) return nlohmann::json();
    host::SetActiveDataset(loaded->get());
    host::output::ResetDocument();
    EXPECT_EQ(app::RunRank(app::RankOptions{"y", {}, 0, "", {}, {}, {}}), 0);
    host::SetActiveDataset(nullptr);
    return Table();
  };
  const nlohmann::json expected = tableOf(kept);
  for (const char* form : forms) {
    const std::string withMissing = kept + fmt::format("{},u,7\n{},v,30\n", form, form);
    const nlohmann::json table = tableOf(withMissing);
    EXPECT_EQ(table["rows"], expected["rows"]) << "'" << form << "'";
    EXPECT_EQ(table["columns"], expected["columns"]) << "'" << form << "'";
  }
  host::output::ResetDocument();
}

}  // namespace
