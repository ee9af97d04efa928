#pragma once
// What the program uses of the output library: the active document, its sections, renderers.
#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/output/Severity.h"

namespace host::output {

struct Document;

// Starts the output section of the next command; the next BpProcedure fills it.
void BeginCommand(const std::string& commandText);
// Drops everything written so far.
void ResetDocument();

// The split group that a pass is reading: (variable name, value as displayed), in split order.
// Empty without split files. Tables made and notes issued while it is set belong to that group.
using SplitValues = std::vector<std::pair<std::string, std::string>>;
void SetCurrentSplit(const SplitValues& values);
const SplitValues& CurrentSplit();
// The value label of a split variable's value, shown next to the value in split headings.
void SetSplitValueLabel(const std::string& variable, const std::string& value, const std::string& label);

struct TextOptions {
  bool fAscii = false;   // plain characters for the grid lines
  std::string fSaveDir;  // where the dataset with the new variables is written; empty: nowhere
};

// The heading over the variables a command computed: they reach a file only with --save.
std::string SavedVariablesHeading(const std::string& saveDir);

// The renderers write the document they are given; the overloads without one write the active
// document (ActiveDocument()), the one the running program fills.
void RenderText(std::ostream& out, const Document& document, const TextOptions& options);
void RenderText(std::ostream& out, const TextOptions& options);
// What the JSON output holds beside the document's sections, for a subcommand's run.
struct JsonOptions {
  // The subcommand that made the document ("rank", "rules"); empty for VALIDATEDATA commands.
  // Its output is one object under its name rather than entries of "commands": its command
  // section, or fResult where it has one.
  std::string fSubcommand;
  // A subcommand's result that is no section of the document (the rules listing).
  std::optional<nlohmann::ordered_json> fResult;
  // The run failed where no section says so (a stop before the next command began, an invalid
  // rule, a ranking that could not start): its status is "failed", as its exit status says.
  bool fFailed = false;
};
// One object whatever the document holds: the run's summary, the loading notes, the commands.
void RenderJson(std::ostream& out, const Document& document, const JsonOptions& options = {});
void RenderJson(std::ostream& out, const JsonOptions& options = {});

// What the page header of the HTML report shows. Empty fields (negative count) are left out.
struct HtmlOptions {
  std::string fDatasetName;   // name of the data file
  std::string fDate;          // when the report was made, as the program formats it
  long long fCaseCount = -1;  // cases in the dataset
  std::string fTitle;         // page title: the data package's title or name; empty for the default
  std::string fSaveDir;       // as TextOptions::fSaveDir
};
// One self-contained page: inline style, no scripts, nothing fetched from elsewhere.
void RenderHtml(std::ostream& out, const Document& document, const HtmlOptions& options);
void RenderHtml(std::ostream& out, const HtmlOptions& options);

// Records whether the command of the last section failed (or was stopped) rather than ran to its
// end, as the program that ran it knows; the section's summary status follows it.
void SetCommandFailed(bool failed);

// Whether a check of any command's summary found a problem (the JSON `summary` status
// "findings" or a failed command's findings).
bool HasFindings();

// Number of messages of this severity in the document.
int CountMessages(Severity severity);

// The messages of the last command section at `minSeverity` or above, in output order, as
// (severity, text as the reports show it).
std::vector<std::pair<Severity, std::string>> LastSectionMessages(Severity minSeverity);

}  // namespace host::output
