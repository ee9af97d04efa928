/*
 * Registers the options that say how a bare CSV file is read on a CLI11 command, then checks the
 * parsed values and copies them into the loader's options. AddCsvReadOptions binds each option to
 * a CsvReadFlags field. Its callbacks record whether --delimiter and --missing were given at all.
 * ApplyCsvReadFlags must run after parsing and stops at the first bad value with an Invalid status
 * naming the option. It sets the delimiter first, then the decimal mark, then the grouping
 * character, because each later check compares against what the earlier steps put into the
 * options.
 */
#include "app/CsvReadFlags.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <string>

#include "host/Printable.h"

namespace app {

void AddCsvReadOptions(CLI::App& command, CsvReadFlags& flags) {
  // The callback marks --delimiter as given even when its text is empty, so an empty value still
  // reaches the check below and is rejected instead of being read as "not given".
  command
      .add_option("--delimiter", flags.fDelimiter,
                  "field delimiter of a bare CSV file: one character or 'tab' (default: the one a first line "
                  "sep=C names, else found from the first lines among , ; tab | and then blanks)")
      ->each([&flags](const std::string&) { flags.fDelimiterGiven = true; });
  command.add_option("--decimal", flags.fDecimal,
                     "decimal mark of the numbers in a bare CSV file: . or , (default: ',' when the fields are not "
                     "separated by commas and the first lines hold numbers with a decimal comma, none with a point; "
                     "a column whose cells further down all read as numbers with a decimal comma, or with commas "
                     "grouping digits, is read so, with a note)");
  command.add_option("--thousands", flags.fThousands,
                     "the character that groups the digits of numbers in a bare CSV file, as in 1,234,567.5 or "
                     "1.234.567,5 (default: none, unless a column's cells show it; see --decimal)");
  // The flag recorded here is what lets ApplyCsvReadFlags replace the default missing-value tokens
  // only when --missing was actually used.
  command
      .add_option("--missing", flags.fMissing,
                  "texts that are missing values in every column of a bare CSV file, in a text column when not "
                  "quoted; those that are numbers (-9) are kept as missing-value codes of the numeric columns "
                  "(default: NA N/A NaN nan null NULL #N/A .)")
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
    // For example, "tab" or "\t" gives a tab and ";" gives ';'. Both "" and "ab" give '\0', which
    // the next check rejects.
    const char delimiter = text == "tab" || text == "\\t" ? '\t' : text.size() == 1 ? text[0] : '\0';
    // A quote would clash with CSV quoting, and a line end with record breaks.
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
    // This compares against the delimiter already in `options`, which the step above set when
    // --delimiter was given.
    if (options.fDecimalComma && options.fDelimiter == ',') {
      return host::Status::Invalid("--decimal ,: the delimiter is a comma too; give another --delimiter");
    }
    if (!options.fDecimalComma && options.fDelimiter == '.') {
      return host::Status::Invalid("--decimal .: the delimiter is a point too; give another --delimiter");
    }
  }
  if (!flags.fThousands.empty()) {
    const std::string& text = flags.fThousands;
    // Any text longer than one character becomes '\0' and is rejected. Digits and signs are
    // refused because they belong to the numbers themselves.
    const char group = text.size() == 1 ? text[0] : '\0';
    if (group == '\0' || (group >= '0' && group <= '9') || group == '-' || group == '+' || group == '"' ||
        group == '\r' || group == '\n') {
      return host::Status::Invalid(fmt::format(
          "--thousands: '{}' cannot group digits (one character other than a digit, a sign, a quote or a line end)",
          host::Printable(host::Excerpt(text))));
    }
    // Points grouping digits leave the comma as the decimal mark, and commas the point.
    if (!options.fDecimalGiven && (group == '.' || group == ',')) {
      // For example, --thousands . without --decimal sets a decimal comma, so "1.234.567,5" reads
      // as 1234567.5. An explicit --decimal is never overridden here.
      options.fDecimalComma = group == '.';
      options.fDecimalGiven = true;
    }
    // For example, --decimal , --thousands , fails here, and the message suggests --decimal .
    // instead.
    if (group == (options.fDecimalComma ? ',' : '.')) {
      return host::Status::Invalid(
          fmt::format("--thousands {}: that is the decimal mark; give --decimal {}", text, group == ',' ? "." : ","));
    }
    if (group == options.fDelimiter) {
      return host::Status::Invalid(
          fmt::format("--thousands {}: the delimiter is that character too; give another --delimiter", text));
    }
    options.fGroupChar = group;
  }
  // Without --missing, the tokens already in `options` stay as they are.
  if (flags.fMissingGiven) options.fMissingTokens = flags.fMissing;
  // Unlike the other flags, strict is always copied, so it overwrites whatever `options` held.
  options.fStrict = flags.fStrict;
  // On success, ParseEncodingName writes the encoding into options.fEncoding. When it returns
  // false, the name is reported as unsupported.
  if (!flags.fEncoding.empty() && !host::io::ParseEncodingName(flags.fEncoding, options.fEncoding)) {
    return host::Status::Invalid(
        fmt::format("--encoding: '{}' is not supported (utf-8 or latin1; UTF-16 is found by its byte-order mark)",
                    host::Printable(host::Excerpt(flags.fEncoding))));
  }
  return host::Status::Ok();
}

}  // namespace app
