/*
 * Keeps per-category running weighted statistics: Add and Merge update count, mean and second
 * moment, then Finalize derives each variance. Transfer saves count, mean, second moment and
 * variance.
 */
#include "featureselection/FSMapIStat.h"

#include "featureselection/FSArchives.h"
#include "featureselection/FSNumeric.h"

void FSMapIStat::Add(int32_t category, double value, double weight) {
  Entry& entry = fEntries.FindOrAdd(fs_internal::OrderedKey(category),
                                    [category] { return Entry{category, 0.0, 0.0, 0.0, 0.0, 0.0}; });
  // AddMoments must see the count before this weight, so the count is raised only afterwards.
  fs_internal::AddMoments(value, weight, entry.fCount, entry.fMean, entry.fMeanLow, entry.fSecondMoment);
  entry.fCount += weight;
}

void FSMapIStat::Merge(const FSMapIStat& other) {
  for (const Entry& from : other.fEntries.Sorted()) {
    const int32_t category = from.fCategory;
    Entry& entry = fEntries.FindOrAdd(fs_internal::OrderedKey(category),
                                      [category] { return Entry{category, 0.0, 0.0, 0.0, 0.0, 0.0}; });
    // As in Add, MergeMoments receives this entry's count from before the merge; the count is
    // summed after it.
    fs_internal::MergeMoments(entry.fCount, entry.fMean, entry.fMeanLow, entry.fSecondMoment, from.fCount, from.fMean,
                              from.fMeanLow, from.fSecondMoment);
    entry.fCount += from.fCount;
  }
}

void FSMapIStat::Finalize() {
  // Each entry is computed on its own, so order does not matter.
  for (Entry& entry : fEntries.Unordered()) {
    // Count 3 and second moment 4 give variance 2; a count of 1 or less gives 0.
    entry.fVariance = entry.fCount - 1.0 > 0.0 ? entry.fSecondMoment / (entry.fCount - 1.0) : 0.0;
  }
}

template <class Self, class Archive>
void FSMapIStat::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSMIS", "FSMapIStat");
  fs_internal::TransferSortedEntries(archive, self.fEntries, 5, [&archive](auto& entry) {
    archive.Int(entry.fCategory);
    archive.Double(entry.fCount);
    archive.Double(entry.fMean);
    archive.Double(entry.fSecondMoment);
    archive.Double(entry.fVariance);
  });
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapIStat)
