/*
 * Compares and upper-cases names byte by byte, folding only ASCII a-z, so all other bytes must
 * match exactly.
 */
#include "host/data/VornVarName.h"

namespace {
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool VornVarName::EqualsNoCase(std::string_view other) const {
  // Names of unequal length differ at once, since folding never changes a length.
  if (other.size() != fText.size()) return false;
  for (std::size_t i = 0; i < other.size(); ++i) {
    if (UpperChar(fText[i]) != UpperChar(other[i])) return false;
  }
  return true;
}

// Same comparison as operator==, ignoring ASCII case.
bool AreVarNamesEqualCase(const VornVarName& a, const VornVarName& b) { return a.EqualsNoCase(b.str()); }

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperChar(c);
  return upper;
}
