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
  fs_internal::TransferSortedEntries(archive, self.fEntries, 3, [&archive](auto& entry) {
    archive.Int(entry.fCategory);
    archive.Int(entry.fUnweighted);
    archive.Filler(4);
    archive.Double(entry.fWeighted);
  });
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapIPCnt)
