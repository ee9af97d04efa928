#pragma once
// Reads the binary save format (see FSBinaryWriter). A record that does not read back (wrong
// tag, short read, a count that is negative or larger than the bytes left in the stream could
// hold) makes the reader write "Error reading <class>!" to the standard error stream and throw
// MCFeature::IOException.
#include <cstdint>
#include <istream>
#include <string_view>
#include <vector>

class FSBinaryReader {
 public:
  static constexpr bool kReading = true;

  explicit FSBinaryReader(std::istream& in);

  void Begin(std::string_view tag, const char* className);
  void End();
  void Int(int32_t& value);
  void Double(double& value);
  void Bool(bool& value);
  // Reads a count whose entries hold at least fieldsPerEntry fields (4 bytes or more each).
  int32_t Count(int32_t ignored, int fieldsPerEntry);
  // Skips bytes that carry nothing.
  void Filler(int bytes);
  // Reads exactly bytes.size() bytes and tells whether they equal them; no message.
  bool Matches(std::string_view bytes);
  // Writes the message for the innermost record (or the given class) and throws.
  [[noreturn]] void Fail(const char* className = nullptr);
  // Fails unless the condition holds: for checks of what a record holds beyond its tag.
  void Check(bool condition) {
    if (!condition) {
      Fail();
    }
  }

 private:
  bool ReadBytes(char* buffer, int64_t count);

  std::istream& fIn;
  int64_t fRemaining;  // bytes left in the stream, -1 when the stream cannot tell
  std::vector<const char*> fClassNames;
};
