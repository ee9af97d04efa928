/*
 * Converts narrow text to UTF-8 by decoding each multibyte character with mbrtowc under the
 * current C locale and encoding the resulting wide value. The conversion state and a pending high
 * surrogate carry across iterations. This lets a UTF-16 pair from a 16-bit wchar_t be joined
 * before it is encoded.
 */
#include "mcxml/XMLUtf8.h"

#include <cwchar>

namespace RUReredArezIZI {

void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    // Two bytes cover U+0080 to U+07FF; for example U+00E9 gives 0xC3 0xA9.
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
    // A surrogate on its own has no UTF-8 form.
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::mbstate_t state{};
  const char* next = text.data();
  std::size_t left = text.size();
  char32_t pendingHigh = 0;  // a high surrogate waiting for its partner (16-bit wchar_t only)
  while (left > 0) {
    wchar_t unit = 0;
    std::size_t used = std::mbrtowc(&unit, next, left, &state);
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
      return std::string();
    }
    // mbrtowc returns 0 for a decoded NUL. Counting it as one byte keeps the loop advancing and
    // keeps the NUL in the output.
    if (used == 0) {  // an embedded NUL
      used = 1;
    }
    next += used;
    left -= used;
    auto code = static_cast<char32_t>(unit);
    if (code >= 0xD800 && code <= 0xDBFF) {
      pendingHigh = code;
      continue;
    }
    if (code >= 0xDC00 && code <= 0xDFFF && pendingHigh != 0) {
      // For example, 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high
      // surrogate not followed by a low one is dropped at the reset below.
      code = 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00);
    }
    pendingHigh = 0;
    AppendUtf8(out, code);
  }
  return out;
}

}  // namespace RUReredArezIZI
