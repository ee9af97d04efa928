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
    // The grand mean and the total second moment are the base's.
    fMoments.Add(predictor, weight);
  }
  fWeightedProcessed += weight;
}

void FSContPCatTAccum::Merge(const FSContPCatTAccum& other) {
  // 1. The predictor's statistics per target category.
  fStatsByTarget.Merge(other.fStatsByTarget);
  // 2. Constancy, the predictor's moments and the weights.
  FSContAccum::Merge(other);
}

void FSContPCatTAccum::Finalize() {
  fStatsByTarget.Finalize();
  FSContAccum::Finalize();
}

void FSContPCatTAccum::ComputeCriteria(int criterion, FSCriterionValues& values) const {
  if (criterion == FSSettings::kPearson || criterion == FSSettings::kLikelihood ||
      criterion == FSSettings::kFStatistic) {
    fs_internal::AnovaCriterion(fStatsByTarget, GetMean(), WeightedValid(), values);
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
  out << "Grand mean of the predictor = " << GetMean() << '\n' << "Predictor statistics by target category:";
  for (const auto& entry : fStatsByTarget.Entries()) {
    out << ' ' << entry.fCategory << ":(" << entry.fCount << ',' << entry.fMean << ',' << entry.fVariance << ')';
  }
  out << "\nEnd of FSContPCatTAccum display\n";
}

template <class Self, class Archive>
void FSContPCatTAccum::Transfer(Self& self, Archive& archive) {
  archive.Begin("COPRA", "FSContPCatTAccum");
  TransferHead(self, archive);
  double mean = self.GetMean();
  archive.Double(mean);
  FSMapIStat::Transfer(self.fStatsByTarget, archive);
  if constexpr (Archive::kReading) {
    // The record holds no second moment of the predictor: the total of the categories' (within)
    // and of their means' distances from the grand mean (between).
    double secondMoment = 0.0;
    for (const auto& group : self.fStatsByTarget.Entries()) {
      double d = group.fMean - mean;
      secondMoment += group.fSecondMoment + group.fCount * d * d;
    }
    self.fMoments.Set(self.WeightedValid(), mean, secondMoment);
    self.Finalize();  // the predictor's variance is not part of the record
  }
  archive.End();
}

FS_DEFINE_PERSISTENCE(FSContPCatTAccum)
