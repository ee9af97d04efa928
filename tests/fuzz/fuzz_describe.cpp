// Fuzz target: the `describe` subcommand over arbitrary bytes as a bare CSV file, its package
// written into a folder (a copy of the data with the fields' names and the descriptor). It must
// end with both files in place, or a message and the folder as it was; and the package written
// must load. Built by tests/fuzz/CMakeLists.txt; run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "app/DescribeCommand.h"
#include "host/io/DataPackage.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool kQuiet = [] {
    // Notes go to standard error: not looked at, and writing them would slow the fuzzer down.
    std::cerr.rdbuf(nullptr);
    return true;
  }();
  (void)kQuiet;
  namespace fs = std::filesystem;
  const fs::path out = fs::path(fuzz::WorkDir()) / "package";
  fs::remove_all(out);
  app::DescribeOptions options;
  options.fDataPath = fuzz::WriteFile("data.csv", std::string_view(reinterpret_cast<const char*>(data), size));
  options.fOutDir = out.string();
  options.fThreads = 1;
  const int status = app::RunDescribe(options);
  const bool described = fs::exists(out / "data.csv") && fs::exists(out / "datapackage.json");
  // Whole or absent: a description written has both files, one refused leaves no folder.
  if (status == 0 ? !described : (status != 2 || fs::exists(out))) std::abort();
  // What describe inferred from the file reads the file: no cell it has declared wrongly.
  if (status == 0 && !host::io::LoadDataPackage((out / "datapackage.json").string()).ok()) std::abort();
  return 0;
}
