/*
 * Writes the ranking of the predictors by one criterion as XML. It reads the sorted records of the
 * criterion's list, where the F-statistic list stands in for the t-statistic in mixed sets. It
 * then decides how many leading positions to walk and writes one Predictor per position with its
 * value, and with its position as rankOrder.
 */
#include "featureselection/FSOutputOne.h"

#include <algorithm>

#include "featureselection/FSNames.h"
#include "featureselection/FSOutputHeader.h"
#include "featureselection/FSPredictorSet.h"
#include "featureselection/FSSettings.h"
#include "mcxml/XMLDocument.h"

namespace xml = RUReredArezIZI;

void FSOutputOne::Write(std::ostream& out, int criterion, int32_t numberOfBest) const {
  const auto& records = fPredictorSet.GetSortRecords(fPredictorSet.ListCriterion(criterion));
  const int32_t setType = fPredictorSet.GetPredictorSetType();
  const int32_t bestSorted = fPredictorSet.GetNumberOfBestSorted();
  const int32_t request = std::max(numberOfBest, 0);
  // "all" needs a full sort plus a request of 0 or of at least the number of predictors. Otherwise
  // the count is the request capped by the best-sorted number: bestSorted 5 gives 5 for request 8,
  // 3 for request 3 and 5 for request 0. With no best sort, request 3 gives 3. The records' size
  // caps every case.
  bool all = bestSorted < 1 && (request == 0 || request >= fPredictorSet.GetNumberOfPredictors());
  int32_t count = static_cast<int32_t>(records.size());
  if (!all) {
    bool limitedByBest = bestSorted >= 1 && request > bestSorted;
    count = std::min(count, request > 0 && !limitedByBest ? request : bestSorted);
  }

  auto root = xml::CreateElement("FSOutputOne");
  root->AddAttribute("version", "1.0");
  root->AddAttribute("predictorSetType", fs_names::SetTypeName(setType));
  if (all) {
    root->AddAttribute("predictorChoiceType", "all");
  } else {
    root->AddAttribute("predictorChoiceType", "numberOfBest");
    root->AddAttribute("numberOfBest", count);
  }
  root->AddChild(fs_internal::MakeHeader());
  auto name = xml::CreateElement("Criterion");
  // The criterion's own name is printed, even when the records come from the F-statistic list.
  name->AddAttribute("name", fs_names::CriterionNameForOne(criterion));
  root->AddChild(std::move(name));
  auto target = xml::CreateElement("Target");
  if (!fSettings.GetInputIsTransactions()) {
    target->AddAttribute("targetIndex", fSettings.GetTargetPosition());
  }
  root->AddChild(std::move(target));

  // Categorical predictors have no F-statistic against a categorical target; they keep their
  // places in the rank order all the same.
  bool skipCategorical = criterion == FSSettings::kFStatistic && fSettings.GetTargetIsCategorical();
  int32_t written = 0;
  for (int32_t position = 0; position < count; ++position) {
    const FSPredSort& record = records[static_cast<std::size_t>(position)];
    bool categorical = fSettings.IsCategorical(record.GetPredictorIndex());
    if (skipCategorical && categorical) {
      continue;
    }
    auto predictor = xml::CreateElement("Predictor");
    predictor->AddAttribute("predictorIndex", record.GetPredictorIndex());
    if (setType == FSSettings::kMixed) {
      predictor->AddAttribute("predictorType", categorical ? "categorical" : "continuous");
    }
    fs_internal::AddNumberAttribute(*predictor, "criterionValue", record.GetCriterionValue());
    // rankOrder is the list position, not the number written, so skipped categorical predictors
    // leave gaps. numberOfBest counts the positions walked, not the Predictor elements.
    predictor->AddAttribute("rankOrder", position);
    root->AddChild(std::move(predictor));
    ++written;
  }
  // Added after the loop because skipped predictors can make written smaller than count.
  root->AddAttribute("numberOfPredictors", written);

  auto docType = xml::CreateDocType("FSOutputOne", "fsoutputonecrit.dtd");
  xml::WriteDocument(out, docType.get(), *root, /*pretty=*/true);
}
