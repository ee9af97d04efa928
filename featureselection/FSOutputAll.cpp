/*
 * Builds the full result document from a settings object and a predictor set, and writes it as
 * pretty-printed XML with its doctype. Write assembles the header, the excluded predictors with
 * the screening criteria in force, the list of criteria turned on and the target, then one
 * Predictor element per surviving predictor. Each predictor's entries come either fresh from its
 * accumulator (FullEntry) or from the values and ranks the set stored while ranking (StoredEntry).
 * Predictor entries are written only when the set's status is exactly kRanked, because both paths
 * read the set's rank lists.
 */
#include "featureselection/FSOutputAll.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "featureselection/FSNames.h"
#include "featureselection/FSOutputHeader.h"
#include "featureselection/FSPredictorSet.h"
#include "featureselection/FSSettings.h"
#include "mcxml/XMLDocument.h"

namespace xml = RUReredArezIZI;

namespace {

// A screening criterion that applies whatever the settings say and has no threshold, as allMissing
// and allConst.
std::unique_ptr<xml::XMLElement> ScreenCriterion(const char* name) {
  auto element = xml::CreateElement("ScreenCriterion");
  element->AddAttribute("name", name);
  return element;
}

// A screening criterion whose threshold comes from the settings and is written as the value
// attribute.
std::unique_ptr<xml::XMLElement> ScreenCriterion(const char* name, double value) {
  auto element = ScreenCriterion(name);
  element->AddAttribute("value", value);
  return element;
}

}  // namespace

void FSOutputAll::Write(std::ostream& out) const {
  const int32_t setType = fPredictorSet.GetPredictorSetType();
  auto root = xml::CreateElement("FSOutputAll");
  root->AddAttribute("version", "1.0");
  root->AddAttribute("targetType", fSettings.GetTargetIsCategorical() ? "categorical" : "continuous");
  // A set type code outside the three known ones prints as an empty name.
  root->AddAttribute("predictorSetType", fs_names::SetTypeName(setType));
  root->AddChild(fs_internal::MakeHeader());
  root->AddChild(ExcludedPredictors());
  root->AddChild(CriteriaList());
  root->AddChild(Target());

  // Counted while adding so that numberOfPredictors matches the Predictor children. A set that is
  // not ranked gets none and reports 0, and a predictor whose accumulator was dropped by the
  // deletion check is skipped.
  int32_t written = 0;
  if (fPredictorSet.GetStatus() == FSPredictorSet::kRanked) {
    for (int32_t k = 0; k < fPredictorSet.GetNumberOfPredictors(); ++k) {
      if (fPredictorSet.GetAccumulator(k) == nullptr) {
        continue;
      }
      root->AddChild(Predictor(k));
      ++written;
    }
  }
  root->AddAttribute("numberOfPredictors", written);

  // The doctype names the root element and the DTD file that describes this document's layout.
  auto docType = xml::CreateDocType("FSOutputAll", "fsoutputallcrit.dtd");
  xml::WriteDocument(out, docType.get(), *root, /*pretty=*/true);
}

const char* FSOutputAll::TypeName(int32_t predictor) const {
  return fSettings.IsCategorical(predictor) ? "categorical" : "continuous";
}

bool FSOutputAll::IsMixed() const { return fPredictorSet.GetPredictorSetType() == FSSettings::kMixed; }

// Excluded predictors and the screening criteria that could exclude them.
std::unique_ptr<xml::XMLElement> FSOutputAll::ExcludedPredictors() const {
  // Deleted indices and reasons are parallel lists. If the reason list is shorter, the k <
  // reasons.size() test below gives code 0, which ReasonName turns into an empty name.
  const auto& deleted = fPredictorSet.GetDeletedIndices();
  const auto& reasons = fPredictorSet.GetDeletionReasons();
  auto excluded = xml::CreateElement("ExcludedPredictors");
  excluded->AddAttribute("numberOfPredictors", static_cast<double>(deleted.size()));
  excluded->AddChild(ScreeningCriteria());
  for (std::size_t k = 0; k < deleted.size(); ++k) {
    auto predictor = xml::CreateElement("ExclPredictor");
    predictor->AddAttribute("predictorIndex", deleted[k]);
    // predictorType is written only in mixed sets; in the other set types the root's
    // predictorSetType already tells the kind.
    if (IsMixed()) {
      predictor->AddAttribute("predictorType", TypeName(deleted[k]));
    }
    predictor->AddAttribute("screenCriterion", fs_names::ReasonName(k < reasons.size() ? reasons[k] : 0));
    excluded->AddChild(std::move(predictor));
  }
  return excluded;
}

