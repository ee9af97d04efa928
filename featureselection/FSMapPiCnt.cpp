#include "featureselection/FSMapPiCnt.h"

#include <utility>

#include "featureselection/FSArchives.h"
#include "featureselection/FSSortedSearch.h"

namespace {
std::pair<int32_t, int32_t> KeyOf(const FSMapPiCnt::Entry& entry) { return {entry.fFirst, entry.fSecond}; }
}  // namespace

void FSMapPiCnt::Add(int32_t first, int32_t second, double weight) {
  std::pair<int32_t, int32_t> key{first, second};
  auto it = fEntries.begin() + static_cast<std::ptrdiff_t>(fs_internal::LowerBound(fEntries, key, KeyOf));
  if (it != fEntries.end() && KeyOf(*it) == key) {
    it->fCount += weight;
  } else {
    fEntries.insert(it, Entry{first, second, weight});
  }
}

template <class Self, class Archive>
void FSMapPiCnt::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSMPI", "FSMapPiCnt");
  fs_internal::TransferEntries(archive, self.fEntries, 3, [&archive](auto& entry) {
    archive.Int(entry.fFirst);
    archive.Int(entry.fSecond);
    archive.Double(entry.fCount);
  });
  archive.Check(fs_internal::AscendingKeys(self.fEntries, KeyOf));
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapPiCnt)
