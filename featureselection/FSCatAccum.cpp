/*
 * Accumulates the screening counts of one categorical predictor and runs its deletion tests.
 * AddMissing and AddValid update weighted totals, a category map and a constancy flag for each
 * case, and Merge folds in a later part of the data. RunTests applies the missing-share,
 * single-category and category-count tests in order, and GetScreeningFigures gives the quotients
 * they compare. Transfer both saves and restores, so fields move in one fixed order.
 */
#include "featureselection/FSCatAccum.h"

#include "featureselection/FSArchives.h"
#include "featureselection/FSDeletionTests.h"
#include "featureselection/FSNumeric.h"
#include "featureselection/FSSettings.h"

// A missing case adds to both weights, so 2 missing of 10 processed gives a missing share of 0.2.
void FSCatAccum::AddMissing(double weight) {
  if (!fs_internal::Counts(weight)) {
    return;
  }
  fWeightedProcessed += weight;
  fWeightedMissing += weight;
}

void FSCatAccum::NoteCategory(int32_t category) {
  // A first category of -1 marks that no valid case has been seen yet. Later categories keep the
  // flag only while they equal the first, so 2, 2, 3 leaves it false.
  if (fIsConstant) {
    if (fFirstCategory != -1) {
      fIsConstant = category == fFirstCategory;
    } else {
      fFirstCategory = category;
    }
  }
}

void FSCatAccum::AddValid(double value, double weight, bool countCategories) {
  if (!fs_internal::Counts(weight)) {
    return;
  }
  int32_t category = fs_internal::CategoryOf(value);
  NoteCategory(category);
  // Constancy and the totals grow even when countCategories is false; only the category map is
  // skipped.
  if (countCategories) {
    fCategoryCounts.Add(category, weight);
  }
  ++fUnweightedValid;
  fWeightedProcessed += weight;
}

void FSCatAccum::Merge(const FSCatAccum& other) {
  // 1. Constancy: the first value is this part's if it has one; both parts must hold only it.
  if (other.fFirstCategory != -1) {
    if (fFirstCategory == -1) {
      fFirstCategory = other.fFirstCategory;
      fIsConstant = other.fIsConstant;
    } else {
      fIsConstant = fIsConstant && other.fIsConstant && other.fFirstCategory == fFirstCategory;
    }
  }
  // 2. What the parts counted, before the counts below change the valid weight.
  fCategoryCounts.Merge(other.fCategoryCounts);
  fUnweightedValid += other.fUnweightedValid;
  // 3. The weights.
  fWeightedProcessed += other.fWeightedProcessed;
  fWeightedMissing += other.fWeightedMissing;
}

int32_t FSCatAccum::RunTests(const FSSettings& settings, std::vector<int32_t>* reasons) const {
  fs_internal::ReasonCollector found(reasons);
  // When Fire returns true, the remaining tests are skipped.
  if (fs_internal::TooManyMissing(settings, fWeightedProcessed, fWeightedMissing) && found.Fire(3)) {
    return found.Result();
  }
  double maxSingle = settings.GetMaxSingleCategoryFraction();
  // A limit of 1.0 or more turns test 4 off. Weighted counts {1:6, 2:2, 3:2} give 6 / 10 = 0.6,
  // which fires at a limit of 0.5.
  if (settings.GetDeleteManySingleCategory() && maxSingle < 1.0 && fCategoryCounts.Size() > 0 &&
      fCategoryCounts.Max() / fCategoryCounts.Sum() > maxSingle && found.Fire(4)) {
    return found.Result();
  }
  double maxCategories = settings.GetMaxCategoriesFraction();
  // 8 categories among 10 valid cases give 0.8. fUnweightedValid is not in the record, so after a
  // restore into a fresh accumulator it is 0 and the guard skips test 5.
  if (settings.GetDeleteManyCategories() && maxCategories < 1.0 && fUnweightedValid >= 1 &&
      static_cast<double>(fCategoryCounts.Size()) / fUnweightedValid > maxCategories) {
    found.Fire(5);
  }
  return found.Result();
}

FSScreeningFigures FSCatAccum::GetScreeningFigures() const {
  // The same quotients the tests compare, so that a figure beyond its threshold is a failed test.
  FSScreeningFigures figures;
  if (fWeightedProcessed > 0.0) {
    figures.fMissingFraction = fWeightedMissing / fWeightedProcessed;
  }
  if (fCategoryCounts.Size() > 0 && fCategoryCounts.Sum() > 0.0) {
    figures.fLargestCategoryFraction = fCategoryCounts.Max() / fCategoryCounts.Sum();
  }
  if (fUnweightedValid >= 1) {
    figures.fCategoriesPerValidCase = static_cast<double>(fCategoryCounts.Size()) / fUnweightedValid;
  }
  return figures;
}

int32_t FSCatAccum::FirstDeletionReason(const FSSettings& settings) const { return RunTests(settings, nullptr); }

int32_t FSCatAccum::CheckForDeletion(const FSSettings& settings, std::vector<int32_t>& reasons) const {
  reasons.clear();
  return RunTests(settings, &reasons);
}

void FSCatAccum::DisplayCounts(std::ostream& out) const {
  out << "Weighted number of records processed = " << fWeightedProcessed << '\n'
      << "Unweighted number of valid records = " << fUnweightedValid << '\n'
      << "Weighted number of missing values = " << fWeightedMissing << '\n'
      << "First category = " << fFirstCategory << '\n'
      << "Predictor is constant = " << (fIsConstant ? "true" : "false") << '\n'
      << "Predictor categories and counts:";
  for (const auto& entry : fCategoryCounts.Entries()) {
    out << ' ' << entry.fCategory << ':' << entry.fCount;
  }
  out << '\n';
}

void FSCatAccum::Display(std::ostream& out) const {
  out << "Start of FSCatAccum display\n";
  DisplayCounts(out);
  out << "End of FSCatAccum display\n";
}

template <class Self, class Archive>
void FSCatAccum::Transfer(Self& self, Archive& archive) {
  archive.Begin("CAPRE", "FSCatAccum");
  TransferHead(self, archive);
  FSMapICnt::Transfer(self.fCategoryCounts, archive);
  archive.End();
}

FS_DEFINE_PERSISTENCE(FSCatAccum)
