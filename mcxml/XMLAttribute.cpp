/*
 * Writes an attribute as name="value"; only the value is escaped, the name goes out as stored and
 * the options are ignored.
 */
#include "mcxml/XMLAttribute.h"

#include <utility>

#include "mcxml/XMLText.h"

namespace RUReredArezIZI {

XMLAttribute::XMLAttribute(std::string name, std::string value) : fName(std::move(name)), fValue(std::move(value)) {}

void XMLAttribute::ToString(std::string& text, XMLWriteOptions& /*options*/) const {
  text += fName;
  text += "=\"";
  text += EscapeAttributeValue(fValue);
  text += '"';
}

}  // namespace RUReredArezIZI
