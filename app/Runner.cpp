#include "app/Runner.h"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>

#include "app/ModuleLoader.h"
#include "app/OutputFile.h"
#include "app/ProgressDisplay.h"
#include "app/RowProblemsTable.h"
#include "app/StopSignal.h"
#include "app/ThreadsOption.h"
#include "host/Executor.h"
#include "host/Printable.h"
#include "host/data/CommonArea.h"
#include "host/data/Dataset.h"
#include "host/io/CsvRowGroups.h"
#include "host/io/DataPackage.h"
#include "host/io/FileIdentity.h"
#include "host/output/DocumentSink.h"
#include "host/output/OutputApi.h"
#include "host/rules/DefaultCheck.h"
#include "host/rules/FieldRuleSelection.h"
#include "host/rules/RuleOutcomes.h"
#include "host/rules/RulesSetAside.h"
#include "host/syntax/CommandHints.h"
#include "host/syntax/CommandText.h"
#include "validatedata/Validate.h"

namespace app {
namespace {

using host::Result;
using host::Status;
using host::io::LoadDataset;
using host::io::LoadOptions;
using host::io::WriteDataPackage;

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &local);
  return text;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return static_cast<bool>(in) || in.eof();
}

struct RenderOptions {
  bool fText = true;
  bool fAscii = false;
  std::string fJsonPath;
  std::string fHtmlPath;
  std::string fSaveDir;
  std::string fSubcommand;  // as host::output::JsonOptions::fSubcommand
  bool fRunFailed = false;  // as host::output::JsonOptions::fFailed
  const host::Dataset* fpDataset = nullptr;
};

// Renders the document in every format asked for; false (with a message) when an output could
// not be written.
bool RenderAll(const RenderOptions& options) {
  bool written = true;
  auto write = [&written](const std::string& path, const std::string& what,
                          const std::function<void(std::ostream&)>& render) {
    const Status status = WriteOutputFile(path, what, render);
    if (!status.ok()) std::cerr << "validatedata: " << status.message() << "\n";
    written = written && status.ok();
  };
  if (options.fText && options.fJsonPath != "-") {
    host::output::TextOptions textOptions;
    textOptions.fAscii = options.fAscii;
    textOptions.fSaveDir = options.fSaveDir;
    write("-", "report", [&textOptions](std::ostream& out) { host::output::RenderText(out, textOptions); });
  }
  if (!options.fJsonPath.empty()) {
    host::output::JsonOptions json;
    json.fSubcommand = options.fSubcommand;
    json.fFailed = options.fRunFailed;
    write(options.fJsonPath, "JSON output", [&json](std::ostream& out) { host::output::RenderJson(out, json); });
  }
  if (!options.fHtmlPath.empty()) {
    host::output::HtmlOptions html;
    html.fSaveDir = options.fSaveDir;
    if (options.fpDataset != nullptr) {
      html.fTitle = options.fpDataset->fTitle;
      html.fDatasetName = options.fpDataset->fName;
      html.fCaseCount = options.fpDataset->CaseCount();
    }
    html.fDate = Today();
    write(options.fHtmlPath, "HTML output", [&html](std::ostream& out) { host::output::RenderHtml(out, html); });
  }
  return written;
}

// No output of the run may replace a file the run reads (the data, its descriptor and schema,
// the syntax file), nor another output of the run.
Status CheckOutputsAreNotInputs(const std::vector<std::pair<std::string, std::string>>& outputs,
                                const std::vector<std::string>& inputs) {
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const auto& [path, what] = outputs[k];
    if (path.empty() || path == "-") continue;
    VD_RETURN_IF_ERROR(host::io::CheckNotAnInput(path, what, inputs));
    for (std::size_t earlier = 0; earlier < k; ++earlier) {
      const auto& [other, other_what] = outputs[earlier];
      if (other.empty() || other == "-" || !host::io::SameOutputFile(path, other)) continue;
      return Status::Invalid(fmt::format(
          "{}: the {} and the {} would be written to one file; give each a file of its own", path, other_what, what));
    }
  }
  return Status::Ok();
}

// For tests of an interrupted save only: with --hold-save-while naming a file, a save
// whose files are written waits, before it renames them into place, until that file is removed
// (at most a minute), and says on standard error when it starts to wait and when it sees a stop
// request. A test sends Ctrl-C at that moment.
void HoldSave(const std::string& hold) {
  std::cerr << "validatedata: holding the save while " << hold << " exists" << std::endl;
  bool stop_seen = false;
  for (int waited = 0; waited < 6000 && ::access(hold.c_str(), F_OK) == 0; ++waited) {
    if (!stop_seen && StopRequested()) {
      stop_seen = true;
      std::cerr << "validatedata: holding the save: stop requested" << std::endl;
    }
    ::usleep(10000);
  }
}

