#pragma once
// A message as a catalogue key and the arguments for its ^1, ^2, ...: what the procedure and the
// host pass around before a message is issued. The sentence is made from them in one place, where
// the document renders the message, so that the output keeps the key and its arguments apart.
#include <string>
#include <vector>

#include "host/output/BpCellText.h"

namespace host::output {

struct MessageText {
  std::string fKey;                // a catalogue key ("... ^1 ..."), as the catalogue holds it
  std::vector<std::string> fArgs;  // names, values and counts, already written as text

  bool empty() const { return fKey.empty(); }
};

// The cell text a message is issued as: the key, localizable, with its arguments.
BpCellText ToCellText(const MessageText& message);

// The sentence as the document shows it.
std::string RenderMessage(const MessageText& message);

}  // namespace host::output
