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
#include <utility>

#include "app/OutputFile.h"
#include "app/RankTable.h"
#include "app/Runner.h"
#include "featureselection/CancelStatusCheck.h"
#include "featureselection/FSFactory.h"
#include "featureselection/FSSettings.h"
#include "host/Printable.h"
#include "host/data/CommonArea.h"
#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"
#include "host/data/MCRecord.h"
#include "host/data/MissingValues.h"
#include "host/data/Progress.h"
#include "host/output/BpProcedure.h"
#include "host/output/MessageText.h"
#include "host/output/OutputApi.h"

namespace app {
namespace {

constexpr double kMissing = MCMV::gMissingValue;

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
  DatasetRecords(std::vector<const Field*> fields, int32_t cases)
      : fFields(std::move(fields)), fCases(cases), fValues(fFields.size()) {}
  bool HasMore() override { return fNext < fCases; }
  const MCCommon::Record* Next() override {
    if (fNext >= fCases) {
      return nullptr;
    }
    // The pass as one split group of the progress line, reported like the host's readers do.
    if (fNext == 0) host::ReportProgress({host::ProgressEvent::Kind::kSplit, 0, fCases, 1, false});
    for (std::size_t k = 0; k < fFields.size(); ++k) {
      fValues[k] = fFields[k]->At(fNext);
    }
    ++fNext;
    if (fNext % host::kProgressStep == 0) {
      host::ReportProgress({host::ProgressEvent::Kind::kPass, fNext, fCases, 1, false});
    }
    fRecord = MCCommon::Record(fValues.data(), static_cast<int>(fValues.size()));
    return &fRecord;
  }

