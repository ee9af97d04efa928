#pragma once
// The program's main job: load a dataset, run every command of the syntax on it, render the
// output and, on request, save the dataset with the new variables.
#include <string>
#include <vector>

#include "app/CsvReadFlags.h"
#include "app/RankCommand.h"
#include "host/io/DataPackage.h"

namespace app {

enum ExitCode : int { kExitOk = 0, kExitCommandFailed = 1, kExitUsage = 2, kExitFindings = 3 };

struct RunOptions {
  std::string fDataPath;
  std::string fSyntaxPath;  // a syntax file, or
  std::string fSyntaxText;  // the command text itself (-e)
  std::string fJsonPath;    // "-" for standard output
  std::string fHtmlPath;
  std::string fSaveDir;
  std::vector<std::string> fSplitBy;  // overrides the data package's splitBy
  std::string fWeightBy;              // overrides the data package's weightBy
  CsvReadFlags fCsv;
  bool fAscii = false;
  bool fFailOnFindings = false;
  bool fQuiet = false;
  bool fEvaluateRules = false;  // recompute stored rule outcome variables too
  // Read the data a row group at a time, once per pass, instead of holding it in memory; also
  // chosen when the data would not fit in the memory available.
  bool fStream = false;
  // Where the cases are held (--stream says kStreamed): automatic for users; the others, with
  // the row group and part sizes, let tests take every path through the reading on small files.
  host::io::Storage fStorage = host::io::Storage::kAuto;
  int32_t fRowGroupCases = 0;  // 0: the default size
  int64_t fPartBytes = 0;      // 0: the reader's own size
  int fThreads = 0;            // of the run's executor (--threads); 0: the machine's cores
  std::string fHoldSaveWhile;  // tests: the save waits before it commits while this file exists
};

int RunValidation(const RunOptions& options);

struct RankRunOptions {
  std::string fDataPath;
  std::string fJsonPath;
  std::string fHtmlPath;
  CsvReadFlags fCsv;
  bool fAscii = false;
  int fThreads = 0;  // --threads; 0: the machine's cores
  RankOptions fRank;
};

// `validatedata rank`: loads the data, ranks, renders.
int RunRankCommand(const RankRunOptions& options);

}  // namespace app
