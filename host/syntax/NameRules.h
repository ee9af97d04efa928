#pragma once
// What a variable name of the command language may be: the one rule that the parser checks names
// against and that the CSV reader repairs header names to.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "host/data/VornVarName.h"

namespace host::syntax {

inline constexpr std::size_t kMaxNameBytes = 64;

// Words of the command language that can never name a variable.
inline constexpr std::array<std::string_view, 13> kReservedWords = {"ALL", "AND", "BY",  "EQ", "GE", "GT",  "LE",
                                                                    "LT",  "NE",  "NOT", "OR", "TO", "WITH"};

// Bytes of multi-byte UTF-8 characters count as letters.
inline bool IsNameLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
}
inline bool IsNameStart(char c) { return IsNameLetter(c) || c == '@' || c == '#' || c == '$'; }
inline bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '.'; }

inline bool IsReservedWord(const std::string& name) {
  const std::string upper = UpperAscii(name);
  return std::find(kReservedWords.begin(), kReservedWords.end(), upper) != kReservedWords.end();
}

}  // namespace host::syntax
