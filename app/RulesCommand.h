#pragma once
// `validatedata rules`: lists and checks every rule of a dataset.
#include <string>

#include "app/CsvReadFlags.h"

namespace app {

struct RulesRunOptions {
  std::string fDataPath;
  std::string fJsonPath;  // "-" for standard output
  CsvReadFlags fCsv;
  int fThreads = 0;  // --threads; 0: the machine's cores
};

// 0 when every rule is valid, 1 when any is not, 2 when the data cannot be read.
int RunRulesCommand(const RulesRunOptions& options);

}  // namespace app
