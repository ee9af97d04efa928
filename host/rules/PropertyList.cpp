#include "host/rules/PropertyList.h"

#include <fmt/format.h>

#include <algorithm>

#include "host/data/VornVarName.h"

namespace host::rules {

namespace {

std::string_view Trim(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// Splits at `separator` outside quotes; false when a quote is left open.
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

// A value holding the quote character must be quoted as a whole; doubled quotes stand for one.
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

std::size_t CountOf(std::string_view text, char c) {
  return c == '\0' ? 0 : static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// How to write a value opened with the other quote character than the list's first (which quotes
// every value of the list): quoted with the list's own, any of those inside doubled. "" when no
// value of `spec` is written so.
std::string QuoteHint(std::string_view spec, char quote) {
  const char other = quote == '\'' ? '"' : '\'';
  for (std::size_t equals = spec.find('='); equals != std::string_view::npos; equals = spec.find('=', equals + 1)) {
    const std::size_t open = spec.find_first_not_of(" \t", equals + 1);
    if (open == std::string_view::npos || spec[open] != other) continue;
    const std::size_t close = spec.find(other, open + 1);
    const std::size_t comma = spec.find_last_of(',', equals);
    const std::string_view name = Trim(spec.substr(comma == std::string_view::npos ? 0 : comma + 1,
                                                   equals - (comma == std::string_view::npos ? 0 : comma + 1)));
    if (close == std::string_view::npos || name.empty()) return {};
    std::string working = fmt::format("{}={}", name, quote);
    for (char c : spec.substr(open + 1, close - open - 1)) working.append(c == quote ? 2 : 1, c);
    working += quote;
    return fmt::format("; the list's first quote character, {}, quotes every value: write {}", quote, working);
  }
  return {};
}

}  // namespace

host::output::MessageText UnknownPropertyWarning(const std::string& where, const std::string& property,
                                                 const std::string& nearest) {
  if (nearest.empty()) return {"^1: unknown property ^2 is ignored ...", {where, property}};
  return {"^1: unknown property ^2 is ignored; did you mean ^3? ...", {where, property, nearest}};
}

Result<std::vector<Property>> ParsePropertyList(std::string_view text, const std::string& rule_name) {
  // 1. The quote character and the specifications.
  const std::size_t first_quote = text.find_first_of("'\"");
  const char quote = first_quote == std::string_view::npos ? '\0' : text[first_quote];
  auto unbalanced = [&rule_name, quote](std::string_view where) {
    return Status::Invalid(fmt::format("{}: unbalanced quotes{}", rule_name, QuoteHint(where, quote)));
  };
  std::vector<std::string_view> specs;
  if (!SplitOutsideQuotes(text, ',', quote, specs)) return unbalanced(text);

  // 2. Name and value of each.
  std::vector<Property> properties;
  for (std::string_view spec : specs) {
    if (Trim(spec).empty()) continue;
    const std::size_t equals = spec.find('=');
    Property property;
    property.fName.assign(Trim(spec.substr(0, equals)));
    const std::string_view raw = equals == std::string_view::npos ? std::string_view() : Trim(spec.substr(equals + 1));
    if (property.fName.empty()) return Status::Invalid(fmt::format("{}: a property has no name", rule_name));
    if (quote != '\0' && property.fName.find(quote) != std::string::npos) return unbalanced(spec);
    if (UpperAscii(property.fName) != "LIST") {
      if (!Unquote(raw, CountOf(spec, quote), quote, property.fValue)) return unbalanced(spec);
    } else {
      property.fValue.assign(raw);
      std::vector<std::string_view> items;
      if (!SplitOutsideQuotes(raw, ' ', quote, items)) return unbalanced(spec);
      for (std::string_view piece : items) {
        const std::string_view item = Trim(piece);
        std::string unquoted;
        if (!Unquote(item, CountOf(item, quote), quote, unquoted)) return unbalanced(spec);
        if (!unquoted.empty()) property.fItems.push_back(std::move(unquoted));
      }
    }
    properties.push_back(std::move(property));
  }
  return properties;
}

const Property* FindProperty(const std::vector<Property>& properties, std::string_view name) {
  const std::string upper = UpperAscii(name);
  for (auto it = properties.rbegin(); it != properties.rend(); ++it) {
    if (UpperAscii(it->fName) == upper) return &*it;
  }
  return nullptr;
}

std::string NearestName(std::string_view name, const std::vector<std::string>& known) {
  // Levenshtein distance on upper-cased texts; a name further than a third of its length (at
  // least 1, at most 3) from every known one is not taken for a misspelling.
  const std::string upper = UpperAscii(name);
  std::string best;
  std::size_t best_distance = std::min<std::size_t>(3, std::max<std::size_t>(1, upper.size() / 3)) + 1;
  std::vector<std::size_t> row;
  for (const std::string& candidate : known) {
    const std::string other = UpperAscii(candidate);
    row.resize(other.size() + 1);
    for (std::size_t j = 0; j <= other.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= upper.size(); ++i) {
      std::size_t diagonal = row[0];
      row[0] = i;
      for (std::size_t j = 1; j <= other.size(); ++j) {
        const std::size_t above = row[j];
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (upper[i - 1] == other[j - 1] ? 0 : 1)});
        diagonal = above;
      }
    }
    if (row[other.size()] < best_distance) {
      best_distance = row[other.size()];
      best = candidate;
    }
  }
  return best;
}

}  // namespace host::rules
