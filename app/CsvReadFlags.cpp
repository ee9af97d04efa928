#include "app/CsvReadFlags.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <string>

#include "host/Printable.h"

namespace app {

void AddCsvReadOptions(CLI::App& command, CsvReadFlags& flags) {
  command
      .add_option("--delimiter", flags.fDelimiter,
                  "field delimiter of a bare CSV file: one character or 'tab' (default: the one a first line "
                  "sep=C names, else found from the first lines among , ; tab | and then blanks)")
      ->each([&flags](const std::string&) { flags.fDelimiterGiven = true; });
  command.add_option("--decimal", flags.fDecimal,
                     "decimal mark of the numbers in a bare CSV file: . or , (default: ',' when the fields are not "
                     "separated by commas and the first lines hold numbers with a decimal comma, none with a point)");
  command
      .add_option("--missing", flags.fMissing,
                  "texts that are missing values in a numeric column of a bare CSV file (default: NA N/A NaN nan "
                  "null NULL #N/A .)")
      ->each([&flags](const std::string&) { flags.fMissingGiven = true; });
  command.add_option("--encoding", flags.fEncoding,
                     "encoding of a data file without a UTF-16 byte-order mark: utf-8 (default) or latin1");
  command.add_flag("--strict", flags.fStrict,
                   "stop at the first row with too many or too few fields or cell that does not read as its "
                   "field's type (default: read it as missing and list it under Rows And Cells Not Read)");
}

host::Status ApplyCsvReadFlags(const CsvReadFlags& flags, host::io::LoadOptions& options) {
  if (flags.fDelimiterGiven || !flags.fDelimiter.empty()) {
    const std::string& text = flags.fDelimiter;
    const char delimiter = text == "tab" || text == "\\t" ? '\t' : text.size() == 1 ? text[0] : '\0';
    if (delimiter == '\0' || delimiter == '"' || delimiter == '\r' || delimiter == '\n') {
      return host::Status::Invalid(
          fmt::format("--delimiter: '{}' is not a delimiter (one character other than a quote or a line end, or 'tab')",
                      host::Printable(host::Excerpt(text))));
    }
    options.fDelimiter = delimiter;
  }
  if (!flags.fDecimal.empty()) {
    if (flags.fDecimal != "." && flags.fDecimal != ",") {
      return host::Status::Invalid(fmt::format("--decimal: '{}' is not a decimal mark ('.' or ',')",
                                               host::Printable(host::Excerpt(flags.fDecimal))));
    }
    options.fDecimalComma = flags.fDecimal == ",";
    options.fDecimalGiven = true;
    if (options.fDecimalComma && options.fDelimiter == ',') {
      return host::Status::Invalid("--decimal ,: the delimiter is a comma too; give another --delimiter");
    }
    if (!options.fDecimalComma && options.fDelimiter == '.') {
      return host::Status::Invalid("--decimal .: the delimiter is a point too; give another --delimiter");
    }
  }
  if (flags.fMissingGiven) options.fMissingTokens = flags.fMissing;
  options.fStrict = flags.fStrict;
  if (!flags.fEncoding.empty() && !host::io::ParseEncodingName(flags.fEncoding, options.fEncoding)) {
    return host::Status::Invalid(
        fmt::format("--encoding: '{}' is not supported (utf-8 or latin1; UTF-16 is found by its byte-order mark)",
                    host::Printable(host::Excerpt(flags.fEncoding))));
  }
  return host::Status::Ok();
}

}  // namespace app
