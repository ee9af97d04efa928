#pragma once
// Category -> running statistics (weighted count, mean, second moment, variance) of a variable,
// handed out in ascending order of category.
#include <cstdint>

#include "featureselection/FSHashedEntries.h"

class FSMapIStat {
 public:
  struct Entry {
    int32_t fCategory;
    double fCount;
    double fMean;
    double fSecondMoment;
    double fVariance;
    double fMeanLow;  // rounding carried by the mean; not saved
  };

  // Adds a weighted value to the category's statistics (weighted one-pass update).
  void Add(int32_t category, double value, double weight);
  // Variance = second moment / (count - 1) when count - 1 > 0, else 0.
  void Finalize();
  int32_t Size() const { return static_cast<int32_t>(fEntries.Size()); }
  const Entry& At(int32_t position) const { return fEntries.Sorted()[static_cast<std::size_t>(position)]; }
  const fs_internal::LineVector<Entry>& Entries() const { return fEntries.Sorted(); }
  void Clear() { fEntries.Clear(); }

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);

 private:
  struct KeyOf {
    uint64_t operator()(const Entry& entry) const { return fs_internal::OrderedKey(entry.fCategory); }
  };
  fs_internal::HashedEntries<Entry, KeyOf> fEntries;
};
