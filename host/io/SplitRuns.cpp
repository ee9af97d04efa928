#include "host/io/SplitRuns.h"

#include <utility>

namespace host::io {

void SplitRuns::AddNumber(double number) {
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
    fStarts.push_back(row);
  }
  fKey.clear();
  return same || fSeen.insert(fPrevious).second;
}

}  // namespace host::io
