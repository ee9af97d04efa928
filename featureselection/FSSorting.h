#pragma once
// Orders of the criteria's sorted lists and the stable merge sort that applies them.
#include <cstddef>
#include <utility>
#include <vector>

#include "featureselection/FSPredSort.h"

namespace fs_internal {

// Whether a ranks strictly before b for the criterion. A missing criterion value always sorts
// last. Pearson and likelihood ratio: value ascending, first tie value descending, second tie
// value ascending. Cramer's V: value descending, first tie value descending. Lambda: value
// descending, first tie value ascending. F and t: value ascending, both tie values descending.
bool Precedes(int criterion, const FSPredSort& a, const FSPredSort& b);

// Stable merge sort: runs of up to 32 elements by insertion, then bottom-up merges.
template <class T, class Less>
void MergeSort(std::vector<T>& items, Less&& less) {
  constexpr std::size_t kRun = 32;
  const std::size_t n = items.size();
  for (std::size_t start = 0; start < n; start += kRun) {
    std::size_t stop = start + kRun < n ? start + kRun : n;
    for (std::size_t i = start + 1; i < stop; ++i) {
      T item = std::move(items[i]);
      std::size_t j = i;
      for (; j > start && less(item, items[j - 1]); --j) {
        items[j] = std::move(items[j - 1]);
      }
      items[j] = std::move(item);
    }
  }
  if (n <= kRun) {
    return;
  }
  std::vector<T> buffer(n);
  for (std::size_t width = kRun; width < n; width *= 2) {
    for (std::size_t left = 0; left < n; left += 2 * width) {
      std::size_t middle = left + width < n ? left + width : n;
      std::size_t right = left + 2 * width < n ? left + 2 * width : n;
      std::size_t i = left;
      std::size_t j = middle;
      std::size_t out = left;
      // Taking from the right only when strictly smaller keeps equal items in their order.
      while (i < middle && j < right) {
        buffer[out++] = less(items[j], items[i]) ? std::move(items[j++]) : std::move(items[i++]);
      }
      while (i < middle) {
        buffer[out++] = std::move(items[i++]);
      }
      while (j < right) {
        buffer[out++] = std::move(items[j++]);
      }
    }
    items.swap(buffer);
  }
}

void SortPredictors(int criterion, std::vector<FSPredSort>& records);

}  // namespace fs_internal
