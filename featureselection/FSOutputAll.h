#pragma once
// The screening outcome with every computed criterion and rank of every surviving predictor as
// an XML document (root FSOutputAll).
#include <cstdint>
#include <memory>
#include <ostream>

#include "mcxml/XMLElement.h"

class FSPredictorSet;
class FSSettings;

class FSOutputAll {
 public:
  // Both are borrowed for the call; the set must have been checked for deletion.
  FSOutputAll(const FSSettings& settings, const FSPredictorSet& predictorSet)
      : fSettings(settings), fPredictorSet(predictorSet) {}

  void Write(std::ostream& out) const;

 private:
  using Element = std::unique_ptr<RUReredArezIZI::XMLElement>;

  const char* TypeName(int32_t predictor) const;
  bool IsMixed() const;
  Element ExcludedPredictors() const;
  Element ScreeningCriteria() const;
  Element CriteriaList() const;
  Element Target() const;
  Element Predictor(int32_t k) const;
  Element FullEntry(int criterion, int32_t predictor) const;
  Element StoredEntry(int criterion, int32_t k) const;

  const FSSettings& fSettings;
  const FSPredictorSet& fPredictorSet;
};
