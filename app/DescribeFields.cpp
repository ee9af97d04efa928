#include "app/DescribeFields.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>
#include <unordered_set>

#include "host/data/MCMissing.h"
#include "host/io/CsvValues.h"

namespace app {
namespace {

// An integer column with at most this many distinct values (and fewer than half as many as it
// has values) is proposed as categorical.
constexpr std::size_t kMaxProposedCategories = 10;

// The one pattern besides ISO 8601 that dates are recognised by: day first, as most of the world
// writes them.
constexpr const char* kDayFirstPattern = "%d/%m/%Y";

// The distinct values of a numeric column when they are all whole and few; empty otherwise.
std::vector<double> FewWholeValues(const host::Column& column) {
  std::set<double> values;
  std::size_t valid = 0;
  for (const double value : column.fNumbers) {
    if (value == MCMV::gMissingValue) continue;
    ++valid;
    if (std::trunc(value) != value) return {};
    if (values.insert(value).second && values.size() > kMaxProposedCategories) return {};
  }
  if (values.size() < 2 || values.size() * 2 > valid) return {};
  return {values.begin(), values.end()};
}

bool AllWhole(const host::Column& column) {
  return std::all_of(column.fNumbers.begin(), column.fNumbers.end(),
                     [](double value) { return value == MCMV::gMissingValue || host::io::IsExactInteger(value); });
}

// The number that `text` starts with (its digits, at most a few).
int LeadingNumber(std::string_view text) {
  int number = 0;
  for (std::size_t i = 0; i < text.size() && i < 4 && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

// The date or time type of a text column whose every value is one: ISO 8601 dates, date-times
// (a zone allowed) or times of day; else dates written day first, when some day is past the 12th
// (no month is), so that month-first dates are never taken for them. `format` is "" for ISO.
bool TemporalType(const host::Dataset& data, const host::Column& column, std::string& type, std::string& format) {
  bool date = true;
  bool date_time = true;
  bool time = true;
  bool day_first = true;
  bool day_past_12 = false;
  bool any = false;
  for (int32_t cell = 0; cell < data.CaseCount() && (date || date_time || time || day_first); ++cell) {
    const std::string_view text = host::io::TrimBlanks(column.Text(cell));
    if (text.empty()) continue;
    any = true;
    double seconds = 0;
    date = date && host::io::ParseDate(text, seconds);
    date_time = date_time && host::io::ParseDateTime(text, seconds);
    time = time && text[0] != '-' && host::io::ParseTime(text, seconds) && seconds < 86400;
    day_first = day_first && host::io::ParseWithPattern(text, kDayFirstPattern, /*timeOfDay=*/false, seconds);
    day_past_12 = day_past_12 || (day_first && LeadingNumber(text) > 12);
  }
  format.clear();
  if (!any) return false;
  if (date) {
    type = "date";
  } else if (date_time) {
    type = "datetime";
  } else if (time) {
    type = "time";
  } else if (day_first && day_past_12) {
    type = "date";
    format = kDayFirstPattern;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> DescribedNames(const host::Dataset& data, const host::io::LoadReport& report) {
  std::vector<std::string> names;
  for (int index = 0; index < data.ColumnCount(); ++index) names.push_back(data.At(index).fInfo.fName);
  std::unordered_set<std::string> header(names.begin(), names.end());
  for (const host::io::Renaming& renaming : report.fRenamings) {
    header.erase(renaming.fName);
  }
  for (const host::io::Renaming& renaming : report.fRenamings) {
    // A name the header gives a column before is a field name already: two fields may not share it.
    if (renaming.fOriginal.empty() || !header.insert(renaming.fOriginal).second) continue;
    names[static_cast<std::size_t>(renaming.fColumn)] = renaming.fOriginal;
  }
  return names;
}

host::io::FieldReading DescribedReading(const host::Dataset& data, const host::io::LoadReport& report, int index,
                                        const std::string& name) {
  const host::Column& column = data.At(index);
  const host::VariableInfo& info = column.fInfo;
  const auto at = static_cast<std::size_t>(index);
  host::io::FieldReading reading;
  reading.fName = name;
  // Tokens met in a text column were met unquoted: the bare file read them as missing.
  if (report.fMissingFound.size() > at) reading.fMissingTexts = report.fMissingFound[at];
  if (info.fWidth > 0) {
    // The bare file holds dates as texts, nominal, until the user says otherwise.
    std::string type;
    std::string format;
    if (TemporalType(data, column, type, format)) {
      reading.fType = type;
      reading.fFormat = format;
    }
    return reading;
  }
  const bool integer = info.fPrint.fDecimals == 0 && AllWhole(column);
  if (!integer && report.fDecimalCommas.size() > at && report.fDecimalCommas[at]) reading.fDecimalChar = ',';
  if (report.fGroupChars.size() > at) reading.fGroupChar = report.fGroupChars[at];
  // The bare file is read as a scale; the proposal is left for the user to take, so that the
  // package gives the same results until it is edited.
  if (integer) reading.fProposedCategories = FewWholeValues(column);
  if (!reading.fProposedCategories.empty()) {
    reading.fDescription = fmt::format(
        "{} distinct whole values: perhaps categories; set \"measure\" to \"nominal\" to check it as categorical",
        reading.fProposedCategories.size());
  }
  return reading;
}

}  // namespace app
