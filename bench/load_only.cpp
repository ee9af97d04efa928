// Loads a dataset and nothing else, as the program's run does (its heap set up the same way, a
// large file held as row groups): the load-only figure of bench/run_peers.sh.
// Usage: load_only PATH [--split-by NAME] [--storage whole|row-groups|stream]
// Prints cases, variables, seconds, cases per second and the peak resident set size.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/MemorySetup.h"
#include "host/Executor.h"
#include "host/io/CsvRowGroups.h"
#include "host/io/DataPackage.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: load_only PATH [--split-by NAME] [--storage whole|row-groups|stream]\n");
    return 2;
  }
  app::SetUpMemory();
  host::Executor executor(host::Executor::DefaultThreads());  // as a run without --threads
  host::io::LoadOptions options;
  options.fpExecutor = &executor;
  options.fStorage = host::io::Storage::kAuto;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--split-by") options.fSplitBy.push_back(value);
    if (option == "--storage") {
      options.fStorage = value == "whole"        ? host::io::Storage::kWhole
                         : value == "row-groups" ? host::io::Storage::kRowGroups
                                                 : host::io::Storage::kStreamed;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  auto loaded = host::io::LoadDataset(argv[1], options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!loaded.ok()) {
    std::fprintf(stderr, "load_only: %s\n", loaded.status().message().c_str());
    return 2;
  }
  const host::Dataset& data = **loaded;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("cases %d  variables %d  %.3f s  %.0f cases/s  peak RSS %.1f MiB\n", data.CaseCount(), data.ColumnCount(),
              seconds, data.CaseCount() / seconds, usage.ru_maxrss / 1024.0);
  return 0;
}
