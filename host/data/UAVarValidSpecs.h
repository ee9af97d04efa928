#pragma once
// The variables a procedure reads as record fields, and how each is to be read.
#include <string>
#include <unordered_map>
#include <vector>

class UAVarValidSpecs {
 public:
  UAVarValidSpecs(bool, bool, bool) {}

  // Appends the variables as record fields; componentIndices gets the field index of each.
  void AddVariables(const std::vector<int>& vornIndices, const std::vector<bool>& categorical,
                    std::vector<int>& componentIndices);
  void SetCaseCount() {}

  int GetNVariables() const { return static_cast<int>(fVornIndices.size()); }
  // Data-source index of record field `component`, negative when there is none.
  int GetVORNVarIndex(int component) const;
  // Whether the variable with this data-source index was added as categorical.
  bool GetVORNCatVar(int vornIndex) const;
  // Whether record field `component` was added as categorical (a variable may be added twice).
  bool IsCategoricalField(int component) const {
    return component >= 0 && component < GetNVariables() && fCategorical[static_cast<std::size_t>(component)];
  }
  // Turns a number written with '.' into the locale's decimal character.
  void AdjustDecimalCharacter(std::string& text) const;

 private:
  std::vector<int> fVornIndices;
  std::vector<bool> fCategorical;
  // Data-source index -> whether its first record field is categorical: asked once per variable,
  // so a search of the fields would make wide data quadratic.
  std::unordered_map<int, bool> fFirstCategorical;
};
