/*
 * Turns the command parser's errors and warnings into catalogue messages with ^n arguments and
 * hands each to IssueMessage, together with the command name and a place. The error methods use
 * the line and column from the last SetPlace, so it must be called before them. The warnings pass
 * no place, which Issue's defaults give as 0.
 */
#include "host/syntax/ParserMessage.h"

#include <fmt/format.h>

#include "host/output/MessageCatalog.h"

using host::output::Severity;

// Example: (0, 2, 100, 1) gives "greater than 0 and at most 100". An option other than 1 or 2 adds
// nothing, so with both absent the result is "".
std::string ParserMessage::BoundsText(double lower, int lowerOption, double upper, int upperOption) {
  std::string text;
  if (lowerOption == 1) text = fmt::format("at least {}", lower);
  if (lowerOption == 2) text = fmt::format("greater than {}", lower);
  if (upperOption == 1 || upperOption == 2) {
    // " and " is added only when a lower bound was written first.
    if (!text.empty()) text += " and ";
    text += upperOption == 1 ? fmt::format("at most {}", upper) : fmt::format("less than {}", upper);
  }
  return text;
}

void ParserMessage::SetPlace(int line, int column) {
  fLine = line;
  fColumn = column;
}

void ParserMessage::ParamExclAnyOther(const std::string& param, const std::string& subcommand) {
  Issue(Severity::kError, {"^1 cannot be combined with any other keyword...", {param}}, fLine, fColumn, subcommand);
}

void ParserMessage::KeyWordNoValue(const std::string& keyword, const std::string& subcommand) {
  Issue(Severity::kError, {"^1 must stand alone: no value may follow it...", {keyword}}, fLine, fColumn, subcommand);
}

void ParserMessage::WrongValueType(const std::string& keyword, const std::string& subcommand) {
  Issue(Severity::kError, {"the value given with ^1 is not of the form or type it needs...", {keyword}}, fLine, fColumn,
        subcommand);
}

void ParserMessage::ParamValueBreakBdry(double value, double lower, int lowerOption, double upper, int upperOption,
                                        const std::string& param, const std::string& subcommand) {
  Issue(Severity::kError,
        {"^1 must be ^2; found '^3'...",
         {param, BoundsText(lower, lowerOption, upper, upperOption), fmt::format("{}", value)}},
        fLine, fColumn, subcommand);
}

void ParserMessage::InvalidParamOption(const std::string& token, const std::string& param,
                                       const std::string& subcommand) {
  Issue(Severity::kError, {"'^1' is not a valid value for ^2...", {token, param}}, fLine, fColumn, subcommand);
}

// Argument order differs from parameter order: the message names keyword2, then keyword1 and
// subcommand1, while subcommand2 is the place's subcommand.
void ParserMessage::VariableTwoVarList(const std::string& name, const std::string& keyword2,
                                       const std::string& subcommand2, const std::string& keyword1,
                                       const std::string& subcommand1) {
  Issue(Severity::kError,
        {"the variable name ^1 given for ^2 is already given for ^3 (subcommand ^4); a name may be used only once...",
         {name, keyword2, keyword1, subcommand1}},
        fLine, fColumn, subcommand2);
}

void ParserMessage::NoTableRequested() {
  Issue(Severity::kWarning,
        {"no output is requested: variable checks, identifier checks, empty-case checks, rule summaries and the case "
         "report are all turned off...",
         {}});
}

void ParserMessage::DisableWeight() {
  Issue(Severity::kWarning, {"this command does not weight cases; the weight setting is ignored while it runs...", {}});
}

std::string ParserMessage::GetTranslatedText(const std::string& text, const std::string& arg1, const std::string& arg2,
                                             const std::string& arg3) const {
  // When the catalogue has no text for the key, the key itself serves as the template.
  std::string templ = host::output::TranslateText(text);
  if (templ.empty()) templ = text;
  // One pass, so that an argument holding "^2" is not itself filled in.
  std::string result;
  result.reserve(templ.size() + arg1.size() + arg2.size() + arg3.size());
  for (std::size_t pos = 0; pos < templ.size(); ++pos) {
    // A '^' followed by anything other than 1 to 3, or standing last, is copied as is, so "^4"
    // stays literal. For example, "^1 and ^2" with arg1 "^2" and arg2 "x" gives "^2 and x".
    if (templ[pos] == '^' && pos + 1 < templ.size() && templ[pos + 1] >= '1' && templ[pos + 1] <= '3') {
      const char which = templ[++pos];
      result += which == '1' ? arg1 : which == '2' ? arg2 : arg3;
    } else {
      result += templ[pos];
    }
  }
  return result;
}

// The place is built from the stored command name plus the given position, subcommand and keyword.
void ParserMessage::Issue(host::output::Severity severity, const host::output::MessageText& message, int line,
                          int column, const std::string& subcommand, const std::string& keyword) const {
  host::output::MessagePlace place;
  place.fCommand = fCommand;
  place.fLine = line;
  place.fColumn = column;
  place.fSubcommand = subcommand;
  place.fKeyword = keyword;
  host::output::IssueMessage(severity, message, place);
}