// Tells on standard error, whatever --quiet says, why a command failed: its error messages, with
// its warnings unless `quiet`, or a line of its own when it left none. A command that failed on a
// warning (CROSSVARRULES=0) is told by its warnings, quiet or not: they are why it failed.
void ReportFailedCommand(const std::string& syntaxName, const host::syntax::CommandText& command, bool quiet) {
  using host::output::Severity;
  auto messages = host::output::LastSectionMessages(quiet ? Severity::kError : Severity::kWarning);
  if (messages.empty()) messages = host::output::LastSectionMessages(Severity::kWarning);
  const std::string where = fmt::format("{}:{}", syntaxName, command.fLine);
  if (messages.empty()) std::cerr << fmt::format("validatedata: {}: the command failed\n", where);
  for (auto [level, text] : messages) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::cerr << fmt::format("validatedata: {}: {}: {}\n", where, host::output::LevelName(level),
                             host::Printable(text));
  }
}

// What the load leaves for the report's loading section.
struct LoadFindings {
  host::output::MessagePlace fNotesPlace;
  std::vector<host::output::MessageText> fNotes;
  host::io::RowProblems fRowProblems;
};

// Loads the dataset; tells on standard error, unless `quiet`, how a bare CSV file was read where
// that is not what a user would assume (delimiter, encoding, renamed columns), or which fields of
// a data package were renamed, and which rows were read as missing; returns those notes and rows
// (the reports keep them whatever `quiet` says).
Result<std::unique_ptr<host::Dataset>> LoadData(const std::string& path, const CsvReadFlags& flags, LoadOptions options,
                                                bool quiet, LoadFindings& findings) {
  const Status applied = ApplyCsvReadFlags(flags, options);
  if (!applied.ok()) {
    std::cerr << "validatedata: " << applied.message() << "\n";
    return applied;
  }
  options.fStopRequested = StopRequested;
  host::io::LoadReport report;
  auto loaded = LoadDataset(path, options, &report);
  if (!loaded.ok()) {
    std::cerr << "validatedata: " << loaded.status().message() << "\n";
    return loaded;
  }
  const std::string noted = path == "-" ? std::string("<stdin>") : report.NotesFile(path);
  if (!quiet) {
    for (const std::string& note : report.Notes(noted))
      std::cerr << "validatedata: note: " << host::Printable(note) << "\n";
  }
  // The report names the file as its page header does, without the folder.
  findings.fNotesPlace =
      host::io::LoadReport::NotesPlace(path == "-" ? noted : std::filesystem::path(noted).filename().string());
  findings.fNotes = report.NoteMessages();
  findings.fRowProblems = std::move(report.fRowProblems);
  return loaded;
}

// The loading notes as the first notes of the report, before any command's section, and the
// rows read as missing after them.
void AddLoadNotes(const LoadFindings& findings) {
  for (const host::output::MessageText& note : findings.fNotes)
    host::output::IssueMessage(host::output::Severity::kNote, note, findings.fNotesPlace);
  AddRowProblemsTable(findings.fRowProblems);
}

bool IsValidateCommand(const host::syntax::CommandText& command) {
  return !command.fTokens.empty() && command.fTokens.front().fUpper == "VALIDATEDATA";
}

// The commands of a run: from --syntax or -e, else the default check's, made once the data are
// loaded.
struct Syntax {
  std::string fName = "<command line>";
  std::vector<host::syntax::CommandText> fCommands;
  bool fDefaultCheck = false;
};

void ClearProgress(TerminalProgress* progress) {
  if (progress != nullptr) progress->Display().Clear();
}

// Reads and splits the command text; kExitOk, or the exit status when there is nothing to run.
int ReadSyntax(const RunOptions& options, Syntax& syntax) {
  std::string text = options.fSyntaxText;
  if (!options.fSyntaxPath.empty()) {
    syntax.fName = options.fSyntaxPath;
    if (!ReadWholeFile(options.fSyntaxPath, text)) {
      std::cerr << fmt::format("validatedata: cannot read the syntax file {}\n", options.fSyntaxPath);
      return kExitUsage;
    }
  }
  syntax.fDefaultCheck = options.fSyntaxPath.empty() && options.fSyntaxText.empty();
  if (syntax.fDefaultCheck) return kExitOk;
  host::syntax::SyntaxError error;
  if (!host::syntax::SplitCommands(text, syntax.fName, syntax.fCommands, error)) {
    std::cerr << "validatedata: " << host::Printable(error.fMessage) << "\n";
    return kExitUsage;
  }
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    std::cerr << (options.fSyntaxPath.empty()
                      ? std::string("validatedata: the command text (-e) is empty\n")
                      : fmt::format("validatedata: {}: the syntax file is empty\n", syntax.fName));
    return kExitUsage;
  }
  if (syntax.fCommands.empty()) {
    std::cerr << fmt::format("validatedata: {} holds no command\n", syntax.fName);
    return kExitUsage;
  }
  return kExitOk;
}

