/*
 * Builds an element's markup by appending to one shared string: the start tag, the attributes, the
 * children in insertion order, and then either an end tag or "/>" when there are no children.
 * Nesting depth lives in options.fLevel. It is raised around attributes and children and restored
 * after each, so siblings share one level.
 */
#include "mcxml/XMLElement.h"

#include <utility>

#include "mcxml/XMLAssert.h"
#include "mcxml/XMLText.h"

namespace RUReredArezIZI {

XMLElement::XMLElement(std::string name) : fName(std::move(name)) {}

void XMLElement::AddAttribute(const std::string& name, const std::string& text) {
  fAttributes.push_back(std::make_unique<XMLAttribute>(name, text));
}

void XMLElement::AddAttribute(const std::string& name, const char* text) { AddAttribute(name, std::string(text)); }

void XMLElement::AddAttribute(const std::string& name, double number) { AddAttribute(name, NumberToText(number)); }

void XMLElement::AddAttribute(std::unique_ptr<XMLAttribute> attribute) {
  MCXML_ASSERT("xmlelement", attribute);
  fAttributes.push_back(std::move(attribute));
}

void XMLElement::AddChild(std::unique_ptr<XMLInterface> element) {
  MCXML_ASSERT("xmlelement", element);
  fChildren.push_back(std::move(element));
}

void XMLElement::ToString(std::string& text, XMLWriteOptions& options) const {
  // After a text sibling both flags are off, so this tag follows the text directly. The attributes
  // in the loop below then fall back to single spaces with no indent.
  if (options.WantsNewline()) {
    text += kNewline;
  }
  if (options.WantsIndent()) {
    AppendIndent(text, options.fLevel);
  }
  text += '<';
  text += fName;
  if (!fAttributes.empty()) {
    ++options.fLevel;
    for (const auto& attribute : fAttributes) {
      if (options.WantsNewline()) {
        text += kNewline;
      } else {
        text += ' ';
      }
      if (options.WantsIndent()) {
        AppendIndent(text, options.fLevel);
      }
      attribute->ToString(text, options);
    }
    --options.fLevel;
  }
  if (!fChildren.empty()) {
    text += '>';
    // Children, text included, are written one level deeper. An element with attributes but no
    // children still closes with "/>".
    ++options.fLevel;
    for (const auto& child : fChildren) {
      child->ToString(text, options);
    }
    --options.fLevel;
    if (options.WantsNewline()) {
      text += kNewline;
    }
    if (options.WantsIndent()) {
      AppendIndent(text, options.fLevel);
    }
    text += "</";
    text += fName;
    text += '>';
  } else {
    text += "/>";
  }
  // Switched back on so that the next sibling, or the parent's end tag, starts a new indented line
  // even when this element's last child was text.
  options.fNewlineBefore = true;
  options.fIndent = true;
}

}  // namespace RUReredArezIZI
