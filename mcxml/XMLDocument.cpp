/*
 * Factory functions that wrap node construction in unique_ptr, and two document writers that share
 * one routine. That routine writes the document type, or failing that the bare declaration, and
 * then the root element, passing one options object through both and converting to UTF-8 when
 * asked.
 */
#include "mcxml/XMLDocument.h"

#include "mcxml/XMLText.h"
#include "mcxml/XMLUtf8.h"

namespace RUReredArezIZI {

std::unique_ptr<XMLElement> CreateElement(const std::string& name) { return std::make_unique<XMLElement>(name); }

std::unique_ptr<XMLString> CreateString(const std::string& text) { return std::make_unique<XMLString>(text); }

std::unique_ptr<XMLDocType> CreateDocType(const std::string& rootName, const std::string& systemId,
                                          const std::string& internalSubset) {
  return std::make_unique<XMLDocType>(rootName, systemId, internalSubset);
}

namespace {

void WriteParts(std::ostream& out, const XMLDocType* docType, const XMLElement& root, bool pretty, bool toUtf8) {
  // One options object serves both parts, so any flags the document type leaves in it reach the
  // root's ToString; fLevel starts at 0.
  XMLWriteOptions options;
  options.fPretty = pretty;
  if (docType != nullptr) {
    docType->Write(out, options, toUtf8);
  } else {
    // A pretty root starts with its own newline; otherwise the declaration ends its line itself.
    std::string declaration(kDeclaration);
    if (!pretty) {
      declaration += kNewline;
    }
    // The declaration is written as is even when toUtf8 is set; its text is plain ASCII.
    out.write(declaration.data(), static_cast<std::streamsize>(declaration.size()));
  }
  root.Write(out, options, toUtf8);
}

}  // namespace

void WriteDocument(std::ostream& out, const XMLDocType* docType, const XMLElement& root, bool pretty) {
  WriteParts(out, docType, root, pretty, /*toUtf8=*/false);
}

void WriteDocumentUtf8(std::ostream& out, const XMLDocType* docType, const XMLElement& root, bool pretty) {
  WriteParts(out, docType, root, pretty, /*toUtf8=*/true);
}

}  // namespace RUReredArezIZI
