#pragma once
// The position of the first entry whose key is not below the wanted one, in a vector sorted by
// key. The halving step selects with a conditional move rather than a branch: with categories in
// random order a branch is mispredicted about every other step, and this search runs once per
// categorical value of the data pass.
#include <cstddef>
#include <vector>

namespace fs_internal {

template <class Entry, class Allocator, class Key, class KeyOf>
std::size_t LowerBound(const std::vector<Entry, Allocator>& entries, const Key& wanted, KeyOf&& keyOf) {
  std::size_t size = entries.size();
  if (size == 0) {
    return 0;
  }
  const Entry* base = entries.data();
  while (size > 1) {
    std::size_t half = size / 2;
    base = keyOf(base[half]) < wanted ? base + half : base;
    size -= half;
  }
  return static_cast<std::size_t>(base - entries.data()) + (keyOf(*base) < wanted ? 1 : 0);
}

}  // namespace fs_internal
