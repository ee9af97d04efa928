/*
 * Renders the node through ToString, converts it to UTF-8 when asked and writes it; text that does
 * not decode writes nothing.
 */
#include "mcxml/XMLInterface.h"

#include "mcxml/XMLUtf8.h"

namespace RUReredArezIZI {

void XMLInterface::Write(std::ostream& out, XMLWriteOptions& options, bool toUtf8) const {
  std::string text;
  ToString(text, options);
  if (toUtf8) {
    text = ToUtf8(text);
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace RUReredArezIZI
