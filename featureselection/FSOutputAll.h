#pragma once
// The screening outcome with every computed criterion and rank of every surviving predictor as
// an XML document (root FSOutputAll).
#include <ostream>

class FSPredictorSet;
class FSSettings;

class FSOutputAll {
 public:
  // Both are borrowed for the call; the set must have been checked for deletion.
  FSOutputAll(const FSSettings& settings, const FSPredictorSet& predictorSet)
      : fSettings(settings), fPredictorSet(predictorSet) {}

  void Write(std::ostream& out) const;

 private:
  const FSSettings& fSettings;
  const FSPredictorSet& fPredictorSet;
};
