#pragma once
#include "host/output/BpCellText.h"

// A footnote, made from a cell text.
class BpAnnotation {
 public:
  BpAnnotation(const BpCellText& text, int, int) : fText(text) {}
  const BpCellText& GetText() const { return fText; }

 private:
  BpCellText fText;
};
