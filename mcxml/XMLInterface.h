#pragma once
#include <ostream>
#include <string>

#include "mcxml/XMLWriteOptions.h"

namespace RUReredArezIZI {

// A node of a document: element, attribute, text or document type.
class XMLInterface {
 public:
  virtual ~XMLInterface() = default;
  // Appends the node's text.
  virtual void ToString(std::string& text, XMLWriteOptions& options) const = 0;
  // Writes the node's text to a byte stream, converted from the process's narrow encoding to
  // UTF-8 when asked. Stream failures are left to the stream.
  virtual void Write(std::ostream& out, XMLWriteOptions& options, bool toUtf8) const;
};

}  // namespace RUReredArezIZI
