#pragma once
// Category -> weighted count, kept in ascending order of category.
#include <cstdint>
#include <vector>

class FSMapICnt {
 public:
  struct Entry {
    int32_t fCategory;
    double fCount;
  };

  // Finds the category by binary search and adds the weight, or inserts it at its place.
  void Add(int32_t category, double weight);
  int32_t Size() const { return static_cast<int32_t>(fEntries.size()); }
  const Entry& At(int32_t position) const { return fEntries[static_cast<std::size_t>(position)]; }
  const std::vector<Entry>& Entries() const { return fEntries; }
  // The count of a category, 0 when absent.
  double CountOf(int32_t category) const;
  double Sum() const;
  double Max() const;
  void Clear() { fEntries.clear(); }

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);

 private:
  std::vector<Entry> fEntries;
};
