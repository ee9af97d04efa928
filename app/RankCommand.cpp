#include "app/RankCommand.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>
#include <tuple>

#include "app/OutputFile.h"
#include "app/Runner.h"
#include "featureselection/CancelStatusCheck.h"
#include "featureselection/FSFactory.h"
#include "featureselection/FSNames.h"
#include "featureselection/FSSettings.h"
#include "host/Printable.h"
#include "host/data/CommonArea.h"
#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"
#include "host/data/MCRecord.h"
#include "host/data/MissingValues.h"
#include "host/data/Progress.h"
#include "host/output/BpError.h"
#include "host/output/BpProcedure.h"
#include "host/output/OutputApi.h"

namespace app {
namespace {

constexpr double kMissing = MCMV::gMissingValue;

// Criterion titles in the table, by criterion index.
constexpr const char* kCriterionTitles[FSSettings::kNumberOfCriteria] = {"Pearson chi-square p-value",
                                                                         "Likelihood ratio chi-square p-value",
                                                                         "Cramer's V",
                                                                         "Asymmetric lambda",
                                                                         "F-statistic p-value",
                                                                         "t-statistic p-value"};

// What each criterion's statistic column holds, by criterion index.
constexpr const char* kStatisticTitles[FSSettings::kNumberOfCriteria] = {
    "Chi-square", "Likelihood ratio chi-square", "Chi-square", "Predictor categories", "F", "R-square"};

// The names --criteria takes, by criterion index.
constexpr const char* kCriterionOptions[FSSettings::kNumberOfCriteria] = {"pearson", "likelihood", "cramer",
                                                                          "lambda",  "f",          "t"};

bool IsCategorical(const host::VariableInfo& info) {
  return info.fMeasure == host::kNominal || info.fMeasure == host::kOrdinal;
}

// One record field: either a numeric column read as it is (continuous), or integer codes made
// once before the pass (categorical numbers and strings, in ascending order of value).
class Field {
 public:
  Field(const host::Dataset& data, int column, bool categorical) : fColumn(data.At(column)) {
    const host::VariableInfo& info = fColumn.fInfo;
    int32_t cases = data.CaseCount();
    if (info.fWidth > 0) {
      Code<std::string_view>(
          cases, [this](int32_t row) { return StringAt(row); },
          [this](std::string_view text) { return IsMissingText(text); });
    } else if (categorical) {
      Code<double>(
          cases, [this](int32_t row) { return fColumn.fNumbers[static_cast<std::size_t>(row)]; },
          [this](double value) { return IsMissingNumber(value); });
    }
  }

  double At(int32_t row) const {
    if (!fCodes.empty()) {
      return fCodes[static_cast<std::size_t>(row)];
    }
    double value = fColumn.fNumbers[static_cast<std::size_t>(row)];
    return IsMissingNumber(value) ? kMissing : value;
  }

 private:
  // Codes 0, 1, ... in ascending order of value: the distinct values sorted once and each case's
  // code found by binary search (a tree of a million categories took seconds to build).
  template <class Value, class ValueAt, class IsMissing>
  void Code(int32_t cases, ValueAt&& valueAt, IsMissing&& isMissing) {
    std::vector<Value> distinct;
    for (int32_t row = 0; row < cases; ++row) {
      const Value value = valueAt(row);
      if (!isMissing(value)) distinct.push_back(value);
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    fCodes.reserve(static_cast<std::size_t>(cases));
    for (int32_t row = 0; row < cases; ++row) {
      const Value value = valueAt(row);
      fCodes.push_back(
          isMissing(value)
              ? kMissing
              : static_cast<double>(std::lower_bound(distinct.begin(), distinct.end(), value) - distinct.begin()));
    }
  }
  std::string_view StringAt(int32_t row) const { return fColumn.Text(row); }
  bool IsMissingText(std::string_view text) const { return host::IsMissingText(fColumn.fInfo, text); }
  bool IsMissingNumber(double value) const { return std::isnan(value) || host::IsMissing(fColumn.fInfo, value); }

  const host::Column& fColumn;
  std::vector<double> fCodes;
};

// The cases of the dataset as records: target, weight (when there is one), predictors.
class DatasetRecords : public MCCommon::RecordIterator {
 public:
  DatasetRecords(const std::vector<Field>& fields, int32_t cases)
      : fFields(fields), fCases(cases), fValues(fields.size()) {}
  bool HasMore() override { return fNext < fCases; }
  const MCCommon::Record* Next() override {
    if (fNext >= fCases) {
      return nullptr;
    }
    // The pass as one split group of the progress line, reported like the host's readers do.
    if (fNext == 0) host::ReportProgress({host::ProgressEvent::Kind::kSplit, 0, fCases, 1, false});
    for (std::size_t k = 0; k < fFields.size(); ++k) {
      fValues[k] = fFields[k].At(fNext);
    }
    ++fNext;
    if (fNext % host::kProgressStep == 0) {
      host::ReportProgress({host::ProgressEvent::Kind::kPass, fNext, fCases, 1, false});
    }
    fRecord = MCCommon::Record(fValues.data(), static_cast<int>(fValues.size()));
    return &fRecord;
  }

