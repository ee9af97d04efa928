#pragma once
// Writes the document form of the saved state: an XML text, one line per object start, field
// and object end, indented by one tab per nesting level. The persistent classes describe their
// fields to it exactly as to FSBinaryWriter, so both forms hold the same fields in the same order.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

class FSDocumentWriter {
 public:
  static constexpr bool kReading = false;

  explicit FSDocumentWriter(std::ostream& out) : fOut(out) {}

  // Characters written so far.
  int64_t Bytes() const { return fBytes; }

  // The declaration, the document type and the root start tag; and the root end tag.
  void BeginDocument();
  void EndDocument();

  void Begin(std::string_view tag, const char* className);
  void End();
  void Int(const int32_t& value);
  void Double(const double& value);
  void Bool(const bool& value);
  int32_t Count(int32_t size, int fieldsPerEntry);
  // Filler bytes of the binary form are not part of the document.
  void Filler(int /*bytes*/) {}
  void Check(bool /*condition*/) {}

 private:
  void Line(const std::string& text);
  void Field(const char* element, const std::string& value);

  std::ostream& fOut;
  int64_t fBytes = 0;
  int32_t fLevel = 0;
};
