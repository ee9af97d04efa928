/*
 * Writes the XML declaration, a newline, then a DOCTYPE with the root name and a SYSTEM identifier
 * in double quotes, the identifier not escaped. When an internal subset is given, it follows
 * inside brackets, with "[" and "]" each starting a new line.
 */
#include "mcxml/XMLDocType.h"

#include <utility>

#include "mcxml/XMLText.h"

namespace RUReredArezIZI {

XMLDocType::XMLDocType(std::string rootName, std::string systemId, std::string internalSubset)
    : fRootName(std::move(rootName)), fSystemId(std::move(systemId)), fInternalSubset(std::move(internalSubset)) {}

void XMLDocType::ToString(std::string& text, XMLWriteOptions& /*options*/) const {
  text += kDeclaration;
  text += kNewline;
  text += "<!";
  text += kDocTypeKeyword;
  text += ' ';
  text += fRootName;
  text += ' ';
  text += kSystemKeyword;
  text += " \"";
  text += fSystemId;
  text += '"';
  if (!fInternalSubset.empty()) {
    text += kNewline;
    text += '[';
    text += fInternalSubset;
    text += kNewline;
    text += ']';
  }
  text += '>';
}

}  // namespace RUReredArezIZI
