#pragma once
#include "host/output/BpCellText.h"
#include "host/output/Severity.h"

// Issues a message into the output where the run stands.
class BpError {
 public:
  // Where the message is shown: in the output, at the place the run has reached.
  static constexpr int kShowInOutput = 2;
  // The code the host and the program pass for messages of their own. This stand-in shows every
  // message in the output, whatever its code.
  static constexpr int kShowFromHost = 1;
  // Level codes of a message.
  static constexpr int kNote = host::output::LevelCode(host::output::Severity::kNote);
  static constexpr int kWarning = host::output::LevelCode(host::output::Severity::kWarning);
  static constexpr int kError = host::output::LevelCode(host::output::Severity::kError);

  BpError(const BpCellText& text, int show, int level);
};