 private:
  const std::vector<Field>& fFields;
  int32_t fCases;
  int32_t fNext = 0;
  std::vector<double> fValues;
  MCCommon::Record fRecord;
};

// The host's stop flag (Ctrl-C) as the component's cancel query.
class StopFlagCancel : public CancelStatusCheck {
 public:
  bool IsCancelRequested() override { return pvGetCmnGlobal()->StopRequested(); }
};

std::function<void()> gClearProgress;  // the caller's, for the run of RunRank

int Usage(const std::string& message) {
  if (gClearProgress) gClearProgress();
  std::cerr << "validatedata rank: " << message << '\n';
  return kExitUsage;
}

const char* WarningText(unsigned code) {
  switch (code) {
    case FSStatus::kAllDeleted: return "Every predictor was excluded by the screening checks; nothing was ranked.";
    case FSStatus::kFewerSurvivors: return "Fewer predictors than requested remain after the screening checks.";
    default: return "The ranking ended with a warning.";
  }
}

const char* ErrorText(unsigned code) {
  switch (code) {
    case FSStatus::kCancelled: return "the ranking was stopped";
    case FSStatus::kNoValidData: return "no case has a valid target and a valid predictor value";
    case FSStatus::kNoValidWeight: return "no case has a valid weight";
    default: return "the ranking failed";
  }
}

// Why a target gives no ranking: no valid value, one value only, or (categorical) a category of
// its own for every case. Empty when it can rank.
std::string TargetProblem(const Field& target, int32_t cases, bool categorical) {
  std::vector<double> values;
  for (int32_t row = 0; row < cases; ++row) {
    const double value = target.At(row);
    if (value != kMissing) values.push_back(value);
  }
  if (values.empty()) return "has no valid value";
  std::sort(values.begin(), values.end());
  const std::size_t distinct = static_cast<std::size_t>(std::unique(values.begin(), values.end()) - values.begin());
  if (distinct == 1) return "is constant: every valid case holds the same value";
  if (categorical && distinct == values.size()) {
    return fmt::format("has a category of its own for every valid case ({} categories, {} cases)", distinct,
                       values.size());
  }
  return {};
}

// Turns on exactly the named criteria; the reason when a name is unknown or a criterion does not
// fit the predictors and the target.
std::string ChooseCriteria(FSSettings& settings, const std::vector<std::string>& chosen) {
  if (chosen.empty()) return {};
  std::array<bool, FSSettings::kNumberOfCriteria> wanted{};
  for (const std::string& name : chosen) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto found = std::find_if(std::begin(kCriterionOptions), std::end(kCriterionOptions),
                              [&lower](const char* option) { return lower == option; });
    if (found == std::end(kCriterionOptions)) {
      return fmt::format("unknown criterion '{}' in --criteria; the criteria are {}", host::Printable(name),
                         fmt::join(kCriterionOptions, ", "));
    }
    wanted[static_cast<std::size_t>(found - std::begin(kCriterionOptions))] = true;
  }
  for (int criterion = 0; criterion < FSSettings::kNumberOfCriteria; ++criterion) {
    if (wanted[static_cast<std::size_t>(criterion)] && !settings.SetRankingCriterion(criterion, true)) {
      return fmt::format("the criterion '{}' does not apply to these predictors and this target",
                         kCriterionOptions[criterion]);
    }
  }
  for (int criterion = 0; criterion < FSSettings::kNumberOfCriteria; ++criterion) {
    if (!wanted[static_cast<std::size_t>(criterion)] && !settings.SetRankingCriterion(criterion, false)) {
      return fmt::format("--criteria must keep a criterion for every kind of predictor; add '{}'",
                         kCriterionOptions[criterion]);
    }
  }
  return {};
}

// Applies --screen name=value thresholds; the reason when one is unknown or out of range.
std::string SetScreening(FSSettings& settings, const std::vector<std::string>& thresholds) {
  for (const std::string& item : thresholds) {
    const std::size_t equals = item.find('=');
    std::string name = item.substr(0, equals);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    double value = 0;
    const char* text = equals == std::string::npos ? nullptr : item.c_str() + equals + 1;
    char* end = nullptr;
    if (text != nullptr) value = std::strtod(text, &end);
    if (text == nullptr || *text == '\0' || *end != '\0' || !std::isfinite(value)) {
      return fmt::format("--screen takes name=number, not '{}'", host::Printable(item));
    }
    const bool percent = name == "pctmissing" || name == "pctequal" || name == "pctunequal";
    if (percent && (value <= 0 || value > 100)) {
      return fmt::format("--screen {} must be above 0 and at most 100, not {}", name, text);
    }
    if (!percent && value < 0) return fmt::format("--screen {} must be 0 or more, not {}", host::Printable(name), text);
    if (name == "pctmissing") {
      settings.SetMaxMissingPercent(value);
    } else if (name == "pctequal") {
      settings.SetMaxSingleCategoryPercent(value);
    } else if (name == "pctunequal") {
      settings.SetMaxCategoriesPercent(value);
    } else if (name == "cv") {
      settings.SetMinCoefficientOfVariation(value);
    } else if (name == "stddev") {
      settings.SetMinStandardDeviation(value);
    } else {
      return fmt::format(
          "unknown threshold '{}' in --screen; the thresholds are pctmissing, pctequal, "
          "pctunequal, cv, stddev",
          host::Printable(name));
    }
  }
  return {};
}

// Written through the program's one output path: a failure leaves no partial file and is reported.
host::Status WriteXml(IFSAlgorithm& algorithm, const std::string& path) {
  bool rendered = true;
  const host::Status written = WriteOutputFile(
      path, "XML document", [&](std::ostream& out) { rendered = algorithm.WriteOutputAll(out).IsOK(); });
  if (!written.ok()) return written;
  if (!rendered) return host::Status::IoError(fmt::format("cannot write the XML document to {}", path));
  return host::Status::Ok();
}

void AddTable(BpProcedure& procedure, const IFSAlgorithm& algorithm, const FSSettings& settings,
              const std::vector<std::string>& names) {
  std::unique_ptr<BpPivotTable> table =
      procedure.PivotTable(BpString("Predictor Ranking", true), "Predictor Ranking", false);
  std::unique_ptr<BpDimension> rows = table->Dimension(BpString("Predictor", true), BpGroup::kSortDefault);
  rows->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/false, false);
  std::unique_ptr<BpDimension> columns = table->Dimension(BpString("Criterion", true), BpGroup::kSortDefault);
  columns->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/false, false);

