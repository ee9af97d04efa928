#include "featureselection/FSMapICnt.h"

#include <algorithm>
#include <cmath>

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
  // Whole counts (cases, or whole weights) add exactly in any order while the total stays below
  // 2^53: the ascending order that fractional weights need is then not worth sorting every
  // category for, which an identifier-like code with a category per case would make dear.
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53
  double sum = 0.0;
  bool whole = true;
  for (const Entry& entry : fEntries.Unordered()) {
    sum += entry.fCount;
    whole = whole && entry.fCount >= 0.0 && std::trunc(entry.fCount) == entry.fCount;
  }
  // Below 2^53 no partial sum was rounded: a rounded one would have been above it.
  if (whole && sum < kExactLimit) return sum;
  sum = 0.0;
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
