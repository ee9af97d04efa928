#include "host/io/CsvDialect.h"

#include <array>
#include <string>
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

// The decimal mark of a field that is a plain decimal number ("-12,5", " 3.25 "): ',' or '.', or
// 0 for any other field (whole numbers, texts, numbers with exponents or digit grouping).
char DecimalMarkOf(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  if (!field.empty() && (field.front() == '+' || field.front() == '-')) field.remove_prefix(1);
  const std::size_t mark = field.find_first_of(",.");
  if (mark == std::string_view::npos || mark == 0 || mark + 1 == field.size()) return 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (i != mark && (field[i] < '0' || field[i] > '9')) return 0;
  }
  return field[mark];
}

}  // namespace

bool DetectDecimalComma(std::string_view head, bool wholeFile, char delimiter) {
  if (delimiter == ',') return false;
  bool comma = false;
  int records = 0;
  std::string field;  // unquoted
  bool quoted = false;
  bool any = false;  // the record has a byte: blank lines are no records
  // A field ends at a delimiter or a line end; fields of the header record are not looked at.
  auto end_field = [&] {
    if (records > 0) {
      const char mark = DecimalMarkOf(field);
      if (mark == '.') return false;
      comma = comma || mark == ',';
    }
    field.clear();
    return true;
  };
  for (std::size_t i = 0; i < head.size() && records < kMaxLines; ++i) {
    const char c = head[i];
    if (c == '"') {
      quoted = !quoted;  // a doubled quote toggles twice; its quote is no digit either way
      any = true;
    } else if (quoted) {
      field += c;
    } else if (c == delimiter) {
      if (!end_field()) return false;
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (any && !end_field()) return false;
      if (any) ++records;
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  // The last record counts only when it is known to be whole.
  if (wholeFile && any && !quoted && records < kMaxLines && !end_field()) return false;
  return comma;
}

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
