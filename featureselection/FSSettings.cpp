/*
 * Keeps the feature selection parameters and keeps the ranking criteria in step with the target
 * type and the predictor set type. The constructors and the predictor setters maintain the count
 * of categorical predictors and derive the set type from it. When the set type or the target type
 * changes, UpdateCriteria switches criteria to suit the new combination. SetRankingCriterion
 * accepts only criteria that FittingCriteria allows, and it refuses to switch off the last one the
 * predictors need. Transfer moves every field except the callbacks through one template for
 * reading and writing, and checks consistency after a read.
 */
#include "featureselection/FSSettings.h"

#include <algorithm>

#include "featureselection/FSArchives.h"
#include "featureselection/FSBinaryReader.h"
#include "featureselection/FSBinaryWriter.h"
#include "featureselection/FSDocumentReader.h"
#include "featureselection/FSDocumentWriter.h"

// The members start with no predictors, set type kNoPredictors and a categorical target, so
// ApplyDefaultCriteria falls to its default branch and leaves every criterion off.
FSSettings::FSSettings() { SetDefaults(); }

// A negative n counts as zero; with zero predictors the set type is still kAllCategorical or
// kAllContinuous, which IsConsistent accepts for an empty set.
FSSettings::FSSettings(int n, bool allCategorical, bool targetIsCategorical)
    : fNumberOfPredictors(std::max(n, 0)),
      fPredictorTypes(static_cast<std::size_t>(std::max(n, 0)), allCategorical),
      fNumberOfCategoricalPredictors(allCategorical ? std::max(n, 0) : 0),
      fPredictorSetType(allCategorical ? kAllCategorical : kAllContinuous),
      fTargetIsCategorical(targetIsCategorical) {
  // SetDefaults runs after the initializers because ApplyDefaultCriteria reads the target type and
  // set type set above.
  SetDefaults();
}

// For types {true, false, true}, 2 of 3 are categorical, so the set type is kMixed; with a
// categorical target the defaults then turn on Pearson, likelihood and the F-statistic.
FSSettings::FSSettings(const std::vector<bool>& predictorTypes, bool targetIsCategorical)
    : fNumberOfPredictors(static_cast<int32_t>(predictorTypes.size())),
      fPredictorTypes(predictorTypes),
      fNumberOfCategoricalPredictors(
          static_cast<int32_t>(std::count(predictorTypes.begin(), predictorTypes.end(), true))),
      fTargetIsCategorical(targetIsCategorical) {
  // All of zero predictors are categorical.
  fPredictorSetType = fNumberOfCategoricalPredictors == fNumberOfPredictors ? kAllCategorical
                      : fNumberOfCategoricalPredictors > 0                  ? kMixed
                                                                            : kAllContinuous;
  SetDefaults();
}

// Resets every setting except the predictor list, counts, set type and target type. It also clears
// both callbacks and puts the target at position 0.
void FSSettings::SetDefaults() {
  ApplyDefaultCriteria();
  fMaxMissingFraction = 0.7;
  fDeleteManyMissing = true;
  fMaxSingleCategoryFraction = 0.95;
  fDeleteManySingleCategory = true;
  fMaxCategoriesFraction = 0.9;
  fDeleteManyCategories = true;
  fMinCoefficientOfVariation = 0.001;
  fDeleteSmallVariation = true;
  fMinStandardDeviation = 0.0;
  fDeleteSmallStdDev = true;
  fCaseIdPosition = -1;
  fFrequencyWeightPosition = -1;
  fWeightConversionMethod = kWeightRounded;
  fpProgressListener = nullptr;
  fpCancelStatusCheck = nullptr;
  fInputIsTransactions = false;
  fTargetPosition = 0;
  fRecordsToSkipForProgress = 99;
  fPredictorsToSkipForProgress = 99;
}

void FSSettings::ApplyDefaultCriteria() {
  // Cleared first, so the result depends only on the target and set type and not on earlier
  // choices.
  fRankingCriteria.fill(false);
  auto on = [this](std::initializer_list<int> criteria) {
    for (int criterion : criteria) {
      fRankingCriteria[criterion] = true;
    }
  };
  if (fTargetIsCategorical) {
    switch (fPredictorSetType) {
      case kAllCategorical: on({kPearson, kLikelihood, kCramer, kLambda}); break;
      case kAllContinuous: on({kFStatistic}); break;
      case kMixed: on({kPearson, kLikelihood, kFStatistic}); break;
      default: break;
    }
  } else {
    switch (fPredictorSetType) {
      case kAllCategorical: on({kFStatistic}); break;
      case kAllContinuous: on({kTStatistic}); break;
      case kMixed: on({kFStatistic, kTStatistic}); break;
      default: break;
    }
  }
}

