#include "host/rules/DefaultCheck.h"

#include <fmt/format.h>

#include <cctype>

#include "host/output/BpError.h"

namespace host::rules {

namespace {

// Names the command syntax takes as they are: a letter (or @, $, #) then letters, digits, _ . @ # $.
bool IsSyntaxName(const std::string& name) {
  if (name.empty()) return false;
  const auto first = static_cast<unsigned char>(name[0]);
  if (!(std::isalpha(first) || first == '@' || first == '$' || first == '#' || first >= 0x80)) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '_' || c == '.' || c == '@' || c == '#' || c == '$' || u >= 0x80)) return false;
  }
  return name.back() != '.';
}

}  // namespace

std::string DefaultCommand(const host::Dataset& dataset) {
  // 1. The primary key, when every part of it can be named in the command.
  std::string ids;
  for (const std::string& name : dataset.fPrimaryKey) {
    const int index = dataset.Find(name);
    if (index < 0 || !IsSyntaxName(dataset.At(index).fInfo.fName)) {
      ids.clear();
      break;
    }
    ids += " " + dataset.At(index).fInfo.fName;
  }
  // 2. The command, one subcommand a line.
  std::string command = "VALIDATEDATA VARIABLES=ALL";
  if (!ids.empty()) command += " ID=" + ids.substr(1);
  command += " CROSSVARRULES=ALL\n  /VARCHECKS STATUS=ON\n";
  if (!ids.empty()) command += "  /IDCHECKS INCOMPLETE DUPLICATE\n";
  command +=
      "  /CASECHECKS REPORTEMPTY=YES SCOPE=ALLVARS\n  /RULESUMMARIES BYVARIABLE BYRULE\n"
      "  /CASEREPORT DISPLAY=YES.\n";
  return command;
}

void NoteDefaultCheck() {
  BpError(BpString("No syntax was given, so the default check ran: the command above. Copy it into a .vds file "
                   "and pass it with --syntax to change it.",
                   /*localizable=*/false),
          BpError::kShowFromHost, BpError::kNote);
}

}  // namespace host::rules
