// Fuzz target: the `rules` subcommand over arbitrary bytes as a datapackage.json beside a small
// fixed data file, so that every kind of rule a descriptor can carry (standard rules, their
// references, cross-variable rules, outcome variables) is listed and checked. The command must end
// with a listing or a message, and an exit status it documents. Built by tests/fuzz/CMakeLists.txt;
// run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/RulesCommand.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool kFixtures = [] {
    fuzz::WriteFile("data.csv",
                    "id,age,sex,name,when,age_flag\n1,34,1,ann,2024-01-02,0\n2,,2,bob,,1\n"
                    "3,150,9,\"c,d\",2023-12-31,\n4,-1,1,\xc3\xa9x,1999-01-01,0\n");
    // The listing goes to standard output and the messages to standard error: neither is looked
    // at, and writing them would slow the fuzzer down.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    std::cerr.rdbuf(nullptr);
    return true;
  }();
  (void)kFixtures;
  app::RulesRunOptions options;
  options.fDataPath = fuzz::WriteFile("datapackage.json", std::string_view(reinterpret_cast<const char*>(data), size));
  options.fJsonPath = fuzz::WorkDir() + "/rules.json";
  options.fThreads = 1;
  const int status = app::RunRulesCommand(options);
  if (status < 0 || status > 2) std::abort();
  return 0;
}
