#include "featureselection/FSMapPiCnt.h"

#include <utility>

#include "featureselection/FSArchives.h"

namespace {
std::pair<int32_t, int32_t> PairOf(const FSMapPiCnt::Entry& entry) { return {entry.fFirst, entry.fSecond}; }
}  // namespace

void FSMapPiCnt::Add(int32_t first, int32_t second, double weight) {
  fEntries.FindOrAdd(fs_internal::OrderedKey(first, second), [first, second] { return Entry{first, second, 0.0}; })
      .fCount += weight;
}

template <class Self, class Archive>
void FSMapPiCnt::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSMPI", "FSMapPiCnt");
  auto& entries = self.fEntries.Storage();
  fs_internal::TransferEntries(archive, entries, 3, [&archive](auto& entry) {
    archive.Int(entry.fFirst);
    archive.Int(entry.fSecond);
    archive.Double(entry.fCount);
  });
  archive.Check(fs_internal::AscendingKeys(entries, PairOf));
  self.fEntries.Reset();
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapPiCnt)
