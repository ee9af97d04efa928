#include "featureselection/FSMapIPCnt.h"


#include "featureselection/FSArchives.h"

void FSMapIPCnt::Add(int32_t category, double weight) {
  Entry& entry = fEntries.FindOrAdd(fs_internal::OrderedKey(category), [category] { return Entry{category, 0, 0.0}; });
  ++entry.fUnweighted;
  entry.fWeighted += weight;
}

template <class Self, class Archive>
void FSMapIPCnt::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSMII", "FSMapIPCnt");
  auto& entries = self.fEntries.Storage();
  fs_internal::TransferEntries(archive, entries, 3, [&archive](auto& entry) {
    archive.Int(entry.fCategory);
    archive.Int(entry.fUnweighted);
    archive.Filler(4);
    archive.Double(entry.fWeighted);
  });
  archive.Check(fs_internal::AscendingKeys(entries, [](const Entry& e) { return e.fCategory; }));
  self.fEntries.Reset();
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapIPCnt)
