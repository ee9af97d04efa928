#include "featureselection/FSMapICnt.h"

#include <algorithm>

#include "featureselection/FSArchives.h"

namespace {

constexpr uint64_t kEmpty = 0;

int32_t CategoryOf(uint64_t slot) { return static_cast<int32_t>(static_cast<uint32_t>(slot >> 32)); }
std::size_t PositionOf(uint64_t slot) { return static_cast<std::size_t>((slot & 0xffffffffULL) - 1); }
uint64_t SlotOf(int32_t category, std::size_t position) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(category)) << 32) | static_cast<uint64_t>(position + 1);
}

std::size_t HashOf(int32_t category) {
  // Fibonacci hashing: consecutive codes spread over the table.
  return static_cast<std::size_t>((static_cast<uint64_t>(static_cast<uint32_t>(category)) * 0x9E3779B97F4A7C15ULL) >> 32);
}

}  // namespace

std::size_t FSMapICnt::FindSlot(int32_t category) const {
  const std::size_t mask = fSlots.size() - 1;
  std::size_t slot = HashOf(category) & mask;
  // A variable with a new category in most cases would miss the cache on every slot it reads:
  // the bitmap, a 64th of the table, answers for the empty ones.
  while (IsUsed(slot) && CategoryOf(fSlots[slot]) != category) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

void FSMapICnt::RebuildIndex() const {
  std::size_t slots = 64;  // at least one word of the bitmap
  while (slots < fEntries.size() * 2 + 2) slots *= 2;
  fSlots.assign(slots, kEmpty);
  fUsed.assign(slots / 64, 0);
  for (std::size_t position = 0; position < fEntries.size(); ++position) {
    const std::size_t slot = FindSlot(fEntries[position].fCategory);
    fSlots[slot] = SlotOf(fEntries[position].fCategory, position);
    MarkUsed(slot);
  }
}

void FSMapICnt::EnsureSorted() const {
  if (fSorted) return;
  std::sort(fEntries.begin(), fEntries.end(),
            [](const Entry& a, const Entry& b) { return a.fCategory < b.fCategory; });
  fSorted = true;
  fSlots.clear();
  fUsed.clear();
}

void FSMapICnt::Add(int32_t category, double weight) {
  if (fSlots.empty() || (fEntries.size() + 1) * 2 > fSlots.size()) RebuildIndex();
  const std::size_t slot = FindSlot(category);
  if (IsUsed(slot)) {
    fEntries[PositionOf(fSlots[slot])].fCount += weight;
    return;
  }
  if (!fEntries.empty() && fEntries.back().fCategory > category) fSorted = false;
  fSlots[slot] = SlotOf(category, fEntries.size());
  MarkUsed(slot);
  fEntries.push_back(Entry{category, weight});
}

double FSMapICnt::CountOf(int32_t category) const {
  if (fEntries.empty()) return 0.0;
  if (fSlots.empty()) RebuildIndex();
  const std::size_t slot = FindSlot(category);
  return IsUsed(slot) ? fEntries[PositionOf(fSlots[slot])].fCount : 0.0;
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
  self.EnsureSorted();
  archive.Begin("FSMII", "FSMapICnt");
  fs_internal::TransferEntries(archive, self.fEntries, 2, [&archive](auto& entry) {
    archive.Int(entry.fCategory);
    archive.Double(entry.fCount);
  });
  archive.Check(fs_internal::AscendingKeys(self.fEntries, [](const Entry& e) { return e.fCategory; }));
  self.fSlots.clear();
  self.fUsed.clear();
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapICnt)