 private:
  std::vector<const Field*> fFields;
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

using Criteria = std::array<bool, FSSettings::kNumberOfCriteria>;

bool Any(const Criteria& criteria) { return std::find(criteria.begin(), criteria.end(), true) != criteria.end(); }

// A set of the command's predictors run through the ranking component on its own, and the
// criteria it computes (none on: the component's defaults). fKind names the predictors when the
// set holds one kind only of a mixed set ("categorical", "scale"); empty for the whole set.
struct PredictorSetPlan {
  std::vector<std::size_t> fPredictors;
  Criteria fCriteria{};
  std::string fKind;
};

// A run of one planned set: the settings outlive the algorithm, which reads them.
struct RankedSet {
  const PredictorSetPlan* fpPlan = nullptr;
  std::unique_ptr<FSSettings> fpSettings;
  std::unique_ptr<IFSAlgorithm> fpAlgorithm;
  FSStatus fStatus;
};

// The criteria a set of one kind of predictors ranks by, as a warning names them.
const char* CriteriaOfKind(const PredictorSetPlan& plan) {
  if (plan.fKind != "categorical") return "the F-statistic";
  if (!plan.fCriteria[FSSettings::kLambda]) return "Cramer's V";
  return plan.fCriteria[FSSettings::kCramer] ? "Cramer's V or lambda" : "lambda";
}

host::output::MessageText WarningMessage(unsigned code, const PredictorSetPlan& plan) {
  switch (code) {
    case FSStatus::kAllDeleted:
      if (plan.fKind.empty()) return {"Every predictor excluded...", {}};
      return {"Every ^1 predictor excluded, none ranked by ^2...", {plan.fKind, CriteriaOfKind(plan)}};
    case FSStatus::kFewerSurvivors: return {"Fewer predictors remain...", {}};
    default: return {"Ranking ended with a warning...", {}};
  }
}

std::string ErrorText(unsigned code, const PredictorSetPlan& plan) {
  switch (code) {
    case FSStatus::kCancelled: return "the ranking was stopped";
    case FSStatus::kNoValidData:
      return plan.fKind.empty()
                 ? "no case has a valid target and a valid predictor value"
                 : fmt::format("no case has a valid target and a valid value of a {} predictor", plan.fKind);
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

// The criteria --criteria names; the reason when a name is unknown.
std::string ParseCriteria(const std::vector<std::string>& chosen, Criteria& wanted) {
  wanted.fill(false);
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
  return {};
}

// Turns on exactly the wanted criteria (none wanted: the component's defaults stay); the reason
// when a criterion does not fit the predictors and the target.
std::string ApplyCriteria(FSSettings& settings, const Criteria& wanted) {
  if (!Any(wanted)) return {};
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

// The sets the wanted criteria are computed on. The component computes Cramer's V and lambda
// only for an all-categorical set, so against a categorical target the categorical predictors of
// a mixed set are ranked by them as a set of their own. The other criteria wanted rank every
// predictor as usual; when the F-statistic is the only one, the scale predictors alone, since
// against a categorical target it ranks nothing else (and a mixed set would need a chi-square).
std::vector<PredictorSetPlan> PlanSets(const std::vector<bool>& categorical, bool targetIsCategorical,
                                       const Criteria& wanted) {
  PredictorSetPlan whole;
  for (std::size_t k = 0; k < categorical.size(); ++k) whole.fPredictors.push_back(k);
  whole.fCriteria = wanted;
  const bool mixed = std::find(categorical.begin(), categorical.end(), true) != categorical.end() &&
                     std::find(categorical.begin(), categorical.end(), false) != categorical.end();
  if (!targetIsCategorical || !mixed || (!wanted[FSSettings::kCramer] && !wanted[FSSettings::kLambda])) {
    return {whole};
  }
  PredictorSetPlan ofCategorical{{}, {}, "categorical"};
  PredictorSetPlan others = whole;
  for (int criterion : {FSSettings::kCramer, FSSettings::kLambda}) {
    ofCategorical.fCriteria[criterion] = wanted[criterion];
    others.fCriteria[criterion] = false;
  }
  for (std::size_t k = 0; k < categorical.size(); ++k) {
    if (categorical[k]) ofCategorical.fPredictors.push_back(k);
  }
  std::vector<PredictorSetPlan> plans;
  if (Any(others.fCriteria)) {
    if (!others.fCriteria[FSSettings::kPearson] && !others.fCriteria[FSSettings::kLikelihood]) {
      others.fPredictors.clear();
      for (std::size_t k = 0; k < categorical.size(); ++k) {
        if (!categorical[k]) others.fPredictors.push_back(k);
      }
      others.fKind = "scale";
    }
    plans.push_back(std::move(others));
  }
  plans.push_back(std::move(ofCategorical));
  return plans;
}

// Whether Cramer's V and lambda rank the categorical predictors of a mixed set on their own.
bool IsSplit(const std::vector<PredictorSetPlan>& plans) {
  return std::any_of(plans.begin(), plans.end(), [](const PredictorSetPlan& plan) { return !plan.fKind.empty(); });
}

// The note that says which scale predictors Cramer's V and lambda leave unranked, and whether the
// table shows them at all; empty when these criteria rank the whole set.
host::output::MessageText UnrankedScaleNote(const std::vector<PredictorSetPlan>& plans,
                                            const std::vector<std::string>& names,
                                            const std::vector<bool>& categorical) {
  auto ofCategorical = std::find_if(plans.begin(), plans.end(),
                                    [](const PredictorSetPlan& plan) { return plan.fKind == "categorical"; });
  if (ofCategorical == plans.end()) return {};
  const bool cramer = ofCategorical->fCriteria[FSSettings::kCramer];
  const bool lambda = ofCategorical->fCriteria[FSSettings::kLambda];
  // A long list would bury the note: the first names and how many more.
  constexpr std::size_t kNamesShown = 10;
  std::vector<std::string> scale;
  std::size_t more = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (categorical[k]) continue;
    if (scale.size() < kNamesShown) {
      scale.push_back(host::Printable(names[k]));
    } else {
      ++more;
    }
  }
  std::string listed = fmt::format("{}", fmt::join(scale, ", "));
  if (more > 0) listed += fmt::format(" and {} more", more);
  // Without another criterion the table has no column for the scale predictors.
  const bool inTable = plans.size() > 1;
  const char* key = nullptr;
  if (inTable) {
    key = cramer && lambda ? "Scale predictors ^1 not ranked by Cramer's V and lambda..."
          : cramer         ? "Scale predictors ^1 not ranked by Cramer's V..."
                           : "Scale predictors ^1 not ranked by lambda...";
  } else {
    key = cramer && lambda ? "Scale predictors ^1 left out: Cramer's V and lambda only..."
          : cramer         ? "Scale predictors ^1 left out: Cramer's V only..."
                           : "Scale predictors ^1 left out: lambda only...";
  }
  return {key, {listed}};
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

// The settings of one planned set, made and checked before any set runs, so that an unusable
// option is reported before any work; the reason when one is.
std::string PrepareSet(RankedSet& set, const std::vector<bool>& categorical, bool targetIsCategorical, bool weighted,
                       const RankOptions& options, CancelStatusCheck* cancel) {
  std::vector<bool> types;
  for (std::size_t k : set.fpPlan->fPredictors) types.push_back(categorical[k]);
  set.fpSettings = std::make_unique<FSSettings>(types, targetIsCategorical);
  FSSettings& settings = *set.fpSettings;
  if (std::string problem = ApplyCriteria(settings, set.fpPlan->fCriteria); !problem.empty()) return problem;
  if (std::string problem = SetScreening(settings, options.fScreen); !problem.empty()) return problem;
  settings.SetTargetPosition(0);
  if (weighted) {
    settings.SetFrequencyWeightPosition(1);
  }
  settings.SetCancelStatusCheck(cancel);
  return {};
}

// The predictor columns the options name (none named: every variable but the target and the
// weight); the reason when a name is unusable.
std::string ChoosePredictors(const host::Dataset& data, int target, const RankOptions& options,
                             std::vector<int>& predictors) {
  if (options.fPredictors.empty()) {
    for (int column = 0; column < data.ColumnCount(); ++column) {
      if (column != target && column != data.fWeightVar) {
        predictors.push_back(column);
      }
    }
  }
  for (const std::string& name : options.fPredictors) {
    int column = data.Find(name);
    if (column < 0) {
      return fmt::format("the predictor '{}' is not in {}", host::Printable(name), data.fName);
    }
    if (column == target) {
      return fmt::format("'{}' is the target and cannot be a predictor too", host::Printable(name));
    }
    if (std::find(predictors.begin(), predictors.end(), column) != predictors.end()) {
      return fmt::format("the predictor '{}' is named twice", host::Printable(name));
    }
    predictors.push_back(column);
  }
  if (predictors.empty()) return "there is no predictor to rank";
  return {};
}

// Each set's pass over the records (the target, the weight when there is one, the set's
// predictors); the reason when one fails.
std::string RunSets(std::vector<RankedSet>& sets, const std::vector<Field>& fields, bool weighted, int32_t cases,
                    int best) {
  const std::size_t firstPredictorField = weighted ? 2 : 1;
  for (RankedSet& set : sets) {
    FSFactory factory(set.fpSettings.get());
    set.fpAlgorithm = factory.TakeAlgorithm();
    if (set.fpAlgorithm == nullptr) return "the ranking could not start";
    std::vector<const Field*> recordFields;
    for (std::size_t k = 0; k < firstPredictorField; ++k) recordFields.push_back(&fields[k]);
    for (std::size_t k : set.fpPlan->fPredictors) recordFields.push_back(&fields[firstPredictorField + k]);
    DatasetRecords records(std::move(recordFields), cases);
    set.fStatus = set.fpAlgorithm->RunAll(records, -1, /*checkPredictors=*/true, best);
    if (set.fStatus.IsError()) return ErrorText(set.fStatus.GetCode(), *set.fpPlan);
  }
  return {};
}

// The command's section: the sets' warnings (each once), the note on the scale predictors that a
// criterion of categorical predictors leaves unranked, and the table, also when nothing was
// ranked (it shows why each predictor was excluded).
void AddSection(const std::string& target, const std::vector<RankedSet>& sets,
                const std::vector<PredictorSetPlan>& plans, const RankPredictors& predictors,
                bool targetIsCategorical) {
  host::output::BeginCommand(fmt::format("rank --target {}", target));
  BpProcedure procedure("Predictor Ranking", 0);
  std::vector<std::string> warnings;  // each once: the sets of one run share their reasons
  for (const RankedSet& set : sets) {
    if (!set.fStatus.IsWarning()) continue;
    const host::output::MessageText warning = WarningMessage(set.fStatus.GetCode(), *set.fpPlan);
    std::string text = host::output::RenderMessage(warning);
    if (std::find(warnings.begin(), warnings.end(), text) != warnings.end()) continue;
    host::output::IssueMessage(host::output::Severity::kWarning, warning);
    warnings.push_back(std::move(text));
  }
  if (const host::output::MessageText note = UnrankedScaleNote(plans, predictors.fNames, predictors.fCategorical);
      !note.empty()) {
    host::output::IssueMessage(host::output::Severity::kNote, note);
  }
  std::vector<RankedSetView> views;
  for (const RankedSet& set : sets) views.push_back({set.fpAlgorithm.get(), set.fpPlan->fPredictors});
  AddRankTable(procedure, views, predictors, targetIsCategorical);
}

}  // namespace

int RunRank(const RankOptions& options) {
  gClearProgress = options.fClearProgress;
  auto failed = [](const std::string& message) {
    if (gClearProgress) gClearProgress();
    std::cerr << "validatedata rank: " << message << '\n';
    return kExitCommandFailed;
  };
  // 1. The target and the predictors.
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
  if (std::string problem = ChoosePredictors(*data, target, options, predictors); !problem.empty()) {
    return Usage(problem);
  }

  // 2. Their fields, read as the records give them, and whether the target can rank anything.
  RankPredictors described;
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
    described.fCategorical.push_back(categorical);
    described.fNames.push_back(data->At(column).fInfo.fName);
    fields.emplace_back(*data, column, categorical);
  }
  if (std::string why = TargetProblem(fields.front(), data->CaseCount(), targetIsCategorical); !why.empty()) {
    return failed(fmt::format("the target '{}' {}; ranking predictors against it means nothing",
                              host::Printable(options.fTarget), why));
  }

  // 3. Which sets of predictors rank by which criteria, every set's settings checked.
  Criteria wanted{};
  if (std::string problem = ParseCriteria(options.fCriteria, wanted); !problem.empty()) return Usage(problem);
  const std::vector<PredictorSetPlan> plans = PlanSets(described.fCategorical, targetIsCategorical, wanted);
  if (IsSplit(plans) && !options.fXmlPath.empty()) {
    // The document describes one run of the component over one set of predictors.
    return Usage(
        "--xml writes the ranking of one set of predictors, and Cramer's V and lambda rank the categorical "
        "predictors of a mixed set as a set of their own; name only categorical predictors, or leave out --xml");
  }
  StopFlagCancel cancel;
  std::vector<RankedSet> sets(plans.size());
  for (std::size_t set = 0; set < plans.size(); ++set) {
    sets[set].fpPlan = &plans[set];
    if (std::string problem =
            PrepareSet(sets[set], described.fCategorical, targetIsCategorical, weighted, options, &cancel);
        !problem.empty()) {
      return Usage(problem);
    }
  }

  // 4. The passes, the section and the document.
  if (std::string problem = RunSets(sets, fields, weighted, data->CaseCount(), options.fBest); !problem.empty()) {
    return failed(problem);
  }
  AddSection(options.fTarget, sets, plans, described, targetIsCategorical);
  if (!options.fXmlPath.empty()) {
    const host::Status written = WriteXml(*sets.front().fpAlgorithm, options.fXmlPath);
    if (!written.ok()) return Usage(written.message());
  }
  return kExitOk;
}

}  // namespace app