std::unique_ptr<xml::XMLElement> FSOutputAll::ScreeningCriteria() const {
  std::vector<std::unique_ptr<xml::XMLElement>> criteria;
  // allMissing and allConst are always listed. Each optional criterion appears only when its
  // delete switch is on, and smallStdDev also needs a positive minimum, so numberOfCriteria ranges
  // from 2 to 7.
  criteria.push_back(ScreenCriterion("allMissing"));
  criteria.push_back(ScreenCriterion("allConst"));
  if (fSettings.GetDeleteManyMissing()) {
    criteria.push_back(ScreenCriterion("manyMissing", fSettings.GetMaxMissingPercent()));
  }
  if (fSettings.GetDeleteManySingleCategory()) {
    criteria.push_back(ScreenCriterion("manyConst", fSettings.GetMaxSingleCategoryPercent()));
  }
  if (fSettings.GetDeleteManyCategories()) {
    criteria.push_back(ScreenCriterion("manyCategs", fSettings.GetMaxCategoriesPercent()));
  }
  if (fSettings.GetDeleteSmallVariation()) {
    criteria.push_back(ScreenCriterion("smallVar", fSettings.GetMinCoefficientOfVariation()));
  }
  if (fSettings.GetDeleteSmallStdDev() && fSettings.GetMinStandardDeviation() > 0.0) {
    criteria.push_back(ScreenCriterion("smallStdDev", fSettings.GetMinStandardDeviation()));
  }
  auto screening = xml::CreateElement("ScreeningCriteria");
  screening->AddAttribute("numberOfCriteria", static_cast<double>(criteria.size()));
  for (auto& criterion : criteria) {
    screening->AddChild(std::move(criterion));
  }
  return screening;
}

std::unique_ptr<xml::XMLElement> FSOutputAll::CriteriaList() const {
  auto list = xml::CreateElement("CriteriaList");
  // Counted in a first loop so that the attribute equals the number of Criterion children the
  // second loop adds.
  int numberOn = 0;
  for (int criterion = 0; criterion < FSSettings::kNumberOfCriteria; ++criterion) {
    numberOn += fSettings.IsCriterionOn(criterion) ? 1 : 0;
  }
  list->AddAttribute("numberOfCriteria", numberOn);
  for (int criterion = 0; criterion < FSSettings::kNumberOfCriteria; ++criterion) {
    if (fSettings.IsCriterionOn(criterion)) {
      auto element = xml::CreateElement("Criterion");
      element->AddAttribute("name", fs_names::CriterionName(criterion));
      list->AddChild(std::move(element));
    }
  }
  return list;
}

std::unique_ptr<xml::XMLElement> FSOutputAll::Target() const {
  auto target = xml::CreateElement("Target");
  // Transaction input gets no targetIndex; its target sits in a fixed field of each transaction
  // record instead.
  if (!fSettings.GetInputIsTransactions()) {
    target->AddAttribute("targetIndex", fSettings.GetTargetPosition());
  }
  return target;
}

// A surviving predictor with the criteria that apply to its kind and the target's.
std::unique_ptr<xml::XMLElement> FSOutputAll::Predictor(int32_t k) const {
  const bool categorical = fSettings.IsCategorical(k);
  auto predictor = xml::CreateElement("Predictor");
  predictor->AddAttribute("predictorIndex", k);
  if (IsMixed()) {
    predictor->AddAttribute("predictorType", TypeName(k));
  }
  // Adds a full entry only for a criterion that is turned on.
  auto add = [&](int criterion) {
    if (fSettings.IsCriterionOn(criterion)) {
      predictor->AddChild(FullEntry(criterion, k));
    }
  };
  // The branches follow the kinds of predictor and target. Categorical with categorical gets the
  // four association criteria, a categorical predictor with a continuous target gets the
  // F-statistic, and continuous with continuous gets the t-statistic.
  if (fSettings.GetTargetIsCategorical() && categorical) {
    add(FSSettings::kPearson);
    add(FSSettings::kLikelihood);
    add(FSSettings::kCramer);
    add(FSSettings::kLambda);
  } else if (fSettings.GetTargetIsCategorical()) {
    add(FSSettings::kFStatistic);
    // The chi-square lists hold this predictor's F result as well.
    for (int criterion : {FSSettings::kPearson, FSSettings::kLikelihood}) {
      if (auto entry = StoredEntry(criterion, k)) {
        predictor->AddChild(std::move(entry));
      }
    }
  } else if (categorical) {
    add(FSSettings::kFStatistic);
  } else {
    add(FSSettings::kTStatistic);
  }
  return predictor;
}

