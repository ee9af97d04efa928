#pragma once
// A message as a catalogue key and the arguments for its ^1, ^2, ...: what the procedure and the
// host pass around before a message is issued. The sentence is made from them in one place, where
// the document renders the message, so that the output keeps the key and its arguments apart.
#include <string>
#include <vector>

#include "host/output/BpCellText.h"
#include "host/output/Severity.h"

namespace host::output {

struct MessageText {
  std::string fKey;                // a catalogue key ("... ^1 ..."), as the catalogue holds it
  std::vector<std::string> fArgs;  // names, values and counts, already written as text

  bool empty() const { return fKey.empty(); }
};

// Where a message of the program points: the file, the command and the token it is about. The
// text shows it before the sentence ("VALIDATEDATA: line 3, column 27: subcommand CASECHECKS: ");
// the JSON output keeps it as fields, so that the key stays the same wherever the fault stands.
struct MessagePlace {
  std::string fFile;     // a data, descriptor or syntax file, as the report names it
  std::string fCommand;  // "VALIDATEDATA"
  int fLine = 0;         // of the command text; 0: none
  int fColumn = 0;
  std::string fSubcommand;  // "CASECHECKS"
  std::string fKeyword;     // a keyword of the leading subcommand, "VARIABLES"

  bool empty() const;
  std::string Prefix() const;
};

// The cell text a message is issued as: the key, localizable, with its arguments.
BpCellText ToCellText(const MessageText& message);

// The sentence as the document shows it, after its place.
std::string RenderMessage(const MessageText& message, const MessagePlace& place = {});

// Issues a message of the host or the program into the current section of the active document.
void IssueMessage(Severity severity, const MessageText& message, const MessagePlace& place = {});

// The key of the two that fits `count`: `one` for 1, `other` otherwise.
inline const char* PluralKey(long long count, const char* one, const char* other) { return count == 1 ? one : other; }

}  // namespace host::output
