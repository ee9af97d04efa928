/*
 * Packs each case's split values into a byte key; a key unlike the previous case's starts a group,
 * and the set of keys met shows when a group returns.
 */
#include "host/io/SplitRuns.h"

#include <utility>

namespace host::io {

void SplitRuns::AddNumber(double number) {
  // -0 and 0 would otherwise give different bytes.
  const double value = number == 0.0 ? 0.0 : number;  // -0 is 0
  fKey.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void SplitRuns::AddText(std::string_view text) {
  // Its length first, so that no two lists of texts give the same key.
  const uint64_t size = text.size();
  fKey.append(reinterpret_cast<const char*>(&size), sizeof size);
  fKey.append(text);
}

bool SplitRuns::EndCase(int32_t row) {
  const bool same = !fStarts.empty() && fKey == fPrevious;
  if (!same) {
    std::swap(fPrevious, fKey);
    if (fStarts.empty()) fFirst = fPrevious;
    fStarts.push_back(row);
  }
  fKey.clear();
  // Keys A, A, B, A give starts 0, 2, 3 and false at the last, where A is met again.
  return same || fSeen.insert(fPrevious).second;
}

bool SplitRuns::Append(const SplitRuns& later, int32_t offset) {
  if (later.fStarts.empty()) return true;
  // When later's first key equals this one's last, its first start is dropped and that key may
  // repeat.
  const bool goes_on = !fStarts.empty() && later.fFirst == fPrevious;
  for (const std::string& key : later.fSeen) {
    if (!(goes_on && key == fPrevious) && fSeen.count(key) != 0) return false;
  }
  if (fStarts.empty()) fFirst = later.fFirst;
  for (std::size_t k = goes_on ? 1 : 0; k < later.fStarts.size(); ++k) fStarts.push_back(later.fStarts[k] + offset);
  fSeen.insert(later.fSeen.begin(), later.fSeen.end());
  fPrevious = later.fPrevious;
  return true;
}

}  // namespace host::io
