#pragma once
// The message keys a part of the system passes: every string literal in its sources that ends with
// "...". Tests walk them, so that a key added to the code is checked without being listed.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace test_support {

// The string literals of a C++ source, adjacent ones joined as the compiler joins them; comments,
// character literals and raw strings skipped. Escapes are kept as written.
inline std::vector<std::string> StringLiterals(const std::string& source) {
  std::vector<std::string> literals;
  bool joinable = false;  // only blanks since the last literal ended
  for (std::size_t pos = 0; pos < source.size();) {
    const char c = source[pos];
    if (source.compare(pos, 2, "//") == 0) {
      pos = source.find('\n', pos);
      if (pos == std::string::npos) break;
      continue;
    }
    if (source.compare(pos, 2, "/*") == 0) {
      pos = source.find("*/", pos + 2);
      if (pos == std::string::npos) break;
      pos += 2;
      continue;
    }
    if (c == 'R' && pos + 1 < source.size() && source[pos + 1] == '"') {
      const std::size_t open = source.find('(', pos);
      if (open == std::string::npos) break;
      const std::string close = ")" + source.substr(pos + 2, open - pos - 2) + "\"";
      pos = source.find(close, open);
      if (pos == std::string::npos) break;
      pos += close.size();
      joinable = false;
      continue;
    }
    if (c == '\'' || c == '"') {
      std::string text;
      std::size_t at = pos + 1;
      while (at < source.size() && source[at] != c && source[at] != '\n') {
        if (source[at] == '\\' && at + 1 < source.size()) text += source[at++];
        text += source[at++];
      }
      pos = at + 1;
      if (c == '\'') {
        joinable = false;
        continue;
      }
      if (joinable) {
        literals.back() += text;
      } else {
        literals.push_back(text);
      }
      joinable = true;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) joinable = false;
    ++pos;
  }
  return literals;
}

// The keys in the sources of `folders` (relative to the source tree, not searched below).
inline std::set<std::string> MessageKeysIn(const std::vector<std::string>& folders) {
  std::set<std::string> keys;
  for (const std::string& folder : folders) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VD_SOURCE_DIR) / folder)) {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      for (const std::string& literal : StringLiterals(text.str())) {
        if (literal.size() > 3 && literal.compare(literal.size() - 3, 3, "...") == 0) keys.insert(literal);
      }
    }
  }
  return keys;
}

// The folders whose sources issue messages by key: the procedure, and the host's rule evaluation,
// whose reasons the procedure reports as a rule's error.
inline const std::vector<std::string>& MessageKeyFolders() {
  static const std::vector<std::string> folders = {"validatedata", "host/rules"};
  return folders;
}

// Those and every other folder whose messages carry keys: the command parser, loading, the host's
// own messages and the program's.
inline const std::vector<std::string>& AllMessageKeyFolders() {
  static const std::vector<std::string> folders = {"validatedata", "host/rules", "host/syntax",
                                                   "host/io",      "host/data",  "app"};
  return folders;
}

// How many arguments a key takes: its highest ^k, or N of a list group "[...]N", outside the
// groups' own entry placeholders.
inline int ArgumentCount(const std::string& key) {
  int count = 0;
  int depth = 0;
  for (std::size_t i = 0; i + 1 < key.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(key[i + 1])) != 0;
    if (key[i] == '[') ++depth;
    if (key[i] == ']' && depth > 0) {
      --depth;
      if (digit) count = std::max(count, key[i + 1] - '0');
    }
    if (key[i] == '^' && depth == 0 && digit) count = std::max(count, key[i + 1] - '0');
  }
  return count;
}

}  // namespace test_support
