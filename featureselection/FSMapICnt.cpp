#include "featureselection/FSMapICnt.h"

#include <algorithm>

#include "featureselection/FSArchives.h"

void FSMapICnt::Add(int32_t category, double weight) {
  auto it = std::lower_bound(fEntries.begin(), fEntries.end(), category,
                             [](const Entry& entry, int32_t key) { return entry.fCategory < key; });
  if (it != fEntries.end() && it->fCategory == category) {
    it->fCount += weight;
  } else {
    fEntries.insert(it, Entry{category, weight});
  }
}

double FSMapICnt::CountOf(int32_t category) const {
  auto it = std::lower_bound(fEntries.begin(), fEntries.end(), category,
                             [](const Entry& entry, int32_t key) { return entry.fCategory < key; });
  return it != fEntries.end() && it->fCategory == category ? it->fCount : 0.0;
}

double FSMapICnt::Sum() const {
  double sum = 0.0;
  for (const Entry& entry : fEntries) {
    sum += entry.fCount;
  }
  return sum;
}

double FSMapICnt::Max() const {
  double largest = 0.0;
  for (const Entry& entry : fEntries) {
    largest = std::max(largest, entry.fCount);
  }
  return largest;
}

template <class Self, class Archive>
void FSMapICnt::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSMII", "FSMapICnt");
  fs_internal::TransferEntries(archive, self.fEntries, 2, [&archive](auto& entry) {
    archive.Int(entry.fCategory);
    archive.Double(entry.fCount);
  });
  archive.Check(fs_internal::AscendingKeys(self.fEntries, [](const Entry& e) { return e.fCategory; }));
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapICnt)