// Unlike ApplyDefaultCriteria, this keeps the caller's choices where they still fit. It switches
// off criteria the combination cannot use and forces on the required ones. It refills a group only
// when all of that group is off. For example, a categorical target with an all-categorical set and
// only Cramer on becomes mixed after a continuous predictor is added. Cramer and lambda then go
// off and the F-statistic goes on. Since Pearson and likelihood were both off, both are turned on.
void FSSettings::UpdateCriteria() {
  auto& c = fRankingCriteria;
  if (fTargetIsCategorical) {
    c[kTStatistic] = false;
    if (fPredictorSetType == kAllCategorical) {
      c[kFStatistic] = false;
      if (!c[kPearson] && !c[kLikelihood] && !c[kCramer] && !c[kLambda]) {
        c[kPearson] = c[kLikelihood] = c[kCramer] = c[kLambda] = true;
      }
    } else if (fPredictorSetType == kAllContinuous) {
      // All chi-square measures go off, and the F-statistic alone remains.
      c[kPearson] = c[kLikelihood] = c[kCramer] = c[kLambda] = false;
      c[kFStatistic] = true;
    } else if (fPredictorSetType == kMixed) {
      c[kCramer] = c[kLambda] = false;
      c[kFStatistic] = true;
      if (!c[kPearson] && !c[kLikelihood]) {
        c[kPearson] = c[kLikelihood] = true;
      }
    }
  } else {
    // A continuous target uses only the F- and t-statistics.
    c[kPearson] = c[kLikelihood] = c[kCramer] = c[kLambda] = false;
    if (fPredictorSetType == kAllCategorical) {
      c[kFStatistic] = true;
      c[kTStatistic] = false;
    } else if (fPredictorSetType == kAllContinuous) {
      c[kFStatistic] = false;
      c[kTStatistic] = true;
    } else if (fPredictorSetType == kMixed) {
      c[kFStatistic] = c[kTStatistic] = true;
    }
  }
}

// With zero predictors both counts are 0 and equal, so this gives kAllCategorical, never
// kNoPredictors.
int32_t FSSettings::DerivedSetType() const {
  if (fNumberOfCategoricalPredictors == fNumberOfPredictors) {
    return kAllCategorical;
  }
  return fNumberOfCategoricalPredictors == 0 ? kAllContinuous : kMixed;
}

void FSSettings::AddPredictor(bool isCategorical) {
  // Read before the increment; it is true only for the first predictor added.
  bool first = fNumberOfPredictors == 0;
  fPredictorTypes.push_back(isCategorical);
  ++fNumberOfPredictors;
  if (isCategorical) {
    ++fNumberOfCategoricalPredictors;
  }
  if (first) {
    fPredictorSetType = isCategorical ? kAllCategorical : kAllContinuous;
    // The first predictor fixes the set type from nothing, so the default criteria replace
    // whatever was set.
    ApplyDefaultCriteria();
  } else if ((fPredictorSetType == kAllCategorical && !isCategorical) ||
             (fPredictorSetType == kAllContinuous && isCategorical)) {
    // A pure set becomes mixed when a predictor of the other kind is added; adding to a mixed set,
    // or one of the same kind, leaves the type and criteria alone.
    fPredictorSetType = kMixed;
    UpdateCriteria();
  }
}

void FSSettings::AddPredictors(int k, bool isCategorical) {
  // A k of zero or below adds nothing.
  for (int added = 0; added < k; ++added) {
    AddPredictor(isCategorical);
  }
}

void FSSettings::SetPredictorType(int index, bool isCategorical) {
  if (index < 0 || index >= fNumberOfPredictors) {
    return;
  }
  auto slot = static_cast<std::size_t>(index);
  // An unchanged type returns early, so the categorical count moves only on a real change.
  if (fPredictorTypes[slot] == isCategorical) {
    return;
  }
  fPredictorTypes[slot] = isCategorical;
  // For example, turning one of three continuous predictors categorical raises the count from 0 to
  // 1, and the derived type becomes kMixed.
  fNumberOfCategoricalPredictors += isCategorical ? 1 : -1;
  int32_t type = DerivedSetType();
  // A set can also return from kMixed to a pure type when the last predictor of one kind changes.
  if (type != fPredictorSetType) {
    fPredictorSetType = type;
    UpdateCriteria();
  }
}

