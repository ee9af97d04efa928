#include "featureselection/FSMapICnt.h"

#include <algorithm>

#include "featureselection/FSArchives.h"

void FSMapICnt::Add(int32_t category, double weight) {
  fEntries.FindOrAdd(fs_internal::OrderedKey(category), [category] { return Entry{category, 0.0}; }).fCount += weight;
}

void FSMapICnt::Merge(const FSMapICnt& other) {
  for (const Entry& entry : other.fEntries.Sorted()) {
    Add(entry.fCategory, entry.fCount);
  }
}

double FSMapICnt::CountOf(int32_t category) const {
  const Entry* entry = fEntries.Find(fs_internal::OrderedKey(category));
  return entry != nullptr ? entry->fCount : 0.0;
}

double FSMapICnt::Sum() const {
  double sum = 0.0;
  for (const Entry& entry : fEntries.Sorted()) {
    sum += entry.fCount;
  }
  return sum;
}

double FSMapICnt::Max() const {
  double largest = 0.0;
  for (const Entry& entry : fEntries.Unordered()) {
    largest = std::max(largest, entry.fCount);
  }
  return largest;
}

template <class Self, class Archive>
void FSMapICnt::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSMII", "FSMapICnt");
  fs_internal::TransferSortedEntries(archive, self.fEntries, 2, [&archive](auto& entry) {
    archive.Int(entry.fCategory);
    archive.Double(entry.fCount);
  });
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapICnt)
