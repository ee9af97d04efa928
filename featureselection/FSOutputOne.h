#pragma once
// The ranking of the predictors by one criterion as an XML document (root FSOutputOne).
#include <cstdint>
#include <ostream>

class FSPredictorSet;
class FSSettings;

class FSOutputOne {
 public:
  // Both are borrowed for the call; the set must be ranked.
  FSOutputOne(const FSSettings& settings, const FSPredictorSet& predictorSet)
      : fSettings(settings), fPredictorSet(predictorSet) {}

  // numberOfBest 0 (or at least the number of predictors, when the set was sorted in full) lists
  // every predictor of the criterion's list; otherwise the first n.
  void Write(std::ostream& out, int criterion, int32_t numberOfBest) const;

 private:
  const FSSettings& fSettings;
  const FSPredictorSet& fPredictorSet;
};
