/*
 * Issues the procedure's errors, warnings and notes into the output through the host's BpError.
 * The string overloads pass pointers to their arguments to one helper. That helper issues the text
 * alone when there is no argument and otherwise builds a composite with the arguments added in
 * order. The single BpCellText overloads go through a second helper, and the MessageText overloads
 * are converted and issued directly.
 */
#include "validatedata/VDTMessages.h"

#include <initializer_list>

#include "host/output/BpComposite.h"
#include "host/output/BpError.h"

namespace {

// Pointers keep the strings from being copied; they stay valid because the callers' parameters
// live for the whole call.
void Issue(int level, const std::string& text, std::initializer_list<const std::string*> args) {
  // With no arguments no composite is built.
  if (args.size() == 0) {
    BpError(BpString(text, true), BpError::kShowInOutput, level);
    return;
  }
  BpComposite composite(text, true);
  for (const std::string* arg : args) composite.Add(BpString(*arg, false));
  composite.Finish();
  BpError(composite, BpError::kShowInOutput, level);
}

// The argument is added as it stands, without being turned into a string.
void Issue(int level, const std::string& text, const BpCellText& arg1) {
  BpComposite composite(text, true);
  composite.Add(arg1);
  composite.Finish();
  BpError(composite, BpError::kShowInOutput, level);
}

}  // namespace

void VDTIssueError(const std::string& text) { Issue(BpError::kError, text, {}); }
void VDTIssueError(const std::string& text, const std::string& arg1) { Issue(BpError::kError, text, {&arg1}); }
void VDTIssueError(const std::string& text, const std::string& arg1, const std::string& arg2) {
  Issue(BpError::kError, text, {&arg1, &arg2});
}
void VDTIssueError(const std::string& text, const std::string& arg1, const std::string& arg2, const std::string& arg3) {
  Issue(BpError::kError, text, {&arg1, &arg2, &arg3});
}
void VDTIssueError(const std::string& text, const BpCellText& arg1) { Issue(BpError::kError, text, arg1); }

void VDTIssueWarning(const std::string& text) { Issue(BpError::kWarning, text, {}); }
void VDTIssueWarning(const std::string& text, const std::string& arg1) { Issue(BpError::kWarning, text, {&arg1}); }
void VDTIssueWarning(const std::string& text, const std::string& arg1, const std::string& arg2) {
  Issue(BpError::kWarning, text, {&arg1, &arg2});
}
void VDTIssueWarning(const std::string& text, const std::string& arg1, const std::string& arg2,
                     const std::string& arg3) {
  Issue(BpError::kWarning, text, {&arg1, &arg2, &arg3});
}
void VDTIssueWarning(const std::string& text, const BpCellText& arg1) { Issue(BpError::kWarning, text, arg1); }

void VDTIssueError(const host::output::MessageText& message) {
  BpError(host::output::ToCellText(message), BpError::kShowInOutput, BpError::kError);
}
void VDTIssueWarning(const host::output::MessageText& message) {
  BpError(host::output::ToCellText(message), BpError::kShowInOutput, BpError::kWarning);
}
void VDTIssueNote(const host::output::MessageText& message) {
  BpError(host::output::ToCellText(message), BpError::kShowInOutput, BpError::kNote);
}