// Loads the data, makes the default check's command when no syntax was given, and makes sure that
// no output of the run would replace one of its inputs; null when the run cannot go on.
std::unique_ptr<host::Dataset> LoadForRun(const RunOptions& options, host::Executor& executor,
                                          TerminalProgress* progress, Syntax& syntax, LoadFindings& loadFindings) {
  LoadOptions loadOptions;
  loadOptions.fpExecutor = &executor;
  loadOptions.fSplitBy = options.fSplitBy;
  loadOptions.fWeightBy = options.fWeightBy;
  // Into memory, as row groups, or a row group at a time from the file (with --stream, or when
  // the data would not fit).
  loadOptions.fStorage = options.fStream ? host::io::Storage::kStreamed : options.fStorage;
  if (options.fRowGroupCases > 0) loadOptions.fRowGroupCases = options.fRowGroupCases;
  loadOptions.fPartBytes = options.fPartBytes;
  if (progress != nullptr) progress->Display().StartLoading(options.fDataPath);
  auto loaded = LoadData(options.fDataPath, options.fCsv, loadOptions, options.fQuiet, loadFindings);
  ClearProgress(progress);
  if (!loaded.ok()) return nullptr;
  std::unique_ptr<host::Dataset> dataset = std::move(loaded).value();
  if (dataset->IsStreamed() && loadOptions.fStorage == host::io::Storage::kAuto && !options.fQuiet) {
    std::cerr << "validatedata: note: the data would not fit in the memory available: they are read a row group "
                 "at a time, once per pass\n";
  }
  if (syntax.fDefaultCheck) {
    syntax.fName = "<default check>";
    host::syntax::SyntaxError error;
    if (!host::syntax::SplitCommands(host::rules::DefaultCommand(*dataset), syntax.fName, syntax.fCommands, error)) {
      std::cerr << "validatedata: " << error.fMessage << "\n";
      return nullptr;
    }
  }
  std::vector<std::pair<std::string, std::string>> outputs = {{options.fJsonPath, "JSON output"},
                                                              {options.fHtmlPath, "HTML output"}};
  if (!options.fSaveDir.empty()) {
    for (const std::string& path : host::io::SavedFilePaths(*dataset, options.fSaveDir)) {
      outputs.emplace_back(path, "saved data package");
    }
  }
  std::vector<std::string> inputs = dataset->fSourceFiles;
  if (!options.fSyntaxPath.empty()) inputs.push_back(options.fSyntaxPath);
  const Status separate = CheckOutputsAreNotInputs(outputs, inputs);
  if (!separate.ok()) {
    std::cerr << "validatedata: " << separate.message() << "\n";
    return nullptr;
  }
  return dataset;
}

