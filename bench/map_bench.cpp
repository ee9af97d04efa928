// The identifier map in the duplicate-identifier check: a first pass looks every case's key up
// and inserts the new ones, a second pass looks them up again in the same order. Keys are an
// identifier and a split-group number, as the check builds them; about 1 % of the cases repeat
// an earlier identifier, and the cases come in random order of identifier.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "host/Executor.h"
#include "host/data/ObsVecMap.h"

namespace {

std::vector<double> MakeKeys(int cases) {
  std::mt19937_64 random(7);
  std::vector<double> ids;
  ids.reserve(static_cast<std::size_t>(cases));
  double next = 100000;
  while (ids.size() < static_cast<std::size_t>(cases)) {
    next += 1 + static_cast<double>(random() % 3);
    ids.push_back(next);
    if (random() % 100 == 0) ids.push_back(next);
  }
  ids.resize(static_cast<std::size_t>(cases));
  std::shuffle(ids.begin(), ids.end(), random);
  std::vector<double> keys;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    keys.push_back(ids[i]);
    keys.push_back(static_cast<double>(1 + i * 4 / ids.size()));  // four split groups
  }
  return keys;
}

void FirstPass(ObsVecMap& map, const std::vector<double>& keys) {
  for (std::size_t k = 0; k < keys.size(); k += 2) {
    if (double* payload = map.Contains(&keys[k])) {
      payload[0] += 1;
    } else {
      map.Insert(&keys[k])[1] = static_cast<double>(k);
    }
  }
}

void BM_FirstPass(benchmark::State& state) {
  const std::vector<double> keys = MakeKeys(static_cast<int>(state.range(0)));
  host::Executor executor(static_cast<int>(state.range(2)));
  host::SetActiveExecutor(&executor);
  for (auto _ : state) {
    ObsVecMap map({0, 0}, 3, state.range(1) != 0 ? state.range(0) : 0);
    FirstPass(map, keys);
    benchmark::DoNotOptimize(map.Size());
  }
  host::SetActiveExecutor(nullptr);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Second argument 1: the map is told how many keys to expect; third: the threads of the run, 2
// letting a worker fault in the memory of a map sized ahead while the keys go in.
BENCHMARK(BM_FirstPass)
    ->Args({1000000, 0, 1})
    ->Args({1000000, 1, 1})
    ->Args({1000000, 1, 2})
    ->Unit(benchmark::kMillisecond);

void BM_SecondPass(benchmark::State& state) {
  const std::vector<double> keys = MakeKeys(static_cast<int>(state.range(0)));
  ObsVecMap map({0, 0}, 3);
  FirstPass(map, keys);
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t k = 0; k < keys.size(); k += 2) sum += map.Contains(&keys[k])[0];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SecondPass)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
