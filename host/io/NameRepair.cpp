#include "host/io/NameRepair.h"

#include <array>
#include <string_view>
#include <unordered_set>

#include "host/data/VornVarName.h"

namespace host::io {

namespace {

constexpr std::size_t kMaxNameBytes = 64;

// Words of the command language that can never name a variable.
constexpr std::array<std::string_view, 13> kReservedWords = {"ALL", "AND", "BY", "EQ", "GE", "GT", "LE",
                                                             "LT",  "NE",  "NOT", "OR", "TO", "WITH"};

// Bytes of multi-byte UTF-8 characters count as letters, as in the command syntax.
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameStart(char c) { return IsLetter(c) || c == '@' || c == '#' || c == '$'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '.'; }

bool IsReserved(const std::string& name) {
  const std::string upper = UpperAscii(name);
  for (std::string_view word : kReservedWords) {
    if (upper == word) return true;
  }
  return false;
}

bool IsWritable(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes || !IsNameStart(name.front()) || name.back() == '.') return false;
  for (char c : name) {
    if (!IsNameChar(c)) return false;
  }
  return !IsReserved(name);
}

// Cuts a name to `size` bytes without splitting a multi-byte character.
void CutTo(std::string& name, std::size_t size) {
  if (name.size() <= size) return;
  name.resize(size);
  while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
  if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0) name.pop_back();
}

std::string Repaired(const std::string& original, int column) {
  if (original.empty()) return "column" + std::to_string(column + 1);
  std::string name;
  for (char c : original) name.push_back(IsNameChar(c) ? c : '_');
  if (!IsNameStart(name.front())) name.insert(0, "v");
  CutTo(name, kMaxNameBytes);
  if (name.back() == '.') name.back() = '_';
  if (IsReserved(name)) name.push_back('_');
  return name;
}

}  // namespace

std::vector<std::string> RepairNames(const std::vector<std::string>& names, std::vector<Renaming>& renamings) {
  // 1. The names that stay are taken first, so that a new name never takes one of theirs.
  std::unordered_set<std::string> taken;
  for (const std::string& name : names) {
    if (IsWritable(name)) taken.insert(UpperAscii(name));
  }
  // 2. The others get a writable name of their own.
  std::vector<std::string> result = names;
  for (std::size_t column = 0; column < names.size(); ++column) {
    if (IsWritable(names[column])) continue;
    const std::string base = Repaired(names[column], static_cast<int>(column));
    std::string name = base;
    for (int k = 2; !taken.insert(UpperAscii(name)).second; ++k) {
      const std::string suffix = "_" + std::to_string(k);
      name = base;
      CutTo(name, kMaxNameBytes - suffix.size());
      name += suffix;
    }
    renamings.push_back({static_cast<int>(column), names[column], name});
    result[column] = std::move(name);
  }
  return result;
}

}  // namespace host::io