// Runs the commands one after another on the active dataset, each in a section of its own;
// true when one of them failed.
bool RunCommands(const RunOptions& options, const Syntax& syntax, host::Dataset& dataset, ModuleLoader& module,
                 host::Executor& executor, TerminalProgress* progress) {
  host::rules::RuleOutcomes ruleOutcomes({/*fRecomputeStored=*/options.fEvaluateRules, /*fpExecutor=*/&executor});
  bool commandFailed = false;
  const std::size_t count = syntax.fCommands.size();
  for (std::size_t number = 0; number < count; ++number) {
    const host::syntax::CommandText& command = syntax.fCommands[number];
    if (StopRequested()) break;
    host::output::BeginCommand(command.fText);
    // A command that cannot run fails in its own section, so that the reports say why it has no
    // output, and on standard error, which shows every error whatever --quiet says (a report
    // redirected to a file would hide it).
    auto fail_command = [&](int line, int column, const host::output::MessageText& problem) {
      ClearProgress(progress);
      std::cerr << fmt::format("validatedata: {}:{}:{}: {}\n", syntax.fName, line, column,
                               host::output::RenderMessage(problem));
      host::output::MessagePlace place;
      place.fLine = line;
      place.fColumn = column;
      host::output::IssueMessage(host::output::Severity::kError, problem, place);
      host::output::SetCommandFailed(true);
      commandFailed = true;
    };
    if (!IsValidateCommand(command)) {
      const Token* first = command.fTokens.empty() ? nullptr : &command.fTokens.front();
      fail_command(first ? first->fLine : command.fLine, first ? first->fColumn : 1,
                   {"unknown command '^1'; this program runs VALIDATEDATA...",
                    {host::Printable(first ? first->fText : std::string())}});
      continue;
    }
    if (auto run_on = host::syntax::FindRunOnCommand(command, "VALIDATEDATA")) {
      fail_command(run_on->fLine, run_on->fColumn, run_on->fMessage);
      continue;
    }
    if (progress != nullptr) {
      progress->Display().StartCommand(static_cast<int>(number) + 1, static_cast<int>(count), dataset.CaseCount(),
                                       !dataset.fSplitVars.empty());
    }
    // The command as the procedure reads it: with the constraint rules of the fields it analyses.
    host::syntax::CommandText effective = command;
    const std::vector<host::Dataset::FieldRule> fieldRules = host::rules::AddFieldRules(effective, dataset);
    host::syntax::SetCurrentCommand(effective, syntax.fName);
    if (syntax.fDefaultCheck) host::rules::NoteDefaultCheck(dataset, number);
    host::rules::NoteFieldRules(fieldRules);
    // Outcome variables the rules name, before the command reads them. Without the memory for
    // them the command fails as it would without memory of its own, and so would every later one.
    try {
      ruleOutcomes.PrepareAndReport(dataset);
    } catch (const std::bad_alloc&) {
      fail_command(command.fLine, 1, {"not enough memory to evaluate the rules; the command did not run...", {}});
      break;
    }
    // The command's section, its summary and the exit status all follow what VALIDATE returns;
    // a stopped command did not finish either. The default check is no command the user wrote,
    // so an invalid rule does not fail it: the rule is reported and left out.
    int32_t result = kValidateOk;
    {
      std::optional<host::rules::RulesSetAside> setAside;
      if (syntax.fDefaultCheck) setAside.emplace(dataset);
      result = module.Validate()(0);
    }
    host::rules::RuleOutcomes::ReportUntold(dataset);
    host::output::SetCommandFailed(result != kValidateOk);
    if (result == kValidateFailed) {
      ClearProgress(progress);
      ReportFailedCommand(syntax.fName, command, options.fQuiet);
      commandFailed = true;
    }
  }
  return commandFailed;
}

// Saves the dataset unless the run was stopped or a command failed, then renders the reports, so
// that they say whether the dataset was saved: a save that fails or is stopped fails the run in
// the JSON as in the exit status. Returns the run's exit status.
int WriteOutputs(const RunOptions& options, host::Dataset& dataset, bool stopped, bool commandFailed) {
  // 1. The save. A dataset that a failed command may have left half done is not worth keeping.
  const bool stoppedBefore = stopped;
  int status = stopped || commandFailed ? kExitCommandFailed : kExitOk;
  bool saved = false;
  if (!options.fSaveDir.empty() && status == kExitOk) {
    host::io::SaveOptions save;
    save.fStopRequested = StopRequested;
    if (!options.fHoldSaveWhile.empty()) save.fBeforeCommit = [&options] { HoldSave(options.fHoldSaveWhile); };
    const Status written = WriteDataPackage(dataset, options.fSaveDir, save);
    saved = written.ok();
    if (!saved) {
      const bool stop = written.code() == host::StatusCode::kStopped;
      stopped = stopped || stop;
      status = stop ? kExitCommandFailed : kExitUsage;
      host::output::IssueMessage(host::output::Severity::kError,
                                 {"the dataset was not saved: ^1...", {written.message()}});
      std::cerr << "validatedata: "
                << (stop ? "stopped; no dataset was saved (" + written.message() + ")" : written.message()) << "\n";
    }
  }

  // 2. The reports. Their saved variables name the folder only when the dataset is in it.
  RenderOptions render;
  render.fText = !options.fQuiet;
  render.fAscii = options.fAscii;
  render.fJsonPath = options.fJsonPath;
  render.fHtmlPath = options.fHtmlPath;
  render.fSaveDir = saved ? options.fSaveDir : std::string();
  render.fRunFailed = stopped || (status != kExitOk && !commandFailed);
  render.fpDataset = &dataset;
  if (!RenderAll(render)) return kExitUsage;

  // 3. The exit status.
  if (status != kExitOk) {
    if (stoppedBefore) {
      std::cerr << "validatedata: stopped; the output covers the split groups finished before the stop"
                << (options.fSaveDir.empty() ? "" : ", and no dataset was saved") << "\n";
    } else if (commandFailed && !options.fSaveDir.empty()) {
      std::cerr << "validatedata: a command failed, so no dataset was saved\n";
    }
    return status;
  }
  if (options.fFailOnFindings && host::output::HasFindings()) return kExitFindings;
  return kExitOk;
}

}  // namespace

