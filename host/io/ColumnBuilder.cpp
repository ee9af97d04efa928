/*
 * Shortens a cell text for messages, quoting at most 40 bytes.
 */
#include "host/io/ColumnBuilder.h"

namespace host::io {

std::string Quoted(std::string_view text) {
  constexpr std::size_t kMaxShown = 40;
  if (text.size() <= kMaxShown) return fmt::format("'{}'", Printable(text));
  // Backing off over UTF-8 continuation bytes (10xxxxxx) keeps the cut before a whole character.
  std::size_t cut = kMaxShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  return fmt::format("'{}...'", Printable(text.substr(0, cut)));
}

}  // namespace host::io
