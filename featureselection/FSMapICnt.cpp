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

// Fibonacci hashing: consecutive codes spread over the table. The slot comes from the middle bits
// of the product, the tag from its top seven, with the high bit set so that a tag is never 0.
uint64_t HashOf(int32_t category) { return static_cast<uint64_t>(static_cast<uint32_t>(category)) * 0x9E3779B97F4A7C15ULL; }
std::size_t SlotOfHash(uint64_t hash) { return static_cast<std::size_t>(hash >> 32); }
uint8_t TagOfHash(uint64_t hash) { return static_cast<uint8_t>(0x80 | (hash >> 57)); }

}  // namespace

std::size_t FSMapICnt::FindSlot(int32_t category) const {
  const std::size_t mask = fSlots.size() - 1;
  const uint64_t hash = HashOf(category);
  const uint8_t tag = TagOfHash(hash);
  std::size_t slot = SlotOfHash(hash) & mask;
  // A variable with a new category in most cases would miss the cache on every slot it reads:
  // the tags, an eighth of the table, pass over the empty slots and nearly all others.
  while (fTags[slot] != 0 && (fTags[slot] != tag || CategoryOf(fSlots[slot]) != category)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

void FSMapICnt::RebuildIndex() const {
  std::size_t slots = 16;
  while (slots < fEntries.size() * 2 + 2) slots *= 2;
  fSlots.assign(slots, kEmpty);
  fTags.assign(slots, 0);
  for (std::size_t position = 0; position < fEntries.size(); ++position) {
    const int32_t category = fEntries[position].fCategory;
    const std::size_t slot = FindSlot(category);
    fSlots[slot] = SlotOf(category, position);
    fTags[slot] = TagOfHash(HashOf(category));
  }
}

void FSMapICnt::EnsureSorted() const {
  if (fSorted) return;
  std::sort(fEntries.begin(), fEntries.end(),
            [](const Entry& a, const Entry& b) { return a.fCategory < b.fCategory; });
  fSorted = true;
  fSlots.clear();
  fTags.clear();
}

void FSMapICnt::Add(int32_t category, double weight) {
  if (fSlots.empty() || (fEntries.size() + 1) * 2 > fSlots.size()) RebuildIndex();
  const std::size_t slot = FindSlot(category);
  if (fTags[slot] != 0) {
    fEntries[PositionOf(fSlots[slot])].fCount += weight;
    return;
  }
  if (!fEntries.empty() && fEntries.back().fCategory > category) fSorted = false;
  fSlots[slot] = SlotOf(category, fEntries.size());  // only written: the store does not stall
  fTags[slot] = TagOfHash(HashOf(category));
  fEntries.push_back(Entry{category, weight});
}

double FSMapICnt::CountOf(int32_t category) const {
  if (fEntries.empty()) return 0.0;
  if (fSlots.empty()) RebuildIndex();
  const std::size_t slot = FindSlot(category);
  return fTags[slot] != 0 ? fEntries[PositionOf(fSlots[slot])].fCount : 0.0;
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
  self.fTags.clear();
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapICnt)
