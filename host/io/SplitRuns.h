#pragma once
// Split groups found from the cases in file order: where each group starts, and whether a group
// comes back after another (the data are then not grouped by the split variables).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace host::io {

class SplitRuns {
 public:
  // The split values of the next case, in split order, then EndCase.
  void AddNumber(double number);
  void AddText(std::string_view text);
  // Ends case `row`; false when it starts a group that came before.
  bool EndCase(int32_t row);

  // Continues these runs with those of the cases after them, found apart (`later`, its cases
  // numbered from 0, this one's last case `offset` - 1); false when a group of `later` came
  // before (its first group may go on with this one's last).
  bool Append(const SplitRuns& later, int32_t offset);

  // The first case of each group, in order.
  std::vector<int32_t>& Starts() { return fStarts; }

 private:
  std::unordered_set<std::string> fSeen;
  std::string fFirst;  // the first group's key
  std::string fPrevious;
  std::string fKey;
  std::vector<int32_t> fStarts;
};

}  // namespace host::io
