#pragma once
#include "host/output/BpCellText.h"

// Issues a message into the output where the run stands. level 3 error, 2 warning, 1 note.
class BpError {
 public:
  BpError(const BpCellText& text, int show, int level);
};
