#pragma once
// Reads the document form of the saved state (see FSDocumentWriter) line by line. A line that
// does not give what is expected makes the reader write "Error reading <class>!" to the standard
// error stream and throw MCFeature::IOException.
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "featureselection/FSDocumentFormat.h"

class FSDocumentReader {
 public:
  static constexpr bool kReading = true;

  explicit FSDocumentReader(std::istream& in);

  void BeginDocument();
  void EndDocument();

  void Begin(std::string_view tag, const char* className);
  void End();
  void Int(int32_t& value);
  void Double(double& value);
  void Bool(bool& value);
  int32_t Count(int32_t ignored, int fieldsPerEntry);
  void Filler(int /*bytes*/) {}
  [[noreturn]] void Fail(const char* className = nullptr);
  void Check(bool condition) {
    if (!condition) {
      Fail();
    }
  }

 private:
  // Reads the next line and splits it into tokens; false at the end of the stream or for a line
  // that does not fit the buffer.
  bool NextLine();
  // The value of a field line of this element.
  std::string_view FieldValue(const char* element);

  std::istream& fIn;
  int64_t fRemaining;  // bytes left in the stream, -1 when the stream cannot tell
  char fLine[fs_document::kLineBuffer];
  std::vector<std::string_view> fTokens;
  std::vector<const char*> fClassNames;
};
