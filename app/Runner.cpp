#include "app/Runner.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/ModuleLoader.h"
#include "app/ProgressDisplay.h"
#include "app/StopSignal.h"
#include "host/data/CommonArea.h"
#include "host/data/Dataset.h"
#include "host/io/DataPackage.h"
#include "host/output/BpError.h"
#include "host/output/OutputApi.h"
#include "host/rules/DefaultCheck.h"
#include "host/rules/RuleOutcomes.h"
#include "host/syntax/CommandHints.h"
#include "host/syntax/CommandText.h"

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

// Writes to a file, or to standard output for "-".
bool WriteOutput(const std::string& path, const std::string& what, const std::function<void(std::ostream&)>& render) {
  if (path == "-") {
    render(std::cout);
    return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cerr << fmt::format("validatedata: cannot write the {} output to {}\n", what, path);
    return false;
  }
  render(out);
  return static_cast<bool>(out);
}

struct RenderOptions {
  bool fText = true;
  bool fAscii = false;
  std::string fJsonPath;
  std::string fHtmlPath;
  std::string fSaveDir;
  const host::Dataset* fpDataset = nullptr;
};

// Renders the document in every format asked for; false when an output file could not be written.
bool RenderAll(const RenderOptions& options) {
  if (options.fText && options.fJsonPath != "-") {
    host::output::TextOptions textOptions;
    textOptions.fAscii = options.fAscii;
    textOptions.fSaveDir = options.fSaveDir;
    host::output::RenderText(std::cout, textOptions);
  }
  bool written = true;
  if (!options.fJsonPath.empty()) {
    written &= WriteOutput(options.fJsonPath, "JSON", [](std::ostream& out) { host::output::RenderJson(out); });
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
    written &= WriteOutput(options.fHtmlPath, "HTML", [&html](std::ostream& out) { host::output::RenderHtml(out, html); });
  }
  return written;
}

// Loads the dataset; tells on standard error how a bare CSV file was read where that is not
// what a user would assume (delimiter, encoding, renamed columns), and returns those notes.
Result<std::unique_ptr<host::Dataset>> LoadData(const std::string& path, const CsvReadFlags& flags,
                                                LoadOptions options, std::vector<std::string>& notes) {
  const Status applied = ApplyCsvReadFlags(flags, options);
  if (!applied.ok()) {
    std::cerr << "validatedata: " << applied.message() << "\n";
    return applied;
  }
  host::io::LoadReport report;
  auto loaded = LoadDataset(path, options, &report);
  if (!loaded.ok()) {
    std::cerr << "validatedata: " << loaded.status().message() << "\n";
    return loaded;
  }
  for (const std::string& note : report.Notes(path)) std::cerr << "validatedata: note: " << note << "\n";
  // The report names the file as its page header does, without the folder.
  notes = report.Notes(std::filesystem::path(path).filename().string());
  return loaded;
}

// The loading notes as the first notes of the report, before any command's section.
void AddLoadNotes(const std::vector<std::string>& notes) {
  for (const std::string& note : notes) BpError(BpString(note, /*localizable=*/false), /*show=*/1, /*level=*/1);
}

bool IsValidateCommand(const host::syntax::CommandText& command) {
  return !command.fTokens.empty() && command.fTokens.front().fUpper == "VALIDATEDATA";
}

}  // namespace

