// The screening pass's per-value work for scale variables: four accumulators at a time, as the
// pass groups them, each value through the accumulator interface. Values of an ordinary spread
// (50 +- 10) and near-constant ones far from zero (1e9 + a few units), where the moments' rounding
// matters.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "featureselection/FSContAccum.h"

namespace {

constexpr int kPredictors = 4;

std::vector<double> Values(int cases, double center, double spread) {
  std::mt19937_64 random(5);
  std::normal_distribution<double> normal(center, spread);
  std::vector<double> values(static_cast<std::size_t>(cases) * kPredictors);
  for (double& value : values) value = normal(random);
  return values;
}

void AccumulateRows(benchmark::State& state, const std::vector<double>& values) {
  const int cases = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::unique_ptr<IFSPredTargetAccum> accums[kPredictors];
    for (auto& accum : accums) accum = std::make_unique<FSContAccum>();
    const double* record = values.data();
    for (int r = 0; r < cases; ++r, record += kPredictors) {
      for (int m = 0; m < kPredictors; ++m) accums[m]->AddValid(record[m], 1.0, /*countMoments=*/true);
    }
    for (auto& accum : accums) {
      accum->Finalize();
      benchmark::DoNotOptimize(accum->GetScreeningFigures());
    }
  }
  state.SetItemsProcessed(state.iterations() * cases * kPredictors);
}

void BM_ScreenScaleValues(benchmark::State& state) {
  static const std::vector<double> values = Values(1000000, 50.0, 10.0);
  AccumulateRows(state, values);
}
void BM_ScreenNearConstantValues(benchmark::State& state) {
  static const std::vector<double> values = Values(1000000, 1e9, 2.0);
  AccumulateRows(state, values);
}
// 1,000,000 cases of four variables.
BENCHMARK(BM_ScreenScaleValues)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenNearConstantValues)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
