#include "host/io/NameRepair.h"

#include <array>
#include <string_view>
#include <unordered_set>

#include "host/data/VornVarName.h"
#include "host/syntax/NameRules.h"

namespace host::io {

namespace {

using host::syntax::IsNameChar;
using host::syntax::IsNameStart;
using host::syntax::IsReservedWord;
using host::syntax::kMaxNameBytes;

bool IsWritable(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes || !IsNameStart(name.front()) || name.back() == '.') return false;
  for (char c : name) {
    if (!IsNameChar(c)) return false;
  }
  return !IsReservedWord(name);
}

// Cuts a name to `size` bytes without splitting a multi-byte character.
void CutTo(std::string& name, std::size_t size) {
  if (name.size() <= size) return;
  name.resize(size);
  while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
  if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0) name.pop_back();
}

std::string Repaired(const std::string& original, int column) {
  // Blanks around a header (a spreadsheet's "Total ") are no part of the name.
  const std::size_t first = original.find_first_not_of(" \t");
  if (first == std::string::npos) return "column" + std::to_string(column + 1);
  const std::size_t last = original.find_last_not_of(" \t");
  std::string name;
  for (char c : std::string_view(original).substr(first, last + 1 - first)) name.push_back(IsNameChar(c) ? c : '_');
  if (!IsNameStart(name.front())) name.insert(0, "v");
  CutTo(name, kMaxNameBytes);
  if (name.back() == '.') name.back() = '_';
  if (IsReservedWord(name)) name.push_back('_');
  return name;
}

}  // namespace

std::vector<std::string> RepairNames(const std::vector<std::string>& names, std::vector<Renaming>& renamings) {
  // 1. The names that stay are taken first, so that a new name never takes one of theirs. A
  // name that an earlier column has already (without regard to case) does not stay.
  std::unordered_set<std::string> taken;
  std::vector<bool> stays(names.size(), false);
  for (std::size_t column = 0; column < names.size(); ++column) {
    stays[column] = IsWritable(names[column]) && taken.insert(UpperAscii(names[column])).second;
  }
  // 2. The others get a writable name of their own.
  std::vector<std::string> result = names;
  for (std::size_t column = 0; column < names.size(); ++column) {
    if (stays[column]) continue;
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
