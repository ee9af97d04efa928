// Loading speed: a CSV shaped like the peers' benchmark file (26 columns: an identifier, a split
// variable, 10 categorical and 10 continuous variables with empty cells, 3 rule outcomes, one
// string), read as a bare CSV and as a data package. Reports cases per second.
//
// The tokenizer benchmarks say why the program has its own CSV tokenizer: libcsv alone, with
// callbacks that only count, takes longer than our tokenizer and about as long as a whole load.
#include <benchmark/benchmark.h>
#include <csv.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/io/CsvReader.h"
#include "host/io/DataPackage.h"

namespace {

namespace fs = std::filesystem;

// Writes the data once per row count, in a directory removed at exit.
class BenchData {
 public:
  explicit BenchData(int rows) {
    std::string pattern = (fs::temp_directory_path() / "vdbench-XXXXXX").string();
    fDir = ::mkdtemp(pattern.data());
    std::ofstream out(fDir / "data.csv");
    out << "id,region";
    for (int i = 1; i <= 10; ++i) out << ",c" << i;
    for (int i = 1; i <= 10; ++i) out << ",x" << i;
    out << ",r1,r2,r3,s1\n";
    std::mt19937_64 random(20240917);
    std::normal_distribution<double> normal(50, 10);
    const char* words[] = {"alpha", "beta", "oak", "north", "n/a", ""};
    char number[32];
    for (int row = 0; row < rows; ++row) {
      out << 100000 + row << ',' << 1 + row * 4 / rows;
      for (int i = 1; i <= 10; ++i) {
        out << ',';
        if (random() % 50 != 0) out << 1 + random() % (2 + i);
      }
      for (int i = 1; i <= 10; ++i) {
        out << ',';
        if (random() % 100 != 0) {
          std::snprintf(number, sizeof number, "%.6f", normal(random) * i);
          out << number;
        }
      }
      for (int i = 0; i < 3; ++i) out << ',' << (random() % 50 == 0 ? 1 : 0);
      out << ',' << words[random() % 6] << '\n';
    }
    std::ofstream(fDir / "datapackage.json") << R"({"resources": [{"name": "d", "path": "data.csv",
      "splitBy": ["region"], "schema": {"fields": [{"name": "id", "type": "integer"},
      {"name": "region", "type": "integer"},
      {"name": "c1", "type": "integer"}, {"name": "c2", "type": "integer"}, {"name": "c3", "type": "integer"},
      {"name": "c4", "type": "integer"}, {"name": "c5", "type": "integer"}, {"name": "c6", "type": "integer"},
      {"name": "c7", "type": "integer"}, {"name": "c8", "type": "integer"}, {"name": "c9", "type": "integer"},
      {"name": "c10", "type": "integer"},
      {"name": "x1", "type": "number"}, {"name": "x2", "type": "number"}, {"name": "x3", "type": "number"},
      {"name": "x4", "type": "number"}, {"name": "x5", "type": "number"}, {"name": "x6", "type": "number"},
      {"name": "x7", "type": "number"}, {"name": "x8", "type": "number"}, {"name": "x9", "type": "number"},
      {"name": "x10", "type": "number"},
      {"name": "r1", "type": "integer"}, {"name": "r2", "type": "integer"}, {"name": "r3", "type": "integer"},
      {"name": "s1", "type": "string"}]}}]})";
  }
  ~BenchData() {
    std::error_code ignored;
    fs::remove_all(fDir, ignored);
  }
  std::string Csv() const { return (fDir / "data.csv").string(); }
  std::string Package() const { return (fDir / "datapackage.json").string(); }

 private:
  fs::path fDir;
};

const BenchData& Data(int rows) {
  static BenchData data(rows);  // one row count per run of this program
  return data;
}

void Load(benchmark::State& state, bool package) {
  const BenchData& data = Data(static_cast<int>(state.range(0)));
  const std::string path = package ? data.Package() : data.Csv();
  host::Executor executor(host::Executor::DefaultThreads());  // as a run without --threads
  host::io::LoadOptions options;
  options.fpExecutor = &executor;
  for (auto _ : state) {
    auto loaded = host::io::LoadDataset(path, options);
    if (!loaded.ok()) {
      state.SkipWithError(loaded.status().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(loaded);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel("items = cases");
}

void BM_LoadBareCsv(benchmark::State& state) { Load(state, false); }
void BM_LoadDataPackage(benchmark::State& state) { Load(state, true); }

// Tokenizing only: every field is seen, nothing converted.
void BM_TokenizeCsvReader(benchmark::State& state) {
  const BenchData& data = Data(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    host::io::CsvReader reader(data.Csv());
    if (!reader.Open().ok()) {
      state.SkipWithError("cannot open");
      return;
    }
    std::size_t bytes = 0;
    while (reader.Next()) {
      for (int i = 0; i < reader.FieldCount(); ++i) bytes += reader.Field(i).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TokenizeLibcsv(benchmark::State& state) {
  const BenchData& data = Data(static_cast<int>(state.range(0)));
  std::vector<char> buffer(std::size_t{1} << 20);
  for (auto _ : state) {
    csv_parser parser;
    csv_init(&parser, CSV_STRICT_FINI);
    csv_set_space_func(&parser, [](unsigned char) { return 0; });  // blanks belong to fields
    const int fd = ::open(data.Csv().c_str(), O_RDONLY);
    std::size_t bytes = 0;
    auto on_field = [](void*, std::size_t size, void* user) { *static_cast<std::size_t*>(user) += size; };
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
      csv_parse(&parser, buffer.data(), static_cast<std::size_t>(n), on_field, nullptr, &bytes);
    }
    csv_fini(&parser, on_field, nullptr, &bytes);
    csv_free(&parser);
    ::close(fd);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_TokenizeCsvReader)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeLibcsv)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBareCsv)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDataPackage)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
