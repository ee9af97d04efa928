#pragma once
// Making nodes and writing whole documents.
#include <memory>
#include <ostream>
#include <string>

#include "mcxml/XMLDocType.h"
#include "mcxml/XMLElement.h"
#include "mcxml/XMLString.h"

namespace RUReredArezIZI {

std::unique_ptr<XMLElement> CreateElement(const std::string& name);
std::unique_ptr<XMLString> CreateString(const std::string& text);
std::unique_ptr<XMLDocType> CreateDocType(const std::string& rootName, const std::string& systemId,
                                          const std::string& internalSubset = std::string());

// Writes the document type (which carries the declaration) when given, otherwise the declaration
// and a newline, then the root element. The text goes out byte for byte.
void WriteDocument(std::ostream& out, const XMLDocType* docType, const XMLElement& root, bool pretty);
// The same, every part converted from the process's narrow encoding to UTF-8.
void WriteDocumentUtf8(std::ostream& out, const XMLDocType* docType, const XMLElement& root, bool pretty);

}  // namespace RUReredArezIZI
