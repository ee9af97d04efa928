/*
 * Gives each severity its lower-case name and its capitalised label from one switch, so the two
 * functions cannot disagree.
 */
#include "host/output/Severity.h"

namespace host::output {

namespace {

struct SeverityNames {
  const char* fName;
  const char* fLabel;
};

// Note, and any value outside the three enumerators, falls through to the note names.
SeverityNames NamesOf(Severity severity) {
  switch (severity) {
    case Severity::kError: return {"error", "Error"};
    case Severity::kWarning: return {"warning", "Warning"};
    case Severity::kNote: break;
  }
  return {"note", "Note"};
}

}  // namespace

const char* LevelName(Severity severity) { return NamesOf(severity).fName; }

const char* LevelLabel(Severity severity) { return NamesOf(severity).fLabel; }

}  // namespace host::output
