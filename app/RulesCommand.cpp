#include "app/RulesCommand.h"

#include <fmt/format.h>

#include <fstream>
#include <iostream>

#include "app/Runner.h"
#include "app/ThreadsOption.h"
#include "host/Executor.h"
#include "host/Printable.h"
#include "host/io/DataPackage.h"
#include "host/output/Document.h"
#include "host/output/OutputApi.h"
#include "host/rules/RuleListing.h"

namespace app {

int RunRulesCommand(const RulesRunOptions& options) {
  host::Executor executor(RunThreads(options.fThreads));
  host::io::LoadOptions loadOptions;
  loadOptions.fpExecutor = &executor;
  const host::Status applied = ApplyCsvReadFlags(options.fCsv, loadOptions);
  if (!applied.ok()) {
    std::cerr << "validatedata: " << applied.message() << "\n";
    return kExitUsage;
  }
  host::io::LoadReport report;
  auto loaded = host::io::LoadDataset(options.fDataPath, loadOptions, &report);
  if (!loaded.ok()) {
    std::cerr << "validatedata: " << loaded.status().message() << "\n";
    return kExitUsage;
  }
  if (report.fRowProblems.Count() > 0) {
    std::cerr << "validatedata: note: " << host::Printable(report.RowProblemsNote(options.fDataPath)) << "\n";
  }
  const host::rules::RuleListing listing = host::rules::ListRules(**loaded);
  // The listing is the run's one object like any other run's: an invalid rule fails it.
  host::output::JsonOptions json;
  json.fSubcommand = "rules";
  json.fResult = listing.fJson;
  json.fFailed = !listing.fValid;
  const host::output::Document no_sections;
  if (options.fJsonPath == "-") {
    host::output::RenderJson(std::cout, no_sections, json);
  } else {
    std::cout << listing.fText;
    if (!options.fJsonPath.empty()) {
      std::ofstream out(options.fJsonPath, std::ios::binary | std::ios::trunc);
      host::output::RenderJson(out, no_sections, json);
      if (!out) {
        std::cerr << fmt::format("validatedata: cannot write the JSON output to {}\n", options.fJsonPath);
        return kExitUsage;
      }
    }
  }
  return listing.fValid ? kExitOk : kExitCommandFailed;
}

}  // namespace app
