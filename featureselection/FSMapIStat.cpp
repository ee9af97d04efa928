#include "featureselection/FSMapIStat.h"


#include "featureselection/FSArchives.h"
#include "featureselection/FSNumeric.h"
#include "featureselection/FSSortedSearch.h"

void FSMapIStat::Add(int32_t category, double value, double weight) {
  auto it = fEntries.begin() + static_cast<std::ptrdiff_t>(fs_internal::LowerBound(
                                  fEntries, category, [](const Entry& entry) { return entry.fCategory; }));
  if (it == fEntries.end() || it->fCategory != category) {
    it = fEntries.insert(it, Entry{category, 0.0, 0.0, 0.0, 0.0, 0.0});
  }
  fs_internal::AddMoments(value, weight, it->fCount, it->fMean, it->fMeanLow, it->fSecondMoment);
  it->fCount += weight;
}

void FSMapIStat::Finalize() {
  for (Entry& entry : fEntries) {
    entry.fVariance = entry.fCount - 1.0 > 0.0 ? entry.fSecondMoment / (entry.fCount - 1.0) : 0.0;
  }
}

template <class Self, class Archive>
void FSMapIStat::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSMIS", "FSMapIStat");
  fs_internal::TransferEntries(archive, self.fEntries, 5, [&archive](auto& entry) {
    archive.Int(entry.fCategory);
    archive.Double(entry.fCount);
    archive.Double(entry.fMean);
    archive.Double(entry.fSecondMoment);
    archive.Double(entry.fVariance);
  });
  archive.Check(fs_internal::AscendingKeys(self.fEntries, [](const Entry& e) { return e.fCategory; }));
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSMapIStat)
