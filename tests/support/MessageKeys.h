#pragma once
// The message keys a part of the system passes: every string literal in its sources that ends with
// "...". Tests walk them, so that a key added to the code is checked without being listed.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace test_support {

// The keys in the sources of `folders` (relative to the source tree, not searched below).
inline std::set<std::string> MessageKeysIn(const std::vector<std::string>& folders) {
  static const std::regex kKeyLiteral(R"re("((?:[^"\\\n]|\\.)*\.\.\.)")re");
  std::set<std::string> keys;
  for (const std::string& folder : folders) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VD_SOURCE_DIR) / folder)) {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      for (std::sregex_iterator it(source.begin(), source.end(), kKeyLiteral), end; it != end; ++it) {
        keys.insert((*it)[1].str());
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
