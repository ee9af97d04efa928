/*
 * Runs the rules subcommand. It applies the CSV flags, loads the dataset with the run's threads
 * and a stop check, and notes any rows read as missing on standard error. It then makes sure the
 * JSON file is not one of the inputs and lists the dataset's rules. The listing goes out as text
 * on standard output, and as JSON when a JSON path is given. A bad flag, a failed load or a failed
 * check or write gives kExitUsage; otherwise the listing's validity decides the exit status.
 */
#include "app/RulesCommand.h"

#include <functional>
#include <iostream>

#include "app/OutputFile.h"
#include "app/Runner.h"
#include "app/StopSignal.h"
#include "app/ThreadsOption.h"
#include "host/Executor.h"
#include "host/Printable.h"
#include "host/io/DataPackage.h"
#include "host/io/FileIdentity.h"
#include "host/output/Document.h"
#include "host/output/OutputApi.h"
#include "host/rules/RuleListing.h"

namespace app {

int RunRulesCommand(const RulesRunOptions& options) {
  // RunThreads turns the --threads value into the executor's thread count; 0 stands for the
  // machine's cores.
  host::Executor executor(RunThreads(options.fThreads));
  host::io::LoadOptions loadOptions;
  loadOptions.fpExecutor = &executor;
  loadOptions.fStopRequested = StopRequested;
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
  // Row problems only get a note on standard error here; no report table is built for them.
  if (report.fRowProblems.Count() > 0) {
    std::cerr << "validatedata: note: " << host::Printable(report.RowProblemsNote(options.fDataPath)) << "\n";
  }
  // The listing never replaces a file it read.
  if (options.fJsonPath != "-" && !options.fJsonPath.empty()) {
    // Only a real file path is checked; "-" and an empty path write no file, so they skip this
    // check.
    const host::Status separate = host::io::CheckNotAnInput(options.fJsonPath, "JSON output", (*loaded)->fSourceFiles);
    if (!separate.ok()) {
      std::cerr << "validatedata: " << separate.message() << "\n";
      return kExitUsage;
    }
  }
  const host::rules::RuleListing listing = host::rules::ListRules(**loaded);
  // The listing is the run's one object like any other run's: an invalid rule fails it.
  host::output::JsonOptions json;
  json.fSubcommand = "rules";
  json.fResult = listing.fJson;
  json.fFailed = !listing.fValid;
  // The JSON is rendered from an empty document, so it carries only the listing in json.fResult.
  const host::output::Document no_sections;
  // 1. The listing as text on standard output, unless the JSON goes there; 2. the JSON.
  auto write = [](const std::string& path, const std::string& what, const std::function<void(std::ostream&)>& render) {
    const host::Status written = WriteOutputFile(path, what, render);
    if (!written.ok()) std::cerr << "validatedata: " << written.message() << "\n";
    return written.ok();
  };
  // When the JSON goes to standard output, the text listing is skipped so that standard output
  // holds only the JSON.
  if (options.fJsonPath != "-" &&
      !write("-", "rule listing", [&listing](std::ostream& out) { out << listing.fText; })) {
    return kExitUsage;
  }
  if (!options.fJsonPath.empty() && !write(options.fJsonPath, "JSON output", [&](std::ostream& out) {
        host::output::RenderJson(out, no_sections, json);
      })) {
    return kExitUsage;
  }
  // Reached only when every write succeeded: an invalid rule then gives kExitCommandFailed.
  return listing.fValid ? kExitOk : kExitCommandFailed;
}

}  // namespace app