// One full entry of a criterion, with the statistics that belong to it.
std::unique_ptr<xml::XMLElement> FSOutputAll::FullEntry(int criterion, int32_t predictor) const {
  // The accumulator is read directly and the criterion recomputed. Predictor calls this only for
  // predictors whose accumulator is not null.
  FSCriterionValues values;
  fPredictorSet.GetAccumulator(predictor)->GetCriterion(criterion, values);
  auto entry = xml::CreateElement("CriterionAndRank");
  entry->AddAttribute("criterionName", fs_names::CriterionName(criterion));
  fs_internal::AddNumberAttribute(*entry, "criterionValue", values.fValue);
  if (criterion == FSSettings::kTStatistic) {
    fs_internal::AddNumberAttribute(*entry, "corrCoeff", values.fFourth);
    fs_internal::AddNumberAttribute(*entry, "statisticValue", values.fFifth);
    // The t-statistic df is the count in fThird minus 2, so 50 gives 48. A missing count stays
    // missing instead of becoming the missing value minus 2.
    bool known = values.fThird != MCMV::gMissingValue;
    fs_internal::AddNumberAttribute(*entry, "df", known ? values.fThird - 2.0 : MCMV::gMissingValue);
  } else if (criterion == FSSettings::kFStatistic) {
    // For the F-statistic the two degrees of freedom come from the fourth and fifth values, and
    // for the chi-square criteria one df comes from the third. Cramer and Lambda get only the
    // value.
    fs_internal::AddNumberAttribute(*entry, "statisticValue", values.fStatistic);
    fs_internal::AddNumberAttribute(*entry, "df", values.fFourth);
    fs_internal::AddNumberAttribute(*entry, "df2", values.fFifth);
  } else if (criterion == FSSettings::kPearson || criterion == FSSettings::kLikelihood) {
    fs_internal::AddNumberAttribute(*entry, "statisticValue", values.fStatistic);
    fs_internal::AddNumberAttribute(*entry, "df", values.fThird);
  }
  // A t-statistic rank only from the t-statistic's own list: a mixed set computes none, and the
  // F-statistic rank it would borrow belongs to another criterion.
  const int list = criterion == FSSettings::kTStatistic ? criterion : fPredictorSet.ListCriterion(criterion);
  // A predictor outside the best n of a best-only sort, or absent from the list, has kUnranked and
  // gets no rankOrder attribute.
  int32_t rank = fPredictorSet.GetRank(list, predictor);
  if (rank != FSPredictorSet::kUnranked) {
    entry->AddAttribute("rankOrder", rank);
  }
  return entry;
}

// The value and rank a criterion's list holds for the predictor; null when the criterion is off
// or the predictor is not ranked in it.
std::unique_ptr<xml::XMLElement> FSOutputAll::StoredEntry(int criterion, int32_t k) const {
  // An off criterion or an unranked predictor yields null, which Predictor simply skips.
  int32_t rank = fPredictorSet.GetRank(criterion, k);
  if (!fSettings.IsCriterionOn(criterion) || rank == FSPredictorSet::kUnranked) {
    return nullptr;
  }
  const auto& stored = fPredictorSet.GetCriterionValues(criterion);
  auto entry = xml::CreateElement("CriterionAndRank");
  entry->AddAttribute("criterionName", fs_names::CriterionName(criterion));
  // An index beyond the stored values prints as "Missing" through AddNumberAttribute.
  fs_internal::AddNumberAttribute(
      *entry, "criterionValue",
      static_cast<std::size_t>(k) < stored.size() ? stored[static_cast<std::size_t>(k)] : MCMV::gMissingValue);
  entry->AddAttribute("rankOrder", rank);
  return entry;
}
