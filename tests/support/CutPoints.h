#pragma once
// Where to cut n cases into k parts at random, for the tests that merge what parts accumulated.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace test_support {

// 0, then k - 1 cut points drawn uniformly from 0..n, sorted, then n; equal points make empty
// parts, which a partition of a real file can also be.
inline std::vector<std::size_t> CutPoints(std::size_t n, int k, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> at(0, n);
  std::vector<std::size_t> cuts{0};
  for (int i = 1; i < k; ++i) cuts.push_back(at(random));
  std::sort(cuts.begin(), cuts.end());
  cuts.push_back(n);
  return cuts;
}

}  // namespace test_support
