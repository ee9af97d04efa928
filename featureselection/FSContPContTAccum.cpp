/*
 * Accumulates weighted pairs of a continuous predictor and a continuous target, keeping shifted
 * moments of each and their cross-product. Finalize turns these into both sample variances and the
 * Pearson correlation, which the t test of criteria 4 and 5 reads. AddPair feeds data and Merge
 * joins parts read separately. Finalize must run before the criteria or Display read the variances
 * and the correlation. Transfer writes only the raw moments, and on reading it rebuilds them and
 * calls Finalize itself.
 */
#include "featureselection/FSContPContTAccum.h"

#include <cmath>

#include "featureselection/FSArchives.h"
#include "featureselection/FSCriteria.h"
#include "featureselection/FSNumeric.h"
#include "featureselection/FSSettings.h"

void FSContPContTAccum::AddPair(double predictor, double target, double weight, bool countStatistics) {
  // When fs_internal::Counts(weight) is false the pair touches nothing, not even the processed
  // weight.
  if (!fs_internal::Counts(weight)) {
    return;
  }
  NoteValue(predictor);
  // Without countStatistics the value still goes to NoteValue and the weight to the processed
  // total, but the moments and the cross-product stay as they were.
  if (countStatistics) {
    double x = fMoments.Add(predictor, weight);
    double y = fTargetMoments.Add(target, weight);
    fCrossProduct.Add(weight * x, y);
  }
  fWeightedProcessed += weight;
}

// The cross-product goes first because FrameFor reads this part's current moments; merging either
// moment set earlier would move the frame that the other part's cross-product is shifted into.
void FSContPContTAccum::Merge(const FSContPContTAccum& other) {
  // 1. The target's moments and the cross-product, moved to this part's frames.
  fCrossProduct.Merge(other.fCrossProduct, fMoments.FrameFor(other.fMoments),
                      fTargetMoments.FrameFor(other.fTargetMoments), other.fMoments, other.fTargetMoments);
  fTargetMoments.Merge(other.fTargetMoments);
  // 2. Constancy, the predictor's moments and the weights.
  FSContAccum::Merge(other);
}

void FSContPContTAccum::Finalize() {
  double valid = fMoments.Weight();
  fCorrelation = MCMV::gMissingValue;
  // Both the base class's weighted valid count and the weight held in the predictor's moments must
  // exceed 1, since each variance divides by valid - 1; otherwise both variances become 0 and the
  // correlation stays missing.
  if (WeightedValid() > 1.0 && valid > 1.0) {
    // Example: valid = 5 and a second moment of 8 give a variance of 8 / 4 = 2.
    fVariance = fMoments.SecondMoment() / (valid - 1.0);
    fTargetVariance = fTargetMoments.SecondMoment() / (valid - 1.0);
    // A constant predictor or target leaves the correlation missing rather than dividing by zero.
    if (fVariance > 0.0 && fTargetVariance > 0.0) {
      fCorrelation = (GetCrossProduct() / (valid - 1.0)) / std::sqrt(fVariance) / std::sqrt(fTargetVariance);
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
  // Resetting first means an unsupported criterion returns false with every field missing.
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
  out << "Mean of the predictor = " << GetMean() << '\n'
      << "Variance of the predictor = " << fVariance << '\n'
      << "Mean of the target = " << GetTargetMean() << '\n'
      << "Variance of the target = " << fTargetVariance << '\n'
      << "Correlation = " << fCorrelation << '\n'
      << "End of FSContPContTAccum display\n";
}

template <class Self, class Archive>
void FSContPContTAccum::Transfer(Self& self, Archive& archive) {
  archive.Begin("COPCO", "FSContPContTAccum");
  TransferHead(self, archive);
  // On writing, these locals carry the current values out; on reading, they receive the stored
  // values, which are then loaded back below.
  double mean = self.GetMean();
  double secondMoment = self.GetSecondMoment();
  double targetMean = self.GetTargetMean();
  double targetSecondMoment = self.GetTargetSecondMoment();
  double crossProduct = self.GetCrossProduct();
  archive.Double(mean);
  archive.Double(secondMoment);
  archive.Double(targetMean);
  archive.Double(targetSecondMoment);
  archive.Double(crossProduct);
  if constexpr (Archive::kReading) {
    // The moments are restored with the valid weight read by TransferHead, and the cross-product
    // comes last because Set takes both moment sets.
    self.fMoments.Set(self.WeightedValid(), mean, secondMoment);
    self.fTargetMoments.Set(self.WeightedValid(), targetMean, targetSecondMoment);
    self.fCrossProduct.Set(crossProduct, self.fMoments, self.fTargetMoments);
    self.Finalize();  // the variances and the correlation are not part of the record
  }
  archive.End();
}

FS_DEFINE_PERSISTENCE(FSContPContTAccum)
