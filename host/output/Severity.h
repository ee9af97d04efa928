#pragma once
// How serious a message of the output is. The enumerators keep the level codes that BpError
// takes, so a code converts to a severity and back without a table.
namespace host::output {

enum class Severity {
  kNote = 1,     // information; the command goes on
  kWarning = 2,  // something was skipped or changed; the command goes on
  kError = 3,    // the command fails
};

// The level code of BpError's interface.
constexpr int LevelCode(Severity severity) { return static_cast<int>(severity); }

// The severity of a level code; codes above the error's are errors, codes below the note's notes.
constexpr Severity SeverityOfCode(int code) {
  if (code >= LevelCode(Severity::kError)) return Severity::kError;
  if (code == LevelCode(Severity::kWarning)) return Severity::kWarning;
  return Severity::kNote;
}

// "error", "warning" or "note": the name in JSON and in HTML classes.
const char* LevelName(Severity severity);
// "Error", "Warning" or "Note": the label in front of a message's text.
const char* LevelLabel(Severity severity);

}  // namespace host::output
