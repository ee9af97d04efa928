#pragma once
// Whether a value of a variable is missing, and how: the one answer every reader of the data
// asks for (the procedure's value readers, the screening's records, standard rules, expressions,
// rank, rule outcomes), so that they cannot drift apart.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"

namespace host {

enum class Missingness {
  kValue,
  kSystem,  // a number: the system-missing value; a text: blanks only (or nothing)
  kUser,    // one of the variable's user-missing codes
};

// A text with no character but blanks. Texts are compared as if padded with blanks to the longer
// of the two, so that a stored text with trailing blanks and one without are the same value.
inline bool IsBlankText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
inline std::string_view WithoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// How a number of `info`'s variable is missing.
inline Missingness MissingnessOf(const VariableInfo& info, double value) {
  if (value == MCMV::gMissingValue) return Missingness::kSystem;
  const std::vector<double>& codes = info.fNumMissing;
  return !codes.empty() && std::find(codes.begin(), codes.end(), value) != codes.end() ? Missingness::kUser
                                                                                       : Missingness::kValue;
}
// How a text of `info`'s variable is missing: blank, a code, or a value.
inline Missingness MissingnessOfText(const VariableInfo& info, std::string_view text) {
  text = WithoutTrailingBlanks(text);
  if (text.empty()) return Missingness::kSystem;
  for (const std::string& code : info.fStrMissing) {
    if (WithoutTrailingBlanks(code) == text) return Missingness::kUser;
  }
  return Missingness::kValue;
}
inline bool IsMissing(const VariableInfo& info, double value) {
  return MissingnessOf(info, value) != Missingness::kValue;
}
inline bool IsMissingText(const VariableInfo& info, std::string_view text) {
  return MissingnessOfText(info, text) != Missingness::kValue;
}

// The policy of the empty-case and identifier checks: a text is judged by its blanks alone, so a
// user-missing text code ("unknown"), missing everywhere else, is a value there.
inline bool IsEmptyForCaseChecks(std::string_view text) { return IsBlankText(text); }

}  // namespace host
