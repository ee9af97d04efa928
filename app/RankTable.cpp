#include "app/RankTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <tuple>

#include "featureselection/FSNames.h"
#include "featureselection/FSSettings.h"
#include "featureselection/IFSAlgorithm.h"
#include "host/data/MCMissing.h"
#include "host/output/BpProcedure.h"

namespace app {
namespace {

constexpr double kMissing = MCMV::gMissingValue;
constexpr int kCriteria = FSSettings::kNumberOfCriteria;

// Criterion titles in the table, by criterion index.
constexpr const char* kCriterionTitles[kCriteria] = {"Pearson chi-square p-value",
                                                     "Likelihood ratio chi-square p-value",
                                                     "Cramer's V",
                                                     "Asymmetric lambda",
                                                     "F-statistic p-value",
                                                     "t-statistic p-value"};

// The statistic each criterion's accumulators report, by target kind, predictor kind and
// criterion index; null where the criterion gives that kind of predictor nothing. Against a
// categorical target a scale predictor's chi-square criteria and F come from one analysis of
// variance; against a scale target the F and t criteria of a scale predictor both report the
// squared correlation, and those of a categorical predictor both an analysis of variance's F.
constexpr const char* kStatisticTitles[2][2][kCriteria] = {
    // scale target: scale predictor, categorical predictor
    {{nullptr, nullptr, nullptr, nullptr, "R-square", "R-square"}, {nullptr, nullptr, nullptr, nullptr, "F", "F"}},
    // categorical target: scale predictor, categorical predictor
    {{"F", "F", nullptr, nullptr, "F", nullptr},
     {"Chi-square", "Likelihood ratio chi-square", "Chi-square", "Predictor categories", nullptr, nullptr}},
};

const char* StatisticTitle(int criterion, bool predictorIsCategorical, bool targetIsCategorical) {
  return kStatisticTitles[targetIsCategorical ? 1 : 0][predictorIsCategorical ? 1 : 0][criterion];
}

// Where a criterion ranks a kind of predictor by the p-value of another test, what that test is;
// null where the criterion's own test ranks it.
const char* StandInNote(int criterion, bool predictorIsCategorical, bool targetIsCategorical) {
  if (targetIsCategorical && !predictorIsCategorical &&
      (criterion == FSSettings::kPearson || criterion == FSSettings::kLikelihood)) {
    return "Scale predictors: the F test of a one-way analysis of variance of the predictor over the target's "
           "categories stands in for the chi-square test; the value is its p-value.";
  }
  if (!targetIsCategorical && predictorIsCategorical && criterion == FSSettings::kTStatistic) {
    return "Categorical predictors: the F test of a one-way analysis of variance of the target over the "
           "predictor's categories stands in for the t test; the value is its p-value.";
  }
  return nullptr;
}

// The columns of one criterion: its value, a statistic per kind of predictor (scale, categorical;
// null where the kind gets none or is not in the set), its rank.
struct CriterionColumns {
  BpCategory* fpValue = nullptr;
  std::array<BpCategory*, 2> fpStatistic{};
  BpCategory* fpRank = nullptr;
};

// Where a command's predictor sits in each set; -1 where the set does not hold it.
std::vector<std::vector<int32_t>> PositionsInSets(const std::vector<RankedSetView>& sets, std::size_t predictors) {
  std::vector<std::vector<int32_t>> positions(sets.size(), std::vector<int32_t>(predictors, -1));
  for (std::size_t set = 0; set < sets.size(); ++set) {
    for (std::size_t k = 0; k < sets[set].fPredictors.size(); ++k) {
      positions[set][sets[set].fPredictors[k]] = static_cast<int32_t>(k);
    }
  }
  return positions;
}

// The ranks a criterion's column shows: a mixed set computes no t-statistic list; its F-statistic
// list ranks every predictor.
const std::vector<int32_t>& RanksOf(const IFSAlgorithm& algorithm, int criterion) {
  const bool borrowed =
      criterion == FSSettings::kTStatistic && algorithm.GetSettings()->GetPredictorSetType() == FSSettings::kMixed;
  return algorithm.GetRanks(borrowed ? FSSettings::kFStatistic : criterion);
}

// The rank of a set's predictor for a criterion, from 0; -1 when it has none.
int32_t RankAt(const IFSAlgorithm& algorithm, int criterion, int32_t position) {
  const std::vector<int32_t>& ranks = RanksOf(algorithm, criterion);
  return position >= 0 && static_cast<std::size_t>(position) < ranks.size() &&
                 ranks[static_cast<std::size_t>(position)] >= 0
             ? ranks[static_cast<std::size_t>(position)]
             : -1;
}

// The screening reason of each of a set's predictors; 0 where the screening kept it.
std::vector<int32_t> ReasonsOf(const IFSAlgorithm& algorithm, std::size_t size) {
  std::vector<int32_t> reasonOf(size, 0);
  const auto& deleted = algorithm.GetDeletedPredictors();
  const auto& reasons = algorithm.GetDeletionReasons();
  for (std::size_t k = 0; k < deleted.size() && k < reasons.size(); ++k) {
    if (deleted[k] >= 0 && static_cast<std::size_t>(deleted[k]) < size) {
      reasonOf[static_cast<std::size_t>(deleted[k])] = reasons[k];
    }
  }
  return reasonOf;
}

}  // namespace

void AddRankTable(BpProcedure& procedure, const std::vector<RankedSetView>& sets, const RankPredictors& predictors,
                  bool targetIsCategorical) {
  // 1. Which set gives each criterion, and where each predictor sits in each set.
  std::array<int, kCriteria> ownerOf{};
  ownerOf.fill(-1);
  for (int criterion = 0; criterion < kCriteria; ++criterion) {
    for (std::size_t set = 0; set < sets.size() && ownerOf[criterion] < 0; ++set) {
      if (sets[set].fpAlgorithm->GetSettings()->IsCriterionOn(criterion)) ownerOf[criterion] = static_cast<int>(set);
    }
  }
  const std::size_t count = predictors.fNames.size();
  const std::vector<std::vector<int32_t>> positions = PositionsInSets(sets, count);
  // A predictor's screening is the same in every set that holds it: taken from the first.
  std::vector<bool> shown(count, false);
  std::vector<int32_t> reasonOf(count, 0);
  for (std::size_t set = sets.size(); set-- > 0;) {
    const std::vector<int32_t> reasons = ReasonsOf(*sets[set].fpAlgorithm, sets[set].fPredictors.size());
    for (std::size_t k = 0; k < count; ++k) {
      if (positions[set][k] < 0) continue;
      shown[k] = true;
      reasonOf[k] = reasons[static_cast<std::size_t>(positions[set][k])];
    }
  }

  // 2. The table and its columns, made before any row so that their order does not depend on
  // which kind of predictor ranks first.
  std::unique_ptr<BpPivotTable> table =
      procedure.PivotTable(BpString("Predictor Ranking", true), "Predictor Ranking", false);
  std::unique_ptr<BpDimension> rows = table->Dimension(BpString("Predictor", true), BpGroup::kSortDefault);
  rows->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/false, false);
  std::unique_ptr<BpDimension> columns = table->Dimension(BpString("Criterion", true), BpGroup::kSortDefault);
  columns->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/false, false);
  std::array<CriterionColumns, kCriteria> columnsOf{};
  for (int criterion = 0; criterion < kCriteria; ++criterion) {
    if (ownerOf[criterion] < 0) continue;
    const RankedSetView& owner = sets[static_cast<std::size_t>(ownerOf[criterion])];
    BpGroup* group =
        columns->Group(BpString(kCriterionTitles[criterion], true), /*showLabel=*/true, BpGroup::kSortDefault);
    CriterionColumns& made = columnsOf[criterion];
    made.fpValue = group->Category(BpString("Value", true));
    for (const bool categorical : {true, false}) {
      const bool held = std::any_of(owner.fPredictors.begin(), owner.fPredictors.end(),
                                    [&](std::size_t k) { return predictors.fCategorical[k] == categorical; });
      const char* title = StatisticTitle(criterion, categorical, targetIsCategorical);
      if (!held || title == nullptr) continue;
      BpCategory* statistic = group->Category(BpString(title, true));
      if (const char* note = StandInNote(criterion, categorical, targetIsCategorical)) {
        statistic->Note(BpAnnotation(BpString(note, true), -1, 0));
      }
      made.fpStatistic[categorical ? 1 : 0] = statistic;
    }
    made.fpRank = group->Category(BpString("Rank", true));
  }
  BpCategory* excluded = columns->Category(BpString("Excluded by", true));

  // 3. Rows in rank order of the first criterion shown; predictors it did not rank, then those
  // the screening excluded, follow in their own order. Predictors no set holds are not shown.
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < count; ++k) {
    if (shown[k]) order.push_back(k);
  }
  const int* first = std::find_if(ownerOf.begin(), ownerOf.end(), [](int owner) { return owner >= 0; });
  if (first != ownerOf.end()) {
    const int criterion = static_cast<int>(first - ownerOf.begin());
    const auto set = static_cast<std::size_t>(*first);
    auto sort_key = [&](std::size_t k) {
      const int32_t rank = RankAt(*sets[set].fpAlgorithm, criterion, positions[set][k]);
      return std::make_tuple(rank >= 0 ? 0 : reasonOf[k] == 0 ? 1 : 2, rank >= 0 ? rank : 0);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sort_key(a) < sort_key(b); });
  }

  // 4. The cells. Four significant digits on screen; the JSON output and the XML document keep
  // them all.
  for (std::size_t k : order) {
    rows->Category(BpString(predictors.fNames[k], false));
    for (int criterion = 0; criterion < kCriteria; ++criterion) {
      if (ownerOf[criterion] < 0) continue;
      const auto set = static_cast<std::size_t>(ownerOf[criterion]);
      const int32_t position = positions[set][k];
      if (position < 0) continue;
      const IFSAlgorithm& algorithm = *sets[set].fpAlgorithm;
      const CriterionColumns& cells = columnsOf[criterion];
      FSCriterionValues values;
      const bool computed = algorithm.GetCriterionValues(criterion, position, values);
      if (computed && values.fValue != kMissing) {
        cells.fpValue->Cell(BpNumber(values.fValue, BpProcedure::Significant));
      }
      BpCategory* statistic = cells.fpStatistic[predictors.fCategorical[k] ? 1 : 0];
      if (computed && values.fStatistic != kMissing && statistic != nullptr) {
        statistic->Cell(BpNumber(values.fStatistic, BpProcedure::Significant));
      }
      if (const int32_t rank = RankAt(algorithm, criterion, position); rank >= 0) {
        cells.fpRank->Cell(BpNumber(rank + 1.0, BpProcedure::Count));
      }
    }
    if (reasonOf[k] != 0) {
      excluded->Cell(BpString(fs_names::ReasonName(reasonOf[k]), false));
    }
  }
}

}  // namespace app
