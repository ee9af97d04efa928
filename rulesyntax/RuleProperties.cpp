#include "rulesyntax/RuleProperties.h"

#include <algorithm>
#include <limits>

namespace rulesyntax {

namespace {

// The host's trim: blanks, tabs, line ends, form feeds and vertical tabs around a text.
std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::size_t CountOf(std::string_view text, char c) {
  return c == '\0' ? 0 : static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// Splits at `separator` outside quotes; false when the text ends inside quotes.
bool SplitOutsideQuotes(std::string_view text, char separator, char quote, std::vector<std::string_view>& pieces) {
  pieces.clear();
  bool in_quotes = false;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (quote != '\0' && text[pos] == quote) in_quotes = !in_quotes;
    if (text[pos] == separator && !in_quotes) {
      pieces.push_back(text.substr(start, pos - start));
      start = pos + 1;
    }
  }
  pieces.push_back(text.substr(start));
  return !in_quotes;
}

// A value whose text (`quote_count` counts the quote characters there) holds the quote character
// must be quoted as a whole; a doubled quote character inside stands for one, a lone one is an
// error.
bool Unquote(std::string_view value, std::size_t quote_count, char quote, std::string& result) {
  if (quote == '\0' || quote_count == 0) {
    result.assign(value);
    return true;
  }
  if (quote_count % 2 != 0 || value.size() < 2 || value.front() != quote || value.back() != quote) return false;
  result.clear();
  const std::size_t end = value.size() - 1;
  for (std::size_t pos = 1; pos < end; ++pos) {
    if (value[pos] == quote) {
      if (pos + 1 < end && value[pos + 1] == quote) {
        result += quote;
        ++pos;
        continue;
      }
      return false;
    }
    result += value[pos];
  }
  return true;
}

// The items of a `List` value: split at blanks outside quotes, each trimmed and unquoted by itself
// (counting only its own quote characters), empty ones dropped. False when an item is not quoted
// as a whole. An item left inside quotes holds an odd number of them, which unquoting refuses.
bool SplitListValue(std::string_view value, char quote, std::vector<std::string>& items) {
  items.clear();
  std::vector<std::string_view> pieces;
  SplitOutsideQuotes(value, ' ', quote, pieces);
  for (std::string_view piece : pieces) {
    const std::string_view item = Trim(piece);
    std::string unquoted;
    if (!Unquote(item, CountOf(item, quote), quote, unquoted)) return false;
    if (!unquoted.empty()) items.push_back(std::move(unquoted));
  }
  return true;
}

// Fills `spec` from `text`, one specification; its error.
PropertyError ReadSpec(std::string_view text, char quote, bool split_lists, PropertySpec& spec) {
  spec.fText.assign(text);
  const std::size_t equals = text.find('=');
  spec.fName.assign(Trim(text.substr(0, equals)));
  const std::string_view value = equals == std::string_view::npos ? std::string_view() : Trim(text.substr(equals + 1));
  if (spec.fName.empty()) return PropertyError::kEmptyName;
  if (quote != '\0' && spec.fName.find(quote) != std::string::npos) return PropertyError::kQuoteInName;
  if (!EqualIgnoringCase(spec.fName, "LIST")) {
    return Unquote(value, CountOf(text, quote), quote, spec.fValue) ? PropertyError::kNone
                                                                    : PropertyError::kBadlyQuotedValue;
  }
  spec.fValue.assign(value);
  if (split_lists && !SplitListValue(value, quote, spec.fItems)) return PropertyError::kBadlyQuotedItem;
  return PropertyError::kNone;
}

}  // namespace

PropertyListText ReadPropertyList(std::string_view text, bool splitLists) {
  // 1. The quote character, and the specifications between the commas outside quotes.
  PropertyListText list;
  const std::size_t first_quote = text.find_first_of("'\"");
  if (first_quote != std::string_view::npos) list.fQuote = text[first_quote];
  std::vector<std::string_view> pieces;
  if (!SplitOutsideQuotes(text, ',', list.fQuote, pieces)) {
    list.fError = PropertyError::kQuoteLeftOpen;
    return list;
  }

  // 2. Name and value of each, up to the first that cannot be read.
  for (std::string_view piece : pieces) {
    if (Trim(piece).empty()) continue;
    PropertySpec& spec = list.fSpecs.emplace_back();
    spec.fError = ReadSpec(piece, list.fQuote, splitLists, spec);
    if (spec.fError != PropertyError::kNone) {
      list.fError = spec.fError;
      break;
    }
  }
  return list;
}

std::string QuotedWorkingForm(std::string_view spec, char quote) {
  if (quote == '\0') return {};
  const char other = quote == '\'' ? '"' : '\'';
  for (std::size_t equals = spec.find('='); equals != std::string_view::npos; equals = spec.find('=', equals + 1)) {
    const std::size_t open = spec.find_first_not_of(" \t", equals + 1);
    if (open == std::string_view::npos || spec[open] != other) continue;
    const std::size_t close = spec.find(other, open + 1);
    if (close == std::string_view::npos) return {};
    const std::size_t comma = spec.find_last_of(',', equals);
    const std::size_t name_start = comma == std::string_view::npos ? 0 : comma + 1;
    const std::string_view name = Trim(spec.substr(name_start, equals - name_start));
    if (name.empty()) return {};
    std::string working(name);
    working += '=';
    working += quote;
    for (char c : spec.substr(open + 1, close - open - 1)) working.append(c == quote ? 2 : 1, c);
    working += quote;
    return working;
  }
  return {};
}

int ParseRuleNumber(std::string_view name, std::string_view prefix) {
  // 1. "<prefix>[" ... "]", with something between the brackets.
  const std::size_t prefix_length = prefix.size();
  if (name.size() <= prefix_length + 2) return 0;
  if (name[prefix_length] != '[' || name.back() != ']') return 0;
  if (!EqualIgnoringCase(name.substr(0, prefix_length), prefix)) return 0;

  // 2. Digits only, their value within an int and above 0; leading zeros count for nothing.
  long long number = 0;
  for (char c : name.substr(prefix_length + 1, name.size() - prefix_length - 2)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
    if (number > std::numeric_limits<int>::max()) return 0;  // no dataset holds that many rules
  }
  return static_cast<int>(number);
}

}  // namespace rulesyntax
