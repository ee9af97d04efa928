#pragma once
#include <cstdint>

namespace RUReredArezIZI {

// Passed down the tree while a document is turned into text. Text nodes switch newlineBefore and
// indent off so that their parent's end tag follows the text directly; elements switch them back.
struct XMLWriteOptions {
  bool fNewlineBefore = true;
  bool fIndent = true;
  bool fPretty = true;
  int32_t fLevel = 0;

  bool WantsNewline() const { return fPretty && fNewlineBefore; }
  bool WantsIndent() const { return fPretty && fIndent; }
};

}  // namespace RUReredArezIZI
