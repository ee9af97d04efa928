#include "featureselection/FSContPContTAccum.h"

#include <cmath>

#include "featureselection/FSArchives.h"
#include "featureselection/FSCriteria.h"
#include "featureselection/FSNumeric.h"
#include "featureselection/FSSettings.h"

void FSContPContTAccum::AddPair(double predictor, double target, double weight, bool countStatistics) {
  if (!fs_internal::Counts(weight)) {
    return;
  }
  NoteValue(predictor);
  if (countStatistics) {
    double valid = WeightedValid();
    double a = weight / (valid + weight);
    double b = (valid + weight) / weight;
    double dx = a * ((predictor - fMean) - fMeanLow);
    fs_internal::AddToMean(fMean, fMeanLow, dx);
    fSecondMoment += b * dx * dx * valid;
    double dy = ((target - fTargetMean) - fTargetMeanLow) * a;
    fs_internal::AddToMean(fTargetMean, fTargetMeanLow, dy);
    fTargetSecondMoment += b * dy * dy * valid;
    fCrossProduct += b * dy * dx * valid;
  }
  fWeightedProcessed += weight;
}

void FSContPContTAccum::Merge(const FSContPContTAccum& other) {
  // 1. The cross-product and the target's moments, from the means of both parts before they merge.
  const double valid = WeightedValid();
  const double otherValid = other.WeightedValid();
  const double deltaX = fs_internal::MeanDifference(fMean, fMeanLow, other.fMean, other.fMeanLow);
  const double deltaY =
      fs_internal::MeanDifference(fTargetMean, fTargetMeanLow, other.fTargetMean, other.fTargetMeanLow);
  fs_internal::MergeCrossProduct(valid, fCrossProduct, otherValid, other.fCrossProduct, deltaX, deltaY);
  fs_internal::MergeMoments(valid, fTargetMean, fTargetMeanLow, fTargetSecondMoment, otherValid, other.fTargetMean,
                            other.fTargetMeanLow, other.fTargetSecondMoment);
  // 2. Constancy, the predictor's moments and the weights.
  FSContAccum::Merge(other);
}

void FSContPContTAccum::Finalize() {
  double valid = WeightedValid();
  fCorrelation = MCMV::gMissingValue;
  if (valid > 1.0) {
    fVariance = fSecondMoment / (valid - 1.0);
    fTargetVariance = fTargetSecondMoment / (valid - 1.0);
    if (fVariance > 0.0 && fTargetVariance > 0.0) {
      fCorrelation = (fCrossProduct / (valid - 1.0)) / std::sqrt(fVariance) / std::sqrt(fTargetVariance);
    }
  } else {
    fVariance = 0.0;
    fTargetVariance = 0.0;
  }
}

void FSContPContTAccum::ComputeCriteria(int criterion, FSCriterionValues& values) const {
  if (criterion == FSSettings::kFStatistic || criterion == FSSettings::kTStatistic) {
    fs_internal::CorrelationCriterion(fCorrelation, WeightedValid(), values);
  }
}

bool FSContPContTAccum::GetCriterion(int criterion, FSCriterionValues& values) const {
  values = FSCriterionValues();
  if (criterion != FSSettings::kFStatistic && criterion != FSSettings::kTStatistic) {
    return false;
  }
  ComputeCriteria(criterion, values);
  return true;
}

void FSContPContTAccum::Display(std::ostream& out) const {
  out << "Start of FSContPContTAccum display\n";
  DisplayCounts(out);
  out << "Mean of the predictor = " << fMean << '\n'
      << "Variance of the predictor = " << fVariance << '\n'
      << "Mean of the target = " << fTargetMean << '\n'
      << "Variance of the target = " << fTargetVariance << '\n'
      << "Correlation = " << fCorrelation << '\n'
      << "End of FSContPContTAccum display\n";
}

template <class Self, class Archive>
void FSContPContTAccum::Transfer(Self& self, Archive& archive) {
  archive.Begin("COPCO", "FSContPContTAccum");
  TransferHead(self, archive);
  archive.Double(self.fMean);
  archive.Double(self.fSecondMoment);
  archive.Double(self.fTargetMean);
  archive.Double(self.fTargetSecondMoment);
  archive.Double(self.fCrossProduct);
  if constexpr (Archive::kReading) {
    self.fMeanLow = 0.0;
    self.fTargetMeanLow = 0.0;
    self.Finalize();  // the variances and the correlation are not part of the record
  }
  archive.End();
}

FS_DEFINE_PERSISTENCE(FSContPContTAccum)