void FSSettings::SetPredictorTypes(int first, int last, bool isCategorical) {
  // The whole range is checked before any change, so a range that reaches outside the predictors
  // changes nothing.
  if (first < 0 || first > last || last >= fNumberOfPredictors) {
    return;
  }
  for (int index = first; index <= last; ++index) {
    SetPredictorType(index, isCategorical);
  }
}

bool FSSettings::IsCategorical(int index) const {
  return index >= 0 && index < fNumberOfPredictors && fPredictorTypes[static_cast<std::size_t>(index)];
}

void FSSettings::SetTargetIsCategorical(bool flag) {
  // UpdateCriteria runs only on a real change, so setting the same flag keeps the caller's
  // criteria.
  if (flag != fTargetIsCategorical) {
    fTargetIsCategorical = flag;
    UpdateCriteria();
  }
}

// The same table as ApplyDefaultCriteria, so the defaults turn on every criterion that fits;
// kNoPredictors allows none.
std::array<bool, FSSettings::kNumberOfCriteria> FSSettings::FittingCriteria() const {
  std::array<bool, kNumberOfCriteria> fits{};
  auto allow = [&fits](std::initializer_list<int> criteria) {
    for (int criterion : criteria) {
      fits[criterion] = true;
    }
  };
  if (fTargetIsCategorical) {
    switch (fPredictorSetType) {
      case kAllCategorical: allow({kPearson, kLikelihood, kCramer, kLambda}); break;
      case kAllContinuous: allow({kFStatistic}); break;
      case kMixed: allow({kPearson, kLikelihood, kFStatistic}); break;
      default: break;
    }
  } else {
    switch (fPredictorSetType) {
      case kAllCategorical: allow({kFStatistic}); break;
      case kAllContinuous: allow({kTStatistic}); break;
      case kMixed: allow({kFStatistic, kTStatistic}); break;
      default: break;
    }
  }
  return fits;
}

bool FSSettings::SetRankingCriterion(int index, bool on) {
  if (index < 0 || index >= kNumberOfCriteria) {
    return false;
  }
  // A request already met returns true without checking whether the criterion fits.
  if (fRankingCriteria[index] == on) {
    return true;
  }
  if (on) {
    // Switching on is refused for a criterion outside the current combination; with no predictors
    // every request to switch on is refused.
    if (!FittingCriteria()[index]) {
      return false;
    }
    fRankingCriteria[index] = true;
    return true;
  }
  // The group of criteria of which the predictors need one to stay on. A mixed set with a
  // categorical target needs a chi-square for its categorical predictors; with a continuous target
  // the F-statistic, since the t-statistic is computed only when all predictors are continuous.
  std::array<bool, kNumberOfCriteria> needed = FittingCriteria();
  // For a pure set, every fitting criterion counts as needed. For example, with all categorical
  // predictors and a categorical target, switching Pearson off is refused only when likelihood,
  // Cramer and lambda are all off.
  if (fPredictorSetType == kMixed) {
    needed.fill(false);
    if (fTargetIsCategorical) {
      needed[kPearson] = needed[kLikelihood] = true;
    } else {
      needed[kFStatistic] = true;
    }
  }
  // A criterion outside the needed group goes off without this check, as the F-statistic does in a
  // mixed set with a categorical target.
  if (needed[index]) {
    bool another = false;
    for (int criterion = 0; criterion < kNumberOfCriteria; ++criterion) {
      another = another || (criterion != index && needed[criterion] && fRankingCriteria[criterion]);
    }
    if (!another) {
      return false;
    }
  }
  fRankingCriteria[index] = false;
  return true;
}

bool FSSettings::IsCriterionOn(int index) const {
  return index >= 0 && index < kNumberOfCriteria && fRankingCriteria[index];
}

void FSSettings::SetCaseIdPosition(int32_t position) {
  // Negative positions are ignored, so this setter cannot reset a position to -1 once it is set.
  if (position >= 0) {
    fCaseIdPosition = position;
  }
}

void FSSettings::SetFrequencyWeightPosition(int32_t position) {
  if (position >= 0) {
    fFrequencyWeightPosition = position;
  }
}

void FSSettings::SetRecordsToSkipForProgress(int32_t count) {
  if (count >= 0) {
    fRecordsToSkipForProgress = count;
  }
}

void FSSettings::SetPredictorsToSkipForProgress(int32_t count) {
  if (count >= 0) {
    fPredictorsToSkipForProgress = count;
  }
}

