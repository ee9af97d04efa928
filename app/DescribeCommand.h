#pragma once
// `validatedata describe`: the data package that the program infers for a bare CSV file, for a
// user to review and edit instead of writing one by hand.
#include <string>

#include "app/CsvReadFlags.h"

namespace app {

struct DescribeOptions {
  std::string fDataPath;
  std::string fOutDir;  // "" writes the descriptor to standard output
  bool fForce = false;  // --force: replace a package already in fOutDir
  CsvReadFlags fCsv;
  int fThreads = 0;  // --threads; 0: the machine's cores
};

int RunDescribe(const DescribeOptions& options);

}  // namespace app
