#include "host/rules/PropertyList.h"

#include <fmt/format.h>

#include <algorithm>

#include "host/data/VornVarName.h"
#include "rulesyntax/RuleProperties.h"

namespace host::rules {

namespace {

// How to write a value opened with the other quote character than the list's first (which quotes
// every value of the list): quoted with the list's own, any of those inside doubled. "" when no
// value of `spec` is written so.
std::string QuoteHint(std::string_view spec, char quote) {
  const std::string working = rulesyntax::QuotedWorkingForm(spec, quote);
  if (working.empty()) return {};
  return fmt::format("; the list's first quote character, {}, quotes every value: write {}", quote, working);
}

}  // namespace

host::output::MessageText UnknownPropertyWarning(const std::string& where, const std::string& property,
                                                 const std::string& nearest) {
  if (nearest.empty()) return {"^1: unknown property ^2 is ignored ...", {where, property}};
  return {"^1: unknown property ^2 is ignored; did you mean ^3? ...", {where, property, nearest}};
}

Result<std::vector<Property>> ParsePropertyList(std::string_view text, const std::string& rule_name, bool split_lists) {
  // 1. The specifications.
  const rulesyntax::PropertyListText list = rulesyntax::ReadPropertyList(text, split_lists);
  auto unbalanced = [&rule_name, &list](std::string_view hint_from) {
    return Status::Invalid(fmt::format("{}: unbalanced quotes{}", rule_name, QuoteHint(hint_from, list.fQuote)));
  };
  if (list.fError == rulesyntax::PropertyError::kQuoteLeftOpen) return unbalanced(text);

  // 2. Name and value of each, up to the first that cannot be read.
  std::vector<Property> properties;
  for (const rulesyntax::PropertySpec& spec : list.fSpecs) {
    switch (spec.fError) {
      case rulesyntax::PropertyError::kNone: break;
      case rulesyntax::PropertyError::kEmptyName:
        return Status::Invalid(fmt::format("{}: a property has no name", rule_name));
      case rulesyntax::PropertyError::kBadlyQuotedValue: return unbalanced(spec.fText);
      // A quote in a name or a `List` item has no working form to offer.
      case rulesyntax::PropertyError::kQuoteInName:
      case rulesyntax::PropertyError::kBadlyQuotedItem:
      case rulesyntax::PropertyError::kQuoteLeftOpen: return unbalanced({});
    }
    properties.push_back({spec.fName, spec.fValue, spec.fItems});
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
