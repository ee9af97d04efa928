#include "app/Runner.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/DataPackage.h"
#include "app/ModuleLoader.h"
#include "app/StopSignal.h"
#include "host/data/CommonArea.h"
#include "host/data/Dataset.h"
#include "host/output/OutputApi.h"
#include "host/syntax/CommandText.h"

namespace app {
namespace {

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return static_cast<bool>(in) || in.eof();
}

// Writes to a file, or to standard output for "-".
bool WriteOutput(const std::string& path, const std::string& what, void (*render)(std::ostream&)) {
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

// A finding is a table that lists at least one row with a filled cell.
bool HasFindings(const nlohmann::json& node) {
  if (node.is_array()) {
    for (const auto& item : node) {
      if (HasFindings(item)) return true;
    }
    return false;
  }
  if (!node.is_object()) return false;
  if (node.value("type", "") == "table") {
    for (const auto& row : node["rows"]) {
      for (const auto& cell : row["cells"]) {
        if (!cell.is_null()) return true;
      }
    }
    return false;
  }
  if (node.contains("items")) return HasFindings(node["items"]);
  return false;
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
  std::vector<host::syntax::CommandText> commands;
  host::syntax::SyntaxError syntaxError;
  if (!host::syntax::SplitCommands(syntaxText, syntaxName, commands, syntaxError)) {
    std::cerr << "validatedata: " << syntaxError.fMessage << "\n";
    return kExitUsage;
  }
  if (commands.empty()) {
    std::cerr << fmt::format("validatedata: {} holds no command\n", syntaxName);
    return kExitUsage;
  }

  LoadOptions loadOptions;
  loadOptions.fSplitBy = options.fSplitBy;
  loadOptions.fWeightBy = options.fWeightBy;
  auto loaded = LoadDataset(options.fDataPath, loadOptions);
  if (!loaded.ok()) {
    std::cerr << "validatedata: " << loaded.status().message() << "\n";
    return kExitUsage;
  }
  std::unique_ptr<host::Dataset> dataset = std::move(loaded).value();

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
  bool commandFailed = false;
  for (const host::syntax::CommandText& command : commands) {
    if (StopRequested()) break;
    const int errorsBefore = host::output::CountMessages(3);
    host::output::BeginCommand(command.fText);
    if (!IsValidateCommand(command)) {
      const Token* first = command.fTokens.empty() ? nullptr : &command.fTokens.front();
      std::cerr << fmt::format("validatedata: {}:{}:{}: unknown command '{}'; this program runs VALIDATEDATA\n",
                               syntaxName, first ? first->fLine : command.fLine, first ? first->fColumn : 1,
                               first ? first->fText : std::string());
      commandFailed = true;
      continue;
    }
    host::syntax::SetCurrentCommand(command, syntaxName);
    module.Validate()(0);
    if (host::output::CountMessages(3) > errorsBefore) commandFailed = true;
  }
  host::SetActiveDataset(nullptr);
  const bool stopped = StopRequested();

  if (!options.fQuiet && options.fJsonPath != "-") {
    host::output::TextOptions textOptions;
    textOptions.fAscii = options.fAscii;
    host::output::RenderText(std::cout, textOptions);
  }
  bool written = true;
  if (!options.fJsonPath.empty()) {
    written &= WriteOutput(options.fJsonPath, "JSON", [](std::ostream& out) { host::output::RenderJson(out); });
  }
  if (!options.fHtmlPath.empty()) {
    written &= WriteOutput(options.fHtmlPath, "HTML", [](std::ostream& out) {
      host::output::RenderHtml(out, host::output::HtmlOptions{});
    });
  }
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
  if (options.fFailOnFindings) {
    std::ostringstream json;
    host::output::RenderJson(json);
    if (HasFindings(nlohmann::json::parse(json.str()))) return kExitFindings;
  }
  return kExitOk;
}

}  // namespace app
