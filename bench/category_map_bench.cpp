// Category counts as the screening pass keeps them: one table per categorical variable, a value
// per case. A variable with a handful of categories finds its category almost every time; one
// with a category per case (an identifier-like code) adds a new one almost every time.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "featureselection/FSMapICnt.h"

namespace {

std::vector<int32_t> Categories(int cases, int distinct) {
  std::mt19937 random(11);
  std::vector<int32_t> values(static_cast<std::size_t>(cases));
  for (int32_t& value : values) value = static_cast<int32_t>(random() % static_cast<unsigned>(distinct)) * 37 + 1;
  return values;
}

void BM_CountCategories(benchmark::State& state) {
  const std::vector<int32_t> values = Categories(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    FSMapICnt counts;
    for (int32_t value : values) counts.Add(value, 1.0);
    benchmark::DoNotOptimize(counts.Size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 250,000 cases (a split group of the 1M file) with 5 categories, and with about one per case.
BENCHMARK(BM_CountCategories)->Args({250000, 5})->Args({250000, 1000000000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
