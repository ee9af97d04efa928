/*
 * String helpers for the XML writer: substring replacement used by the escapers,
 * locale-independent number formatting, and indentation. The escapers run ReplaceAll with "&"
 * first, so the ampersands of the entities they insert are never escaped again.
 */
#include "mcxml/XMLText.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace RUReredArezIZI {

void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement) {
  if (find.empty()) {
    return;
  }
  std::size_t pos = 0;
  while ((pos = text.find(find, pos)) != std::string::npos) {
    text.replace(pos, find.size(), replacement);
    // Without this skip, replacing "&" with "&amp;" would find its own "&" again on every pass and
    // never finish.
    pos += replacement.size();
  }
}

std::string EscapeAttributeValue(std::string_view value) {
  std::string text(value);
  ReplaceAll(text, "&", "&amp;");
  ReplaceAll(text, "<", "&lt;");
  ReplaceAll(text, ">", "&gt;");
  ReplaceAll(text, "\"", "&quot;");
  return text;
}

std::string EscapeText(std::string_view value) {
  std::string text(value);
  ReplaceAll(text, "&", "&amp;");
  ReplaceAll(text, "<", "&lt;");
  return text;
}

std::string NumberToText(double value) {
  // to_chars with a precision is defined as printf's %.15g in the C locale.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

std::string NumberToText(double value, const char* format) {
  char buffer[512];
  int length = std::snprintf(buffer, sizeof buffer, format, value);
  if (length < 0) {
    return std::string();
  }
  // snprintf returns the full length even when it cuts the text, so the copy is capped at the 511
  // bytes actually written.
  std::string text(buffer, static_cast<std::size_t>(length) < sizeof buffer ? length : sizeof buffer - 1);
  // printf uses the process locale's decimal point; documents always use the classic one.
  const char* point = std::localeconv()->decimal_point;
  // A multi-byte decimal point is replaced whole, and only its first occurrence is changed; for
  // example "3,14" becomes "3.14" under a comma locale.
  if (point != nullptr && std::strcmp(point, ".") != 0 && *point != '\0') {
    std::size_t pos = text.find(point);
    if (pos != std::string::npos) {
      text = text.substr(0, pos) + '.' + text.substr(pos + std::strlen(point));
    }
  }
  return text;
}

std::string IntegerToText(int64_t value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void AppendIndent(std::string& text, int32_t level) {
  // A level of 0 or less appends nothing.
  for (int32_t k = 0; k < level; ++k) {
    text += kIndentUnit;
  }
}

}  // namespace RUReredArezIZI
