#pragma once
// The English message catalogue. A text that ends with "..." is a message key: the caller passes
// a short key and the catalogue gives the complete sentence, with the same placeholders (^k, %k,
// [..]N) as the key.
#include <string>
#include <vector>

namespace host::output {

// Whether the text is a message key (ends with "...").
bool IsMessageKey(const std::string& text);

// The catalogue's text for a key, or null when the catalogue has none.
const std::string* FindCatalogText(const std::string& key);

// The text to show for `key`: the catalogue's sentence; for a key the catalogue does not know,
// the key without its trailing dots and blanks; any other text unchanged.
std::string TranslateText(const std::string& key);

// Every key the catalogue holds, in catalogue order.
std::vector<std::string> CatalogKeys();

}  // namespace host::output
