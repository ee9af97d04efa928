#pragma once
// Writes the component's binary save format: 5-byte tags, 4-byte little-endian integers, 8-byte
// little-endian IEEE doubles, booleans as integers 1/0, no padding. One of the four archives that
// the persistent classes describe their fields to (see FSBinaryReader, FSDocumentWriter,
// FSDocumentReader).
#include <cstdint>
#include <ostream>
#include <string_view>

class FSBinaryWriter {
 public:
  static constexpr bool kReading = false;

  explicit FSBinaryWriter(std::ostream& out) : fOut(out) {}

  // Bytes written so far.
  int64_t Bytes() const { return fBytes; }

  void Begin(std::string_view tag, const char* className);
  void End() {}
  void Int(const int32_t& value);
  void Double(const double& value);
  void Bool(const bool& value);
  // Writes a vector's size; fieldsPerEntry matters to readers only.
  int32_t Count(int32_t size, int fieldsPerEntry);
  void Raw(std::string_view bytes);
  // Bytes that carry nothing (zeros).
  void Filler(int bytes);
  void Check(bool /*condition*/) {}

 private:
  std::ostream& fOut;
  int64_t fBytes = 0;
};
