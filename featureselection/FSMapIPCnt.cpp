/*
 * Counts cases and sums weights per category in hashed entries; Merge folds in another map, and
 * Transfer saves or restores the entries in ascending order of category.
 */
#include "featureselection/FSMapIPCnt.h"

#include "featureselection/FSArchives.h"

void FSMapIPCnt::Add(int32_t category, double weight) {
  Entry& entry = fEntries.FindOrAdd(fs_internal::OrderedKey(category), [category] { return Entry{category, 0, 0.0}; });
  // Each Add counts one case, whatever its weight.
  ++entry.fUnweighted;
  entry.fWeighted += weight;
}

void FSMapIPCnt::Merge(const FSMapIPCnt& other) {
  for (const Entry& from : other.fEntries.Sorted()) {
    const int32_t category = from.fCategory;
    Entry& entry = fEntries.FindOrAdd(fs_internal::OrderedKey(category), [category] {
      return Entry{category, 0, 0.0};
    });
    entry.fUnweighted += from.fUnweighted;
    entry.fWeighted += from.fWeighted;
  }
}

template <class Self, class Archive>
void FSMapIPCnt::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSMII", "FSMapIPCnt");
  fs_internal::TransferSortedEntries(archive, self.fEntries, 3, [&archive](auto& entry) {
    archive.Int(entry.fCategory);
    archive.Int(entry.fUnweighted);
    // Four filler bytes sit between the two ints and the double in the binary form; the document
    // writer ignores them, and they are not among the three fields counted per entry.
    archive.Filler(4);
    archive.Double(entry.fWeighted);
  });
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapIPCnt)
