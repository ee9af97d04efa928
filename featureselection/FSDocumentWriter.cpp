/*
 * Produces the XML document form of the saved state by sending every piece through Line, which
 * indents by fLevel, appends the library newline, writes to the stream and adds the length to
 * fBytes. BeginDocument must come first: it writes the document type and the root start tag at
 * level 0 and leaves the level at 1. Begin and End bracket each object and raise and lower the
 * level. Int, Double, Bool and Count each write one element whose value attribute holds the text.
 * EndDocument drops the level to 0 and closes the root.
 */
#include "featureselection/FSDocumentWriter.h"

#include "featureselection/FSDocumentFormat.h"
#include "host/data/MCMissing.h"
#include "mcxml/XMLAttribute.h"
#include "mcxml/XMLDocType.h"
#include "mcxml/XMLElement.h"
#include "mcxml/XMLText.h"

namespace xml = RUReredArezIZI;

void FSDocumentWriter::Line(const std::string& text) {
  std::string line;
  xml::AppendIndent(line, fLevel);
  line += text;
  line += xml::kNewline;
  fOut.write(line.data(), static_cast<std::streamsize>(line.size()));
  fBytes += static_cast<int64_t>(line.size());
}

namespace {
// "<name attribute="value"" without the closing part, in the library's escaping.
std::string OpenTag(const char* name, const char* attributeName, const std::string& value) {
  std::string text = "<";
  text += name;
  text += ' ';
  xml::XMLWriteOptions options;
  xml::XMLAttribute(attributeName, value).ToString(text, options);
  return text;
}
}  // namespace

void FSDocumentWriter::BeginDocument() {
  std::string header;
  xml::XMLWriteOptions options;
  xml::XMLDocType(fs_document::kRootName, fs_document::kSystemId, "").ToString(header, options);
  fLevel = 0;
  Line(header);
  // OpenTag leaves the tag open, so ">" is appended here.
  Line(OpenTag(fs_document::kRootName, "copyright", fs_document::kCopyright) + ">");
  // Objects nest one indent below the root.
  fLevel = 1;
}

void FSDocumentWriter::EndDocument() {
  // The root end tag is written flush left whatever level unmatched Begin and End calls left
  // behind.
  fLevel = 0;
  Line(std::string("</") + fs_document::kRootName + ">");
}

// The tag is unused: every object is a kObject element carrying the class name as its name
// attribute.
void FSDocumentWriter::Begin(std::string_view /*tag*/, const char* className) {
  Line(OpenTag(fs_document::kObject, "name", className) + ">");
  ++fLevel;
}

void FSDocumentWriter::End() {
  // Lowered before writing, so the end tag lines up with its start tag.
  --fLevel;
  Line(std::string("</") + fs_document::kObject + ">");
}

void FSDocumentWriter::Field(const char* element, const std::string& value) {
  xml::XMLElement field(element);
  field.AddAttribute("value", value);
  std::string text;
  xml::XMLWriteOptions options;
  // Kept on one line, since Line supplies the indentation and the newline.
  options.fPretty = false;
  field.ToString(text, options);
  Line(text);
}

void FSDocumentWriter::Int(const int32_t& value) { Field("Int", xml::IntegerToText(value)); }

void FSDocumentWriter::Double(const double& value) {
  // A missing value is matched by exact comparison and written as the kMissing text instead of a
  // number.
  Field("Double", value == MCMV::gMissingValue ? std::string(fs_document::kMissing) : xml::NumberToText(value));
}

void FSDocumentWriter::Bool(const bool& value) { Int(value ? 1 : 0); }

// Writes the size as one Int and returns it unchanged, so the caller loops exactly as it does when
// reading.
int32_t FSDocumentWriter::Count(int32_t size, int /*fieldsPerEntry*/) {
  Int(size);
  return size;
}
