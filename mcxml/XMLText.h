#pragma once
// Text helpers of the XML writer: fixed strings, escaping and number formatting. Numbers are
// always formatted in the classic locale, whatever the process locale is.
#include <cstdint>
#include <string>
#include <string_view>

namespace RUReredArezIZI {

inline constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
inline constexpr std::string_view kNewline = "\n";
inline constexpr std::string_view kIndentUnit = "\t";
inline constexpr std::string_view kDocTypeKeyword = "DOCTYPE";
inline constexpr std::string_view kSystemKeyword = "SYSTEM";

// Replaces every occurrence from left to right, resuming after each inserted replacement, so a
// replacement that contains the searched text is not replaced again. An empty find is a no-op.
void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement);

// "&" first, then "<", ">" and the double quote.
std::string EscapeAttributeValue(std::string_view value);
// "&" first, then "<"; nothing else.
std::string EscapeText(std::string_view text);

// 15 significant digits, the shorter of fixed and exponent notation ("%.15g").
std::string NumberToText(double value);
// The same with an explicit printf format holding one floating-point conversion.
std::string NumberToText(double value, const char* format);
std::string IntegerToText(int64_t value);

// Appends one indentation unit per level.
void AppendIndent(std::string& text, int32_t level);

}  // namespace RUReredArezIZI