int RunValidation(const RunOptions& options) {
  std::string syntaxText = options.fSyntaxText;
  std::string syntaxName = "<command line>";
  if (!options.fSyntaxPath.empty()) {
    syntaxName = options.fSyntaxPath;
    if (!ReadWholeFile(options.fSyntaxPath, syntaxText)) {
      std::cerr << fmt::format("validatedata: cannot read the syntax file {}\n", options.fSyntaxPath);
      return kExitUsage;
    }
  }
  // Without syntax the default check runs; its command is made once the data are loaded.
  const bool defaultCheck = options.fSyntaxPath.empty() && options.fSyntaxText.empty();
  std::vector<host::syntax::CommandText> commands;
  host::syntax::SyntaxError syntaxError;
  if (!defaultCheck && !host::syntax::SplitCommands(syntaxText, syntaxName, commands, syntaxError)) {
    std::cerr << "validatedata: " << syntaxError.fMessage << "\n";
    return kExitUsage;
  }
  if (!defaultCheck && commands.empty()) {
    std::cerr << fmt::format("validatedata: {} holds no command\n", syntaxName);
    return kExitUsage;
  }

  // Shown until the first output is written; cleared before every message on standard error.
  std::unique_ptr<TerminalProgress> progress = TerminalProgress::Open(options.fQuiet);
  auto clear_progress = [&progress] {
    if (progress) progress->Display().Clear();
  };

  LoadOptions loadOptions;
  loadOptions.fSplitBy = options.fSplitBy;
  loadOptions.fWeightBy = options.fWeightBy;
  if (progress) progress->Display().StartLoading(options.fDataPath);
  std::vector<std::string> loadNotes;
  auto loaded = LoadData(options.fDataPath, options.fCsv, loadOptions, loadNotes);
  clear_progress();
  if (!loaded.ok()) return kExitUsage;
  std::unique_ptr<host::Dataset> dataset = std::move(loaded).value();
  if (defaultCheck) {
    syntaxName = "<default check>";
    if (!host::syntax::SplitCommands(host::rules::DefaultCommand(*dataset), syntaxName, commands, syntaxError)) {
      std::cerr << "validatedata: " << syntaxError.fMessage << "\n";
      return kExitUsage;
    }
  }

  ModuleLoader module;
  std::string moduleError;
  if (!module.Load(moduleError)) {
    std::cerr << "validatedata: " << moduleError << "\n";
    return kExitUsage;
  }

  host::SetActiveDataset(dataset.get());
  CmnGlobal& common = *pvGetCmnGlobal();
  common.fWeightVar = dataset->fWeightVar >= 0 ? dataset->fWeightVar + 1 : 0;
  InstallStopHandler();

  host::output::ResetDocument();
  AddLoadNotes(loadNotes);
  host::rules::RuleOutcomes ruleOutcomes({/*fRecomputeStored=*/options.fEvaluateRules});
  bool commandFailed = false;
  const bool textShown = !options.fQuiet && options.fJsonPath != "-";
  for (std::size_t number = 0; number < commands.size(); ++number) {
    const host::syntax::CommandText& command = commands[number];
    if (StopRequested()) break;
    const int errorsBefore = host::output::CountMessages(3);
    host::output::BeginCommand(command.fText);
    // A command that cannot run fails in its own section, so that the reports say why it has no
    // output; standard error repeats it only when no text report shows it.
    auto fail_command = [&](int line, int column, const std::string& problem) {
      clear_progress();
      if (!textShown) std::cerr << fmt::format("validatedata: {}:{}:{}: {}\n", syntaxName, line, column, problem);
      BpError(BpString(fmt::format("line {}, column {}: {}", line, column, problem), /*localizable=*/false),
              /*show=*/1, /*level=*/3);
      commandFailed = true;
    };
    if (!IsValidateCommand(command)) {
      const Token* first = command.fTokens.empty() ? nullptr : &command.fTokens.front();
      fail_command(first ? first->fLine : command.fLine, first ? first->fColumn : 1,
                   fmt::format("unknown command '{}'; this program runs VALIDATEDATA",
                               first ? first->fText : std::string()));
      continue;
    }
    if (auto run_on = host::syntax::FindRunOnCommand(command, "VALIDATEDATA")) {
      fail_command(run_on->fLine, run_on->fColumn, run_on->fText);
      continue;
    }
    if (progress) {
      progress->Display().StartCommand(static_cast<int>(number) + 1, static_cast<int>(commands.size()),
                                       dataset->CaseCount(), !dataset->fSplitVars.empty());
    }
    host::syntax::SetCurrentCommand(command, syntaxName);
    if (defaultCheck) host::rules::NoteDefaultCheck();
    ruleOutcomes.PrepareAndReport(*dataset);  // outcome variables the rules name, before the command reads them
    module.Validate()(0);
    if (host::output::CountMessages(3) > errorsBefore) commandFailed = true;
  }
  host::SetActiveDataset(nullptr);
  const bool stopped = StopRequested();
  progress.reset();  // before the text output, which may go to the same terminal

  RenderOptions render;
  render.fText = !options.fQuiet;
  render.fAscii = options.fAscii;
  render.fJsonPath = options.fJsonPath;
  render.fHtmlPath = options.fHtmlPath;
  render.fSaveDir = options.fSaveDir;
  render.fpDataset = dataset.get();
  const bool written = RenderAll(render);
  if (!written) return kExitUsage;

  if (stopped) {
    std::cerr << "validatedata: stopped; the output covers the split groups finished before the stop"
              << (options.fSaveDir.empty() ? "" : ", and no dataset was saved") << "\n";
    return kExitCommandFailed;
  }
  if (!options.fSaveDir.empty()) {
    const Status saved = WriteDataPackage(*dataset, options.fSaveDir);
    if (!saved.ok()) {
      std::cerr << "validatedata: " << saved.message() << "\n";
      return kExitUsage;
    }
  }
  if (commandFailed) return kExitCommandFailed;
  if (options.fFailOnFindings && host::output::HasFindings()) return kExitFindings;
  return kExitOk;
}

int RunRankCommand(const RankRunOptions& options) {
  std::unique_ptr<TerminalProgress> progress = TerminalProgress::Open(/*quiet=*/false);
  if (progress) progress->Display().StartLoading(options.fDataPath);
  std::vector<std::string> loadNotes;
  auto loaded = LoadData(options.fDataPath, options.fCsv, LoadOptions{}, loadNotes);
  if (progress) progress->Display().Clear();
  if (!loaded.ok()) return kExitUsage;
  std::unique_ptr<host::Dataset> dataset = std::move(loaded).value();
  host::SetActiveDataset(dataset.get());
  host::output::ResetDocument();
  AddLoadNotes(loadNotes);
  RankOptions rank = options.fRank;
  if (progress) {
    progress->Display().StartCommand(1, 1, dataset->CaseCount(), /*splitFile=*/false);
    rank.fClearProgress = [&progress] { progress->Display().Clear(); };
  }
  const int status = RunRank(rank);
  host::SetActiveDataset(nullptr);
  progress.reset();  // before the text output, which may go to the same terminal

  RenderOptions render;
  render.fAscii = options.fAscii;
  render.fJsonPath = options.fJsonPath;
  render.fHtmlPath = options.fHtmlPath;
  render.fpDataset = dataset.get();
  if (!RenderAll(render)) return kExitUsage;
  return status;
}

}  // namespace app
