#include "mcxml/XMLString.h"

#include <utility>

#include "mcxml/XMLText.h"

namespace RUReredArezIZI {

XMLString::XMLString(std::string text) : fText(std::move(text)) {}

void XMLString::ToString(std::string& text, XMLWriteOptions& options) const {
  text += EscapeText(fText);
  // Whitespace added after the text would become part of it.
  options.fNewlineBefore = false;
  options.fIndent = false;
}

}  // namespace RUReredArezIZI
