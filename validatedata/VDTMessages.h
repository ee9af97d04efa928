#pragma once
// The procedure's own errors (the command fails) and warnings. Texts are
// message keys with ^1, ^2, ^3 filled from the arguments by the output library.
#include <string>

#include "host/output/BpCellText.h"
#include "host/output/MessageText.h"

void VDTIssueError(const std::string& text);
void VDTIssueError(const std::string& text, const std::string& arg1);
void VDTIssueError(const std::string& text, const std::string& arg1, const std::string& arg2);
void VDTIssueError(const std::string& text, const std::string& arg1, const std::string& arg2, const std::string& arg3);
// One argument that is not a plain string (a count, for example).
void VDTIssueError(const std::string& text, const BpCellText& arg1);

void VDTIssueWarning(const std::string& text);
void VDTIssueWarning(const std::string& text, const std::string& arg1);
void VDTIssueWarning(const std::string& text, const std::string& arg1, const std::string& arg2);
void VDTIssueWarning(const std::string& text, const std::string& arg1, const std::string& arg2,
                     const std::string& arg3);
void VDTIssueWarning(const std::string& text, const BpCellText& arg1);

// A message made elsewhere (a rule's error, the host's reason for it), issued as it stands.
void VDTIssueError(const host::output::MessageText& message);
void VDTIssueWarning(const host::output::MessageText& message);
void VDTIssueNote(const host::output::MessageText& message);
