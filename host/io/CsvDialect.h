#pragma once
// How a bare CSV file is written, as far as its first lines show it: the field delimiter and the
// decimal mark.
#include <cstddef>
#include <string_view>

namespace host::io {

// The delimiters a bare CSV file may use, in order of preference on a tie.
inline constexpr std::string_view kDelimiterCandidates = ",;\t|";

// The delimiter of the text that starts a CSV file: the candidate that splits every complete
// line of `head` (up to a few dozen, quoted fields taken whole) into the same number of fields,
// more than one, and the most fields among those; when none does, the same with the header one
// field short (see HeaderOneShort); when none does either, a blank if it splits so (R's
// write.table), else ','. `wholeFile`: the head is all of the file, so its last line counts even
// without a line end.
char DetectDelimiter(std::string_view head, bool wholeFile);

// Whether the header of the file is one field short of every record after it, as R's
// write.table writes a table with row names: the first column, the row names, has no header.
// Not when every record ends in an empty field (a delimiter too many at the end of each line).
bool HeaderOneShort(std::string_view head, bool wholeFile, char delimiter);

// Whether the numbers of a file whose fields are not separated by commas are written with a
// decimal comma, as spreadsheets and R write them where the comma is the decimal mark: some
// field of the complete records after the header is a number with a decimal comma ("72,5",
// "-0,25", "1.234,5", quoted or not) and none is a number with a decimal point ("72.5"). Always false for
// the ',' delimiter.
bool DetectDecimalComma(std::string_view head, bool wholeFile, char delimiter);

// The length of the delimiter line that some spreadsheet exports write before the header, so
// that the file opens with the right delimiter: "sep=;" and its line end, the delimiter being
// text[4] (any byte but a quote, a line end or NUL). 0 when `text` does not start with one. `wholeFile`:
// `text` is all of the file, so the line needs no line end.
std::size_t SepLineLength(std::string_view text, bool wholeFile);

// The delimiter as a message shows it: "','", "';'", "tab", "'|'", "blanks".
const char* DelimiterName(char delimiter);

}  // namespace host::io
