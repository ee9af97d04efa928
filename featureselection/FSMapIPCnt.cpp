#include "featureselection/FSMapIPCnt.h"


#include "featureselection/FSArchives.h"
#include "featureselection/FSSortedSearch.h"

void FSMapIPCnt::Add(int32_t category, double weight) {
  auto it = fEntries.begin() + static_cast<std::ptrdiff_t>(fs_internal::LowerBound(
                                  fEntries, category, [](const Entry& entry) { return entry.fCategory; }));
  if (it != fEntries.end() && it->fCategory == category) {
    ++it->fUnweighted;
    it->fWeighted += weight;
  } else {
    fEntries.insert(it, Entry{category, 1, weight});
  }
}

template <class Self, class Archive>
void FSMapIPCnt::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSMII", "FSMapIPCnt");
  fs_internal::TransferEntries(archive, self.fEntries, 3, [&archive](auto& entry) {
    archive.Int(entry.fCategory);
    archive.Int(entry.fUnweighted);
    archive.Filler(4);
    archive.Double(entry.fWeighted);
  });
  archive.Check(fs_internal::AscendingKeys(self.fEntries, [](const Entry& e) { return e.fCategory; }));
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapIPCnt)
