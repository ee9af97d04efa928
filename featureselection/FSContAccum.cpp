#include "featureselection/FSContAccum.h"

#include <cmath>
#include <limits>

#include "featureselection/FSArchives.h"
#include "featureselection/FSDeletionTests.h"
#include "featureselection/FSNumeric.h"
#include "featureselection/FSSettings.h"

void FSContAccum::AddMissing(double weight) {
  if (!fs_internal::Counts(weight)) {
    return;
  }
  fWeightedProcessed += weight;
  fWeightedMissing += weight;
}

void FSContAccum::NoteValue(double value) {
  if (fIsConstant) {
    if (fFirstValue != MCMV::gMissingValue) {
      fIsConstant = value == fFirstValue;
    } else {
      fFirstValue = value;
    }
  }
}

void FSContAccum::AddValid(double value, double weight, bool countMoments) {
  if (!fs_internal::Counts(weight)) {
    return;
  }
  NoteValue(value);
  if (countMoments) {
    fMoments.Add(value, weight);
  }
  fWeightedProcessed += weight;
}

void FSContAccum::Finalize() {
  // The moments' own weight is the valid count summed without rounding.
  double valid = fMoments.Weight();
  if (WeightedValid() > 1.0 && valid > 1.0) {
    fVariance = fMoments.SecondMoment() / (valid - 1.0);
  }
}

void FSContAccum::Merge(const FSContAccum& other) {
  // 1. Constancy: the first value is this part's if it has one; both parts must hold only it.
  if (other.fFirstValue != MCMV::gMissingValue) {
    if (fFirstValue == MCMV::gMissingValue) {
      fFirstValue = other.fFirstValue;
      fIsConstant = other.fIsConstant;
    } else {
      fIsConstant = fIsConstant && other.fIsConstant && other.fFirstValue == fFirstValue;
    }
  }
  // 2. The moments, moved to this part's shift and scale.
  fMoments.Merge(other.fMoments);
  // 3. The weights.
  fWeightedProcessed += other.fWeightedProcessed;
  fWeightedMissing += other.fWeightedMissing;
}

int32_t FSContAccum::RunTests(const FSSettings& settings, std::vector<int32_t>* reasons) const {
  fs_internal::ReasonCollector found(reasons);
  if (fs_internal::TooManyMissing(settings, fWeightedProcessed, fWeightedMissing) && found.Fire(3)) {
    return found.Result();
  }
  bool allMissing = fWeightedProcessed > 0.0 && fWeightedMissing == fWeightedProcessed;
  if (allMissing) {
    return found.Result();
  }
  // A figure below its threshold by no more than the bound on its rounding error keeps the
  // predictor, so that one equal to its threshold (1e9 + {1, 2, 2, 2} at STDDEV=0.5) passes
  // however the rounding falls; the bound does not grow with |mean| / sd, so a figure truly below
  // the threshold by more than about twice the bound (a few units in the last place for most
  // data) is flagged. A figure in the subnormal range is rounded to a fixed step rather than
  // relatively: one step more.
  const fs_internal::SpreadFigures spread = GetSpread();
  const auto below = [](double figure, double bound, double threshold) {
    double shortfall = threshold - figure;
    return shortfall > 0.0 && shortfall > bound * threshold + std::numeric_limits<double>::denorm_min();
  };
  double minSd = settings.GetMinStandardDeviation();
  if (settings.GetDeleteSmallStdDev() && minSd > 0.0 &&
      below(spread.fStandardDeviation, spread.fStandardDeviationBound, minSd) && found.Fire(6)) {
    return found.Result();
  }
  double minCv = settings.GetMinCoefficientOfVariation();
  if (settings.GetDeleteSmallVariation() && minCv > 0.0) {
    bool small = spread.fStandardDeviation == 0.0 ||
                 (spread.fHasCoefficientOfVariation &&
                  below(spread.fCoefficientOfVariation, spread.fCoefficientOfVariationBound, minCv));
    if (small) {
      found.Fire(7);
    }
  }
  return found.Result();
}

FSScreeningFigures FSContAccum::GetScreeningFigures() const {
  // The same quantities the tests compare, so that a figure beyond its threshold is a failed test.
  FSScreeningFigures figures;
  if (fWeightedProcessed > 0.0) {
    figures.fMissingFraction = fWeightedMissing / fWeightedProcessed;
  }
  if (WeightedValid() <= 0.0) {
    return figures;
  }
  const fs_internal::SpreadFigures spread = GetSpread();
  figures.fStandardDeviation = spread.fStandardDeviation;
  if (spread.fStandardDeviation == 0.0) {
    figures.fCoefficientOfVariation = 0.0;
  } else if (spread.fHasCoefficientOfVariation) {
    figures.fCoefficientOfVariation = spread.fCoefficientOfVariation;
  }
  return figures;
}

fs_internal::SpreadFigures FSContAccum::GetSpread() const {
  if (WeightedValid() > 1.0 && fMoments.Weight() > 1.0) {
    return fMoments.Spread();
  }
  // One weighted case or less: the variance as Finalize left it (0, unless restored).
  fs_internal::SpreadFigures spread;
  spread.fStandardDeviation = std::sqrt(fVariance);
  double mean = GetMean();
  spread.fHasCoefficientOfVariation = mean != 0.0;
  if (spread.fHasCoefficientOfVariation) {
    spread.fCoefficientOfVariation = std::fabs(spread.fStandardDeviation / mean);
  }
  return spread;
}

int32_t FSContAccum::FirstDeletionReason(const FSSettings& settings) const { return RunTests(settings, nullptr); }

int32_t FSContAccum::CheckForDeletion(const FSSettings& settings, std::vector<int32_t>& reasons) const {
  reasons.clear();
  return RunTests(settings, &reasons);
}

void FSContAccum::DisplayCounts(std::ostream& out) const {
  out << "Weighted number of records processed = " << fWeightedProcessed << '\n'
      << "Weighted number of missing values = " << fWeightedMissing << '\n'
      << "First value = " << fFirstValue << '\n'
      << "Predictor is constant = " << (fIsConstant ? "true" : "false") << '\n';
}

void FSContAccum::Display(std::ostream& out) const {
  out << "Start of FSContAccum display\n";
  DisplayCounts(out);
  out << "Mean = " << GetMean() << '\n'
      << "Second moment = " << GetSecondMoment() << '\n'
      << "Variance = " << fVariance << '\n'
      << "End of FSContAccum display\n";
}

template <class Self, class Archive>
void FSContAccum::Transfer(Self& self, Archive& archive) {
  archive.Begin("COPRE", "FSContAccum");
  TransferHead(self, archive);
  double mean = self.GetMean();
  double secondMoment = self.GetSecondMoment();
  archive.Double(mean);
  archive.Double(secondMoment);
  archive.Double(self.fVariance);
  if constexpr (Archive::kReading) {
    self.fMoments.Set(self.WeightedValid(), mean, secondMoment);
  }
  archive.End();
}

FS_DEFINE_PERSISTENCE(FSContAccum)