namespace {
// Both bounds are inclusive; NaN fails both comparisons and is ignored.
bool IsPercent(double value) { return value >= 0.0 && value <= 100.0; }
}  // namespace

void FSSettings::SetMaxMissingPercent(double percent) {
  if (IsPercent(percent)) {
    // A percent of 70 is kept as 0.7, the fraction the screening tests compare against.
    fMaxMissingFraction = percent * 0.01;
  }
}

void FSSettings::SetMaxSingleCategoryPercent(double percent) {
  if (IsPercent(percent)) {
    fMaxSingleCategoryFraction = percent * 0.01;
  }
}

void FSSettings::SetMaxCategoriesPercent(double percent) {
  if (IsPercent(percent)) {
    fMaxCategoriesFraction = percent * 0.01;
  }
}

void FSSettings::SetMinCoefficientOfVariation(double value) {
  // Zero is allowed and NaN is ignored, since it fails the comparison.
  if (value >= 0.0) {
    fMinCoefficientOfVariation = value;
  }
}

void FSSettings::SetMinStandardDeviation(double value) {
  if (value >= 0.0) {
    fMinStandardDeviation = value;
  }
}

bool FSSettings::IsConsistent() const {
  // The stored count and the type list must agree with the predictor count and with each other.
  if (fNumberOfPredictors < 0 || fPredictorTypes.size() != static_cast<std::size_t>(fNumberOfPredictors) ||
      fNumberOfCategoricalPredictors != std::count(fPredictorTypes.begin(), fPredictorTypes.end(), true)) {
    return false;
  }
  // With no predictors, any pure set type is accepted, since the constructors leave
  // kAllCategorical, kAllContinuous or kNoPredictors there.
  bool typeAgrees = fNumberOfPredictors > 0 ? fPredictorSetType == DerivedSetType() : fPredictorSetType != kMixed;
  auto isFraction = [](double value) { return value >= 0.0 && value <= 1.0; };
  // The set type must lie in 0 to 3, and the three maxima must be fractions in [0, 1].
  return typeAgrees && fPredictorSetType >= kAllCategorical && fPredictorSetType <= kNoPredictors &&
         isFraction(fMaxMissingFraction) && isFraction(fMaxSingleCategoryFraction) &&
         isFraction(fMaxCategoriesFraction) && fMinCoefficientOfVariation >= 0.0 && fMinStandardDeviation >= 0.0;
}

template <class Self, class Archive>
void FSSettings::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSSet", "FSSettings");
  int32_t n = archive.Count(self.fNumberOfPredictors, 1);
  // On reading, the count from the archive replaces the predictor count and decides how many type
  // flags follow.
  if constexpr (Archive::kReading) {
    self.fNumberOfPredictors = n;
    self.fPredictorTypes.clear();
    for (int32_t k = 0; k < n; ++k) {
      bool type = false;
      archive.Bool(type);
      self.fPredictorTypes.push_back(type);
    }
  } else {
    for (bool type : self.fPredictorTypes) {
      archive.Bool(type);
    }
  }
  archive.Int(self.fNumberOfCategoricalPredictors);
  archive.Int(self.fPredictorSetType);
  archive.Bool(self.fTargetIsCategorical);
  // The six criteria are written in index order, from kPearson to kTStatistic.
  for (auto& criterion : self.fRankingCriteria) {
    archive.Bool(criterion);
  }
  archive.Int(self.fRecordsToSkipForProgress);
  archive.Int(self.fPredictorsToSkipForProgress);
  // The setters never store a negative count; a file that holds one is not a saved state.
  archive.Check(self.fRecordsToSkipForProgress >= 0 && self.fPredictorsToSkipForProgress >= 0);
  archive.Bool(self.fInputIsTransactions);
  archive.Int(self.fTargetPosition);
  archive.Int(self.fCaseIdPosition);
  archive.Int(self.fFrequencyWeightPosition);
  archive.Int(self.fWeightConversionMethod);
  archive.Double(self.fMaxMissingFraction);
  archive.Bool(self.fDeleteManyMissing);
  archive.Double(self.fMaxSingleCategoryFraction);
  archive.Bool(self.fDeleteManySingleCategory);
  archive.Double(self.fMaxCategoriesFraction);
  archive.Bool(self.fDeleteManyCategories);
  archive.Double(self.fMinCoefficientOfVariation);
  archive.Bool(self.fDeleteSmallVariation);
  archive.Double(self.fMinStandardDeviation);
  archive.Bool(self.fDeleteSmallStdDev);
  if constexpr (Archive::kReading) {
    self.fpProgressListener = nullptr;
    self.fpCancelStatusCheck = nullptr;
    // Consistency is checked only after every field is in, since it compares the counts, set type
    // and thresholds with each other.
    archive.Check(self.IsConsistent());
  }
  archive.End();
}

