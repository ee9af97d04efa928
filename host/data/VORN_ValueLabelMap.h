/*
 * Collects value-label pairs in the order added, numeric and string pairs in separate lists;
 * duplicates are not merged.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

// Value labels to set on a variable. Type 0: numeric values; otherwise string values.
class VORN_ValueLabelMap {
 public:
  explicit VORN_ValueLabelMap(int type) : fType(type) {}
  // Both overloads store their pair whatever the type; VORN_Variable::SetValueLabels copies only
  // the list the type picks.
  void AddPair(double value, const std::string& label) { fNumPairs.emplace_back(value, label); }
  void AddPair(const std::string& value, const std::string& label) { fStrPairs.emplace_back(value, label); }

  int GetType() const { return fType; }
  const std::vector<std::pair<double, std::string>>& NumPairs() const { return fNumPairs; }
  const std::vector<std::pair<std::string, std::string>>& StrPairs() const { return fStrPairs; }

 private:
  int fType;
  std::vector<std::pair<double, std::string>> fNumPairs;
  std::vector<std::pair<std::string, std::string>> fStrPairs;
};
