/*
 * Sums weights per ordered pair of categories; the key puts the first category in the high 32
 * bits, so the sorted view is by first, then by second.
 */
#include "featureselection/FSMapPiCnt.h"

#include "featureselection/FSArchives.h"

void FSMapPiCnt::Add(int32_t first, int32_t second, double weight) {
  fEntries.FindOrAdd(fs_internal::OrderedKey(first, second),
                     [first, second] {
                       return Entry{first, second, 0.0};
                     })
      .fCount += weight;
}

void FSMapPiCnt::Merge(const FSMapPiCnt& other) {
  // Each of the other map's pairs is added with its whole count as the weight, so pairs new to
  // this map start from 0.
  for (const Entry& entry : other.fEntries.Sorted()) {
    Add(entry.fFirst, entry.fSecond, entry.fCount);
  }
}

template <class Self, class Archive>
void FSMapPiCnt::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSMPI", "FSMapPiCnt");
  // Three fields per entry: the two categories, then the count, with no filler between.
  fs_internal::TransferSortedEntries(archive, self.fEntries, 3, [&archive](auto& entry) {
    archive.Int(entry.fFirst);
    archive.Int(entry.fSecond);
    archive.Double(entry.fCount);
  });
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapPiCnt)
