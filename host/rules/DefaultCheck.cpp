#include "host/rules/DefaultCheck.h"

#include <fmt/format.h>

#include "host/output/MessageText.h"
#include "host/rules/DefaultCheckVariables.h"

namespace host::rules {

namespace {

// Variable names as a list of the command: loading made every name one that a command can write.
std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
  return list;
}

}  // namespace

std::string DefaultCommand(const host::Dataset& dataset) {
  const std::string ids = NameList(dataset.fPrimaryKey);
  const std::string variables = DefaultAnalysisVariables(dataset);
  std::string command = "VALIDATEDATA";
  if (!variables.empty()) command += " VARIABLES=" + variables;
  if (!ids.empty()) command += " ID=" + ids;
  command += " CROSSVARRULES=ALL\n  /VARCHECKS STATUS=ON\n";
  if (!ids.empty()) command += "  /IDCHECKS INCOMPLETE DUPLICATE\n";
  // The analysis variables are every variable an empty case is judged by.
  command += fmt::format("  /CASECHECKS REPORTEMPTY=YES SCOPE={}\n", variables.empty() ? "ALLVARS" : "ANALYSISVARS");
  command += "  /RULESUMMARIES BYVARIABLE BYRULE\n  /CASEREPORT DISPLAY=YES.\n";
  // A missing value is no duplicate: the identifier check leaves incomplete keys out, as Table
  // Schema's unique constraint does.
  for (const std::vector<std::string>& key : dataset.fUniqueKeys) {
    command += fmt::format(
        "VALIDATEDATA ID={}\n  /IDCHECKS DUPLICATE\n  /CASECHECKS REPORTEMPTY=NO\n"
        "  /RULESUMMARIES NONE.\n",
        NameList(key));
  }
  return command;
}

void NoteDefaultCheck(const host::Dataset& dataset, std::size_t number) {
  const bool unique = number > 0 && number <= dataset.fUniqueKeys.size();
  host::output::IssueMessage(host::output::Severity::kNote,
                             unique ? host::output::MessageText{"Default check ran for unique keys ^1...",
                                                                {NameList(dataset.fUniqueKeys[number - 1])}}
                                    : host::output::MessageText{"Default check ran...", {}});
}

}  // namespace host::rules
