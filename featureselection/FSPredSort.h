/*
 * An entry defaults to missing values and index -1. Equality compares all four members, and the
 * Transfer template reads and writes the entry through an archive.
 */
#pragma once
// One predictor's entry in a criterion's sorted list: the criterion value, two tie-breaking values
// and the predictor's index.
#include <cstdint>

#include "host/data/MCMissing.h"

class FSPredSort {
 public:
  FSPredSort() = default;
  FSPredSort(double criterionValue, double firstTieValue, double secondTieValue, int32_t predictorIndex)
      : fCriterionValue(criterionValue),
        fFirstTieValue(firstTieValue),
        fSecondTieValue(secondTieValue),
        fPredictorIndex(predictorIndex) {}

  double GetCriterionValue() const { return fCriterionValue; }
  double GetFirstTieValue() const { return fFirstTieValue; }
  double GetSecondTieValue() const { return fSecondTieValue; }
  int32_t GetPredictorIndex() const { return fPredictorIndex; }

  bool operator==(const FSPredSort& other) const = default;

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);

 private:
  double fCriterionValue = MCMV::gMissingValue;
  double fFirstTieValue = MCMV::gMissingValue;
  double fSecondTieValue = MCMV::gMissingValue;
  // -1 marks an entry never given a predictor; Rank skips indices outside 0 to the number of
  // predictors.
  int32_t fPredictorIndex = -1;
};