  std::vector<int32_t> reasonOf(names.size(), 0);
  const auto& deleted = algorithm.GetDeletedPredictors();
  const auto& reasons = algorithm.GetDeletionReasons();
  for (std::size_t k = 0; k < deleted.size() && k < reasons.size(); ++k) {
    reasonOf[static_cast<std::size_t>(deleted[k])] = reasons[k];
  }
  // A mixed set computes no t-statistic list; its F-statistic list ranks every predictor.
  auto listOf = [&settings](int criterion) {
    return criterion == FSSettings::kTStatistic && settings.GetPredictorSetType() == FSSettings::kMixed
               ? FSSettings::kFStatistic
               : criterion;
  };
  // Rows in rank order of the first criterion shown; predictors it did not rank, then those the
  // screening excluded, follow in their own order.
  std::vector<std::size_t> order(names.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  int first = -1;
  for (int criterion = 0; criterion < FSSettings::kNumberOfCriteria && first < 0; ++criterion) {
    if (settings.IsCriterionOn(criterion)) first = criterion;
  }
  if (first >= 0) {
    const auto& ranks = algorithm.GetRanks(listOf(first));
    auto sort_key = [&](std::size_t k) {
      const bool ranked = k < ranks.size() && ranks[k] >= 0;
      return std::make_tuple(ranked ? 0 : reasonOf[k] == 0 ? 1 : 2, ranked ? ranks[k] : 0);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sort_key(a) < sort_key(b); });
  }
  for (std::size_t k : order) {
    auto predictor = static_cast<int32_t>(k);
    rows->Category(BpString(names[k], false));
    for (int criterion = 0; criterion < FSSettings::kNumberOfCriteria; ++criterion) {
      if (!settings.IsCriterionOn(criterion)) {
        continue;
      }
      BpGroup* group =
          columns->Group(BpString(kCriterionTitles[criterion], true), /*showLabel=*/true, BpGroup::kSortDefault);
      FSCriterionValues values;
      bool computed = algorithm.GetCriterionValues(criterion, predictor, values);
      BpCategory* value = group->Category(BpString("Value", true));
      BpCategory* statistic = group->Category(BpString(kStatisticTitles[criterion], true));
      BpCategory* rank = group->Category(BpString("Rank", true));
      // Four significant digits on screen; the JSON output and the XML document keep them all.
      if (computed && values.fValue != kMissing) {
        value->Cell(BpNumber(values.fValue, BpProcedure::Significant));
      }
      if (computed && values.fStatistic != kMissing) {
        statistic->Cell(BpNumber(values.fStatistic, BpProcedure::Significant));
      }
      const auto& ranks = algorithm.GetRanks(listOf(criterion));
      if (k < ranks.size() && ranks[k] >= 0) {
        rank->Cell(BpNumber(ranks[k] + 1.0, BpProcedure::Count));
      }
    }
    BpCategory* screening = columns->Category(BpString("Excluded by", true));
    if (reasonOf[k] != 0) {
      screening->Cell(BpString(fs_names::ReasonName(reasonOf[k]), false));
    }
  }
}

}  // namespace

