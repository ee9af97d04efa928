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
    fs_internal::AddMoments(value, weight, WeightedValid(), fMean, fMeanLow, fSecondMoment);
  }
  fWeightedProcessed += weight;
}

void FSContAccum::Finalize() {
  double valid = WeightedValid();
  if (valid > 1.0) {
    fVariance = fSecondMoment / (valid - 1.0);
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
  // 2. What the parts counted, before the counts below change the valid weight.
  fs_internal::MergeMoments(WeightedValid(), fMean, fMeanLow, fSecondMoment, other.WeightedValid(), other.fMean,
                            other.fMeanLow, other.fSecondMoment);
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
  // A shortfall within the computation's own rounding error keeps the predictor: a variable whose
  // standard deviation equals the threshold must pass whatever the rounding.
  //
  // The bound. With n valid values, mean m and standard deviation s, let k = |m| / s + 1 (the
  // condition number of the sum of squares). (1) Each value was rounded when it was read: a
  // relative error of eps/2, an absolute error of up to |m| eps / 2 in each deviation, which is
  // k eps / 2 relative to s. (2) The one-pass update (Welford, with the mean's rounding carried)
  // errs in the sum of squares by at most about n k eps relative (Chan, Golub and LeVeque 1983),
  // n k eps / 2 in s after the square root. (3) The division, the square root and the threshold's
  // own decimal rounding add a few eps. So |computed s - true s| <= (n k / 2 + k + 4) eps s. The
  // coefficient of variation divides by the mean, whose relative error is at most n eps more.
  // The bound is pessimistic; it only ever keeps a predictor that is within it of its threshold.
  constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
  double sd = std::sqrt(fVariance);
  double valid = WeightedValid();
  double condition = sd > 0.0 ? std::fabs(fMean) / sd + 1.0 : 1.0;
  double sdTolerance = (valid * condition / 2.0 + condition + 4.0) * kEpsilon;
  double cvTolerance = sdTolerance + (valid + 2.0) * kEpsilon;
  double minSd = settings.GetMinStandardDeviation();
  if (settings.GetDeleteSmallStdDev() && minSd > 0.0) {
    double shortfall = minSd - sd;
    if (shortfall > 0.0 && shortfall / minSd > sdTolerance && found.Fire(6)) {
      return found.Result();
    }
  }
  double minCv = settings.GetMinCoefficientOfVariation();
  if (settings.GetDeleteSmallVariation() && minCv > 0.0) {
    bool small = false;
    if (sd == 0.0) {
      small = true;
    } else if (fMean != 0.0) {
      double shortfall = minCv - std::fabs(sd / fMean);
      small = shortfall > 0.0 && shortfall / minCv > cvTolerance;
    }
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
  double sd = std::sqrt(fVariance);
  figures.fStandardDeviation = sd;
  if (sd == 0.0) {
    figures.fCoefficientOfVariation = 0.0;
  } else if (fMean != 0.0) {
    figures.fCoefficientOfVariation = std::fabs(sd / fMean);
  }
  return figures;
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
  out << "Mean = " << fMean << '\n'
      << "Second moment = " << fSecondMoment << '\n'
      << "Variance = " << fVariance << '\n'
      << "End of FSContAccum display\n";
}

template <class Self, class Archive>
void FSContAccum::Transfer(Self& self, Archive& archive) {
  archive.Begin("COPRE", "FSContAccum");
  TransferHead(self, archive);
  archive.Double(self.fMean);
  archive.Double(self.fSecondMoment);
  archive.Double(self.fVariance);
  if constexpr (Archive::kReading) {
    self.fMeanLow = 0.0;
  }
  archive.End();
}

FS_DEFINE_PERSISTENCE(FSContAccum)
