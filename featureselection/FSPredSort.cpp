/*
 * Reads or writes one entry in a fixed order, three doubles then the index, through one function
 * for both directions.
 */
#include "featureselection/FSPredSort.h"

#include "featureselection/FSArchives.h"

template <class Self, class Archive>
void FSPredSort::Transfer(Self& self, Archive& archive) {
  archive.Begin("FSPRS", "FSPredSort");
  archive.Double(self.fCriterionValue);
  archive.Double(self.fFirstTieValue);
  archive.Double(self.fSecondTieValue);
  archive.Int(self.fPredictorIndex);
  archive.End();
}

FS_INSTANTIATE_TRANSFER(FSPredSort)