int RunRank(const RankOptions& options) {
  gClearProgress = options.fClearProgress;
  auto clear_progress = [] {
    if (gClearProgress) gClearProgress();
  };
  host::Dataset* data = host::GetActiveDataset();
  if (data == nullptr) {
    return Usage("no dataset is loaded");
  }
  int target = data->Find(options.fTarget);
  if (target < 0) {
    return Usage(fmt::format("the target variable '{}' is not in {}", host::Printable(options.fTarget), data->fName));
  }
  if (options.fBest < 0) {
    return Usage(fmt::format("--best must be 0 or more, not {}", options.fBest));
  }
  std::vector<int> predictors;
  if (options.fPredictors.empty()) {
    for (int column = 0; column < data->ColumnCount(); ++column) {
      if (column != target && column != data->fWeightVar) {
        predictors.push_back(column);
      }
    }
  } else {
    for (const std::string& name : options.fPredictors) {
      int column = data->Find(name);
      if (column < 0) {
        return Usage(fmt::format("the predictor '{}' is not in {}", host::Printable(name), data->fName));
      }
      if (column == target) {
        return Usage(fmt::format("'{}' is the target and cannot be a predictor too", host::Printable(name)));
      }
      if (std::find(predictors.begin(), predictors.end(), column) != predictors.end()) {
        return Usage(fmt::format("the predictor '{}' is named twice", host::Printable(name)));
      }
      predictors.push_back(column);
    }
  }
  if (predictors.empty()) {
    return Usage("there is no predictor to rank");
  }

  std::vector<bool> types;
  std::vector<std::string> names;
  std::vector<Field> fields;
  fields.reserve(predictors.size() + 2);
  bool targetIsCategorical = IsCategorical(data->At(target).fInfo);
  fields.emplace_back(*data, target, targetIsCategorical);
  bool weighted = data->fWeightVar >= 0;
  if (weighted) {
    fields.emplace_back(*data, data->fWeightVar, false);
  }
  for (int column : predictors) {
    bool categorical = IsCategorical(data->At(column).fInfo);
    types.push_back(categorical);
    names.push_back(data->At(column).fInfo.fName);
    fields.emplace_back(*data, column, categorical);
  }

  if (std::string why = TargetProblem(fields.front(), data->CaseCount(), targetIsCategorical); !why.empty()) {
    clear_progress();
    std::cerr << fmt::format("validatedata rank: the target '{}' {}; ranking predictors against it means nothing\n",
                             host::Printable(options.fTarget), why);
    return kExitCommandFailed;
  }

  FSSettings settings(types, targetIsCategorical);
  if (std::string problem = ChooseCriteria(settings, options.fCriteria); !problem.empty()) return Usage(problem);
  if (std::string problem = SetScreening(settings, options.fScreen); !problem.empty()) return Usage(problem);
  settings.SetTargetPosition(0);
  if (weighted) {
    settings.SetFrequencyWeightPosition(1);
  }
  StopFlagCancel cancel;
  settings.SetCancelStatusCheck(&cancel);
  FSFactory factory(&settings);
  std::unique_ptr<IFSAlgorithm> algorithm = factory.TakeAlgorithm();
  if (algorithm == nullptr) {
    clear_progress();
    std::cerr << "validatedata rank: the ranking could not start\n";
    return kExitCommandFailed;
  }
  DatasetRecords records(fields, data->CaseCount());
  FSStatus status = algorithm->RunAll(records, -1, /*checkPredictors=*/true, options.fBest);
  if (status.IsError()) {
    clear_progress();
    std::cerr << "validatedata rank: " << ErrorText(status.GetCode()) << '\n';
    return kExitCommandFailed;
  }

  host::output::BeginCommand(fmt::format("rank --target {}", options.fTarget));
  {
    BpProcedure procedure("Predictor Ranking", 0);
    if (status.IsWarning()) {
      BpError(BpString(WarningText(status.GetCode()), true), BpError::kShowInOutput, BpError::kWarning);
    }
    // Also when nothing was ranked: the table shows why each predictor was excluded.
    AddTable(procedure, *algorithm, settings, names);
  }
  if (!options.fXmlPath.empty()) {
    const host::Status written = WriteXml(*algorithm, options.fXmlPath);
    if (!written.ok()) return Usage(written.message());
  }
  return kExitOk;
}

}  // namespace app
