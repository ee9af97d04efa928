#include "host/io/CsvDialect.h"

#include <array>
#include <vector>

namespace host::io {

namespace {

constexpr int kMaxLines = 50;

// Delimiters per record of the complete records of `head`, for one candidate. A record that
// the head cuts off (its line end not yet read) is left out unless the head is the whole file.
std::vector<int> CountsPerRecord(std::string_view head, bool wholeFile, char delimiter) {
  std::vector<int> counts;
  int count = 0;
  bool quoted = false;
  bool any = false;  // the record has a byte: blank lines are no records
  for (std::size_t i = 0; i < head.size() && static_cast<int>(counts.size()) < kMaxLines; ++i) {
    const char c = head[i];
    if (c == '"') {
      quoted = !quoted;  // a doubled quote toggles twice
    } else if (quoted) {
      continue;
    } else if (c == delimiter) {
      ++count;
    } else if (c == '\n' || c == '\r') {
      if (any) counts.push_back(count);
      count = 0;
      any = false;
      continue;
    }
    any = true;
  }
  if (wholeFile && any && !quoted && static_cast<int>(counts.size()) < kMaxLines) counts.push_back(count);
  return counts;
}

}  // namespace

char DetectDelimiter(std::string_view head, bool wholeFile) {
  char best = ',';
  int best_fields = 0;
  for (const char candidate : kDelimiterCandidates) {
    const std::vector<int> counts = CountsPerRecord(head, wholeFile, candidate);
    if (counts.empty() || counts.front() == 0) continue;
    bool same = true;
    for (const int count : counts) same = same && count == counts.front();
    if (same && counts.front() > best_fields) {
      best = candidate;
      best_fields = counts.front();
    }
  }
  return best;
}

const char* DelimiterName(char delimiter) {
  switch (delimiter) {
    case ',': return "','";
    case ';': return "';'";
    case '\t': return "tab";
    case '|': return "'|'";
    default: return "the given character";
  }
}

}  // namespace host::io
