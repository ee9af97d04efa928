#include "host/io/CsvDialect.h"

#include <array>
#include <utility>
#include <vector>

#include "host/io/CsvValues.h"

namespace host::io {

namespace {

constexpr int kMaxLines = 50;

// Calls onRecord(fields) for each complete record of `head`, at most kMaxLines, its fields views
// of `head` as written (quotes kept; quoted delimiters and line ends inside them); onRecord
// returns false to stop. A record that the head cuts off (its line end not yet read) is left out
// unless the head is the whole file. Blank lines are no records.
template <class OnRecord>
void ForEachRecord(std::string_view head, bool wholeFile, char delimiter, OnRecord&& onRecord) {
  std::vector<std::string_view> fields;
  std::size_t field_start = 0;
  bool quoted = false;
  bool any = false;  // the record has a byte
  int records = 0;
  for (std::size_t i = 0; i < head.size() && records < kMaxLines; ++i) {
    const char c = head[i];
    if (c == '"') {
      quoted = !quoted;  // a doubled quote toggles twice
    } else if (quoted) {
      continue;
    } else if (c == delimiter) {
      fields.push_back(head.substr(field_start, i - field_start));
      field_start = i + 1;
    } else if (c == '\n' || c == '\r') {
      if (any) {
        fields.push_back(head.substr(field_start, i - field_start));
        ++records;
        if (!onRecord(fields)) return;
      }
      fields.clear();
      field_start = i + 1;
      any = false;
      continue;
    }
    any = true;
  }
  if (wholeFile && any && !quoted && records < kMaxLines) {
    fields.push_back(head.substr(field_start));
    onRecord(fields);
  }
}

// Delimiters per record of the complete records of `head`, for one candidate.
std::vector<int> CountsPerRecord(std::string_view head, bool wholeFile, char delimiter) {
  std::vector<int> counts;
  ForEachRecord(head, wholeFile, delimiter, [&](const std::vector<std::string_view>& fields) {
    counts.push_back(static_cast<int>(fields.size()) - 1);
    return true;
  });
  return counts;
}

// The decimal mark of a field that is a plain decimal number, quoted or not ("-12,5", " 3.25 ",
// "\"4,17\"", "1.234,5"): ',' or '.', or 0 for any other field (whole numbers, texts, numbers with
// exponents, digits grouped without a decimal comma).
char DecimalMarkOf(std::string_view field) {
  field = TrimBlanks(field);
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    field = TrimBlanks(field.substr(1, field.size() - 2));
  if (!field.empty() && (field.front() == '+' || field.front() == '-')) field.remove_prefix(1);
  if (field.find('.') != std::string_view::npos && field.find(',') != std::string_view::npos) {
    // "1.234,5": a decimal comma after digits grouped by points, when the groups are well formed.
    char plain[kMaxStyledNumber];
    double value = 0;
    return ParseNumber(PlainNumberText(field, NumberStyle{true, '.', true}, plain), value) ? ',' : 0;
  }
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
  bool point = false;
  bool header = true;  // its fields are names, not looked at
  ForEachRecord(head, wholeFile, delimiter, [&](const std::vector<std::string_view>& fields) {
    if (std::exchange(header, false)) return true;
    for (const std::string_view field : fields) {
      const char mark = DecimalMarkOf(field);
      point = point || mark == '.';
      comma = comma || mark == ',';
    }
    return !point;
  });
  return comma && !point;
}

std::size_t SepLineLength(std::string_view text, bool wholeFile) {
  if (text.size() < 5 || text.substr(0, 4) != "sep=") return 0;
  const char delimiter = text[4];
  if (delimiter == '"' || delimiter == '\r' || delimiter == '\n' || delimiter == '\0') return 0;
  if (text.size() == 5) return wholeFile ? 5 : 0;
  if (text[5] == '\n') return 6;
  if (text[5] != '\r') return 0;
  if (text.size() == 6) return wholeFile ? 6 : 0;  // "\r" or "\r\n": the next byte says
  return text[6] == '\n' ? 7 : 6;
}

namespace {

// The delimiters per record of `counts` (the header's first) when every record has the same, or,
// with `oneShort`, when every record after the header has the same and the header one less; -1
// else.
int ConsistentCount(const std::vector<int>& counts, bool oneShort) {
  if (counts.empty()) return -1;
  const int records = counts.size() > 1 ? counts[1] : counts[0];
  for (std::size_t i = 1; i < counts.size(); ++i) {
    if (counts[i] != records) return -1;
  }
  return counts[0] == records || (oneShort && counts[0] == records - 1) ? records : -1;
}

}  // namespace

char DetectDelimiter(std::string_view head, bool wholeFile) {
  // Lines split alike win over a header one short ("a;b" over "21,0;6" read with commas); a
  // blank splits texts written without quotes too, so it is taken only when nothing else splits.
  std::array<std::vector<int>, kDelimiterCandidates.size()> counts;
  for (std::size_t k = 0; k < counts.size(); ++k) counts[k] = CountsPerRecord(head, wholeFile, kDelimiterCandidates[k]);
  for (const bool one_short : {false, true}) {
    char best = '\0';
    int best_fields = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
      const int count = ConsistentCount(counts[k], one_short);
      if (count > best_fields) {
        best = kDelimiterCandidates[k];
        best_fields = count;
      }
    }
    if (best != '\0') return best;
  }
  return ConsistentCount(CountsPerRecord(head, wholeFile, ' '), true) > 0 ? ' ' : ',';
}

bool HeaderOneShort(std::string_view head, bool wholeFile, char delimiter) {
  const std::vector<int> counts = CountsPerRecord(head, wholeFile, delimiter);
  if (counts.size() < 2 || ConsistentCount(counts, true) != counts[0] + 1) return false;
  // Records that all end in an empty field have a delimiter too many at their end, not row names
  // at their start: they stay a ragged file.
  bool all_end_empty = true;
  bool header = true;
  ForEachRecord(head, wholeFile, delimiter, [&](const std::vector<std::string_view>& fields) {
    if (!std::exchange(header, false)) all_end_empty = all_end_empty && fields.back().empty();
    return all_end_empty;
  });
  return !all_end_empty;
}

const char* DelimiterName(char delimiter) {
  switch (delimiter) {
    case ',': return "','";
    case ';': return "';'";
    case '\t': return "tab";
    case '|': return "'|'";
    case ' ': return "blanks";
    default: return "the given character";
  }
}

}  // namespace host::io
