#pragma once
#include <string>
#include <string_view>

namespace RUReredArezIZI {

// Converts text in the process's narrow encoding (the LC_CTYPE of the current C locale) to UTF-8.
// Text that does not decode gives an empty string.
std::string ToUtf8(std::string_view text);

// Appends the UTF-8 form of one code point; lone surrogates and values beyond the Unicode range
// are dropped.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace RUReredArezIZI
