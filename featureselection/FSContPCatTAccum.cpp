#include "featureselection/FSContPCatTAccum.h"

#include "featureselection/FSArchives.h"
#include "featureselection/FSCriteria.h"
#include "featureselection/FSNumeric.h"
#include "featureselection/FSSettings.h"

void FSContPCatTAccum::AddPair(double predictor, double target, double weight, bool countStatistics) {
  if (!fs_internal::Counts(weight)) {
    return;
  }
  NoteValue(predictor);
  if (countStatistics) {
    fStatsByTarget.Add(fs_internal::CategoryOf(target), predictor, weight);
    // The grand mean is the base's mean; the base's second moment is rebuilt by Finalize.
    double delta = (((predictor - fMean) - fMeanLow) / (WeightedValid() + weight)) * weight;
    fs_internal::AddToMean(fMean, fMeanLow, delta);
  }
  fWeightedProcessed += weight;
}

void FSContPCatTAccum::Merge(const FSContPCatTAccum& other) {
  // 1. The predictor's statistics per target category.
  fStatsByTarget.Merge(other.fStatsByTarget);
  // 2. Constancy, the grand mean and the weights; the second moment the base merges too is
  //    rebuilt from the categories by Finalize.
  FSContAccum::Merge(other);
}

void FSContPCatTAccum::Finalize() {
  fStatsByTarget.Finalize();
  // Total sum of squares = within groups + between groups.
  double secondMoment = 0.0;
  for (const auto& group : fStatsByTarget.Entries()) {
    double d = group.fMean - fMean;
    secondMoment += group.fSecondMoment + group.fCount * d * d;
  }
  fSecondMoment = secondMoment;
  FSContAccum::Finalize();
}

void FSContPCatTAccum::ComputeCriteria(int criterion, FSCriterionValues& values) const {
  if (criterion == FSSettings::kPearson || criterion == FSSettings::kLikelihood ||
      criterion == FSSettings::kFStatistic) {
    fs_internal::AnovaCriterion(fStatsByTarget, fMean, WeightedValid(), values);
    if (criterion != FSSettings::kFStatistic) {
      values.fThird = -values.fThird;
    }
  }
}

bool FSContPCatTAccum::GetCriterion(int criterion, FSCriterionValues& values) const {
  values = FSCriterionValues();
  if (criterion != FSSettings::kPearson && criterion != FSSettings::kLikelihood &&
      criterion != FSSettings::kFStatistic) {
    return false;
  }
  ComputeCriteria(criterion, values);
  return true;
}

void FSContPCatTAccum::Display(std::ostream& out) const {
  out << "Start of FSContPCatTAccum display\n";
  DisplayCounts(out);
  out << "Grand mean of the predictor = " << fMean << '\n' << "Predictor statistics by target category:";
  for (const auto& entry : fStatsByTarget.Entries()) {
    out << ' ' << entry.fCategory << ":(" << entry.fCount << ',' << entry.fMean << ',' << entry.fVariance << ')';
  }
  out << "\nEnd of FSContPCatTAccum display\n";
}

template <class Self, class Archive>
void FSContPCatTAccum::Transfer(Self& self, Archive& archive) {
  archive.Begin("COPRA", "FSContPCatTAccum");
  TransferHead(self, archive);
  archive.Double(self.fMean);
  FSMapIStat::Transfer(self.fStatsByTarget, archive);
  if constexpr (Archive::kReading) {
    self.fMeanLow = 0.0;
    self.Finalize();  // the predictor's variance is not part of the record
  }
  archive.End();
}

FS_DEFINE_PERSISTENCE(FSContPCatTAccum)
