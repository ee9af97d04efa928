/*
 * Records the variables added as record fields, each with a categorical flag, in field order, plus
 * each variable's flag from its first field; lookups go by field or by variable.
 */
#include "host/data/UAVarValidSpecs.h"

#include <cassert>

void UAVarValidSpecs::AddVariables(const std::vector<int>& vornIndices, const std::vector<bool>& categorical,
                                   std::vector<int>& componentIndices) {
  assert(vornIndices.size() == categorical.size() && "one categorical flag per variable");
  componentIndices.clear();
  for (std::size_t i = 0; i < vornIndices.size(); ++i) {
    componentIndices.push_back(static_cast<int>(fVornIndices.size()));
    fVornIndices.push_back(vornIndices[i]);
    // With asserts off, a missing flag counts as not categorical.
    fCategorical.push_back(i < categorical.size() && categorical[i]);
    // try_emplace keeps the first entry: adding 7 as categorical, then 7 as not, leaves
    // GetVORNCatVar(7) true.
    fFirstCategorical.try_emplace(vornIndices[i], fCategorical.back());
  }
}

int UAVarValidSpecs::GetVORNVarIndex(int component) const {
  if (component < 0 || component >= GetNVariables()) return -1;
  return fVornIndices[static_cast<std::size_t>(component)];
}

bool UAVarValidSpecs::GetVORNCatVar(int vornIndex) const {
  const auto found = fFirstCategorical.find(vornIndex);
  return found != fFirstCategorical.end() && found->second;
}

void UAVarValidSpecs::AdjustDecimalCharacter(std::string& /*text*/) const {
  // The program runs in the classic locale: its decimal character is '.', so nothing changes.
}