FS_DEFINE_PERSISTENCE(FSSettings)

namespace {

// Any other value, kNoPredictors included, is shown as unrecognized.
const char* SetTypeText(int32_t type) {
  switch (type) {
    case FSSettings::kAllCategorical: return "All categorical";
    case FSSettings::kAllContinuous: return "All continuous";
    case FSSettings::kMixed: return "Mixed";
    default: return "Unrecognized";
  }
}

const char* WeightMethodText(int32_t method) {
  switch (method) {
    case FSSettings::kWeightAsIs: return "using weight as is";
    case FSSettings::kWeightRounded: return "rounding to nearest integer";
    case FSSettings::kWeightTruncated: return "truncating to integer";
    default: return "unrecognized method";
  }
}

// A negative position prints as undefined instead of its number.
void PositionLine(std::ostream& out, const char* label, int32_t position) {
  out << label;
  if (position < 0) {
    out << "undefined";
  } else {
    out << position;
  }
  out << '\n';
}

}  // namespace

void FSSettings::Display(std::ostream& out) const {
  out << "Start of FSSettings display\n";
  out << "Number of predictors = " << fNumberOfPredictors << '\n';
  out << "Predictor types (if true, categorical)";
  for (bool type : fPredictorTypes) {
    out << ' ' << (type ? "true" : "false");
  }
  out << '\n';
  out << "Number of categorical predictors = " << fNumberOfCategoricalPredictors << '\n';
  out << "Predictor set type = " << SetTypeText(fPredictorSetType) << '\n';
  out << "Target type (if target is defined) = " << (fTargetIsCategorical ? "categorical" : "continuous") << '\n';
  out << "Ranking criteria (if true, compute)";
  for (bool criterion : fRankingCriteria) {
    out << ' ' << (criterion ? "true" : "false");
  }
  out << '\n';
  // The callbacks are printed as addresses; null shows however the stream formats a null pointer.
  out << "Progress listener address = " << static_cast<const void*>(fpProgressListener) << '\n';
  out << "Cancel status check address = " << static_cast<const void*>(fpCancelStatusCheck) << '\n';
  out << "Number of records to skip for progress report = " << fRecordsToSkipForProgress << '\n';
  out << "Number of predictors to skip for progress report = " << fPredictorsToSkipForProgress << '\n';
  out << (fInputIsTransactions ? "Input is in the form of transactions" : "Input is in the form of records") << '\n';
  // A negative target position means no target, as SetTargetPosition stores it.
  if (fTargetPosition < 0) {
    out << "No target is defined\n";
  } else {
    out << "Target position = " << fTargetPosition << '\n';
  }
  PositionLine(out, "Case identifier position = ", fCaseIdPosition);
  PositionLine(out, "Frequency weight position = ", fFrequencyWeightPosition);
  out << "Case weight converted to frequency by " << WeightMethodText(fWeightConversionMethod) << '\n';
  // The three maxima are printed as percents converted back from the stored fractions.
  out << "Maximum percent of missing values = " << GetMaxMissingPercent() << '\n';
  out << (fDeleteManyMissing ? "Variable with too many missing is deleted"
                             : "Variable with too many missing is not deleted")
      << '\n';
  out << "Maximum percent of single category = " << GetMaxSingleCategoryPercent() << '\n';
  out << (fDeleteManySingleCategory ? "Variable with too many single category values is deleted"
                                    : "Variable with too many single category values is not deleted")
      << '\n';
  out << "Maximum number of categories as percent of number of cases = " << GetMaxCategoriesPercent() << '\n';
  out << (fDeleteManyCategories ? "Variable with too many categories is deleted"
                                : "Variable with too many categories is not deleted")
      << '\n';
  out << "Minimum coefficient of variation = " << fMinCoefficientOfVariation << '\n';
  out << (fDeleteSmallVariation ? "Variable with too small variation is deleted"
                                : "Variable with too small variation is not deleted")
      << '\n';
  out << "Minimum standard deviation = " << fMinStandardDeviation << '\n';
  out << (fDeleteSmallStdDev ? "Variable with too small standard deviation is deleted"
                             : "Variable with too small standard deviation is not deleted")
      << '\n';
}