int RunValidation(const RunOptions& options) {
  // 1. The commands.
  Syntax syntax;
  if (const int status = ReadSyntax(options, syntax); status != kExitOk) return status;

  // 2. The data (shown progress until the first output is written), read by the run's threads,
  //    which outlive the dataset: a streamed one reads ahead on them.
  host::Executor executor(RunThreads(options.fThreads));
  std::unique_ptr<TerminalProgress> progress = TerminalProgress::Open(options.fQuiet);
  LoadFindings loadFindings;
  std::unique_ptr<host::Dataset> dataset = LoadForRun(options, executor, progress.get(), syntax, loadFindings);
  if (!dataset) return kExitUsage;
  ModuleLoader module;
  if (const Status loaded = module.Load(); !loaded.ok()) {
    std::cerr << "validatedata: " << loaded.message() << "\n";
    return kExitUsage;
  }

  // 3. The commands on the active dataset.
  host::SetActiveDataset(dataset.get());
  host::SetActiveExecutor(&executor);
  CmnGlobal& common = *pvGetCmnGlobal();
  common.fWeightVar = dataset->fWeightVar >= 0 ? dataset->fWeightVar + 1 : 0;
  host::output::ResetDocument();
  AddLoadNotes(loadFindings);
  const bool commandFailed = RunCommands(options, syntax, *dataset, module, executor, progress.get());
  host::SetActiveExecutor(nullptr);
  host::SetActiveDataset(nullptr);
  const bool stopped = StopRequested();
  progress.reset();  // before the text output, which may go to the same terminal

  // 4. The outputs. A streamed dataset whose file could not be read again mid-run has none
  //    worth trusting.
  if (!dataset->ReadError().empty()) {
    std::cerr << "validatedata: " << host::Printable(dataset->ReadError()) << "; nothing was written\n";
    return kExitUsage;
  }
  return WriteOutputs(options, *dataset, stopped, commandFailed);
}

int RunRankCommand(const RankRunOptions& options) {
  host::Executor executor(RunThreads(options.fThreads));
  std::unique_ptr<TerminalProgress> progress = TerminalProgress::Open(/*quiet=*/false);
  if (progress) progress->Display().StartLoading(options.fDataPath);
  LoadFindings loadFindings;
  LoadOptions loadOptions;
  loadOptions.fpExecutor = &executor;
  auto loaded = LoadData(options.fDataPath, options.fCsv, loadOptions, /*quiet=*/false, loadFindings);
  if (progress) progress->Display().Clear();
  if (!loaded.ok()) return kExitUsage;
  std::unique_ptr<host::Dataset> dataset = std::move(loaded).value();
  const Status separate = CheckOutputsAreNotInputs({{options.fRank.fXmlPath, "XML document"},
                                                    {options.fJsonPath, "JSON output"},
                                                    {options.fHtmlPath, "HTML output"}},
                                                   dataset->fSourceFiles);
  if (!separate.ok()) {
    std::cerr << "validatedata rank: " << separate.message() << "\n";
    return kExitUsage;
  }
  host::SetActiveDataset(dataset.get());
  host::SetActiveExecutor(&executor);
  host::output::ResetDocument();
  AddLoadNotes(loadFindings);
  RankOptions rank = options.fRank;
  if (progress) {
    progress->Display().StartCommand(1, 1, dataset->CaseCount(), /*splitFile=*/false);
    rank.fClearProgress = [&progress] { progress->Display().Clear(); };
  }
  const int status = RunRank(rank);
  host::SetActiveExecutor(nullptr);
  host::SetActiveDataset(nullptr);
  progress.reset();  // before the text output, which may go to the same terminal

  RenderOptions render;
  render.fAscii = options.fAscii;
  render.fJsonPath = options.fJsonPath;
  render.fHtmlPath = options.fHtmlPath;
  render.fSubcommand = "rank";
  render.fRunFailed = status != kExitOk;
  render.fpDataset = dataset.get();
  if (!RenderAll(render)) return kExitUsage;
  return status;
}

}  // namespace app
