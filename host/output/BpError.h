#pragma once
#include "host/output/BpCellText.h"

// Issues a message into the output where the run stands.
class BpError {
 public:
  // Where the message is shown: in the output, at the place the run has reached.
  static constexpr int kShowInOutput = 2;
  // Levels of a message.
  static constexpr int kNote = 1;
  static constexpr int kWarning = 2;
  static constexpr int kError = 3;

  BpError(const BpCellText& text, int show, int level);
};
