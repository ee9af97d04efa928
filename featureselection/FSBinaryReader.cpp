/*
 * Reads the binary save format field by field, tracking how many bytes the stream has left, where
 * it can tell, and a stack of the class names of the open records. Any short read, wrong tag or
 * implausible count goes through Fail, which prints the innermost class name and throws.
 */
#include "featureselection/FSBinaryReader.h"

#include <cstring>
#include <iostream>

#include "featureselection/FSStreamSize.h"
#include "featureselection/IOException.h"

FSBinaryReader::FSBinaryReader(std::istream& in) : fIn(in), fRemaining(fs_internal::BytesLeft(in)) {}

// With no open record, the message names FSAlgorithm.
void FSBinaryReader::Fail(const char* className) {
  if (className == nullptr) {
    className = fClassNames.empty() ? "FSAlgorithm" : fClassNames.back();
  }
  std::cerr << "Error reading " << className << "!" << std::endl;
  throw MCFeature::IOException();
}

bool FSBinaryReader::ReadBytes(char* buffer, int64_t count) {
  // When the stream size is known, a read larger than what is left fails before touching the
  // stream.
  if (fRemaining >= 0 && count > fRemaining) {
    return false;
  }
  fIn.read(buffer, static_cast<std::streamsize>(count));
  if (fIn.gcount() != static_cast<std::streamsize>(count)) {
    return false;
  }
  if (fRemaining >= 0) {
    fRemaining -= count;
  }
  return true;
}

bool FSBinaryReader::Matches(std::string_view bytes) {
  char buffer[32];
  if (bytes.size() > sizeof buffer || !ReadBytes(buffer, static_cast<int64_t>(bytes.size()))) {
    return false;
  }
  return std::memcmp(buffer, bytes.data(), bytes.size()) == 0;
}

// The name is pushed before the tag is checked, so a wrong tag is reported under the record being
// opened.
void FSBinaryReader::Begin(std::string_view tag, const char* className) {
  fClassNames.push_back(className);
  if (!Matches(tag)) {
    Fail();
  }
}

void FSBinaryReader::End() {
  if (!fClassNames.empty()) {
    fClassNames.pop_back();
  }
}

namespace {
uint64_t FromLittleEndian(const char* buffer, int bytes) {
  uint64_t bits = 0;
  // Byte 0 is the least significant: the bytes 01 00 00 00 give 1.
  for (int k = bytes - 1; k >= 0; --k) {
    bits = (bits << 8) | static_cast<unsigned char>(buffer[k]);
  }
  return bits;
}
}  // namespace

void FSBinaryReader::Int(int32_t& value) {
  char buffer[4];
  if (!ReadBytes(buffer, 4)) {
    Fail();
  }
  value = static_cast<int32_t>(static_cast<uint32_t>(FromLittleEndian(buffer, 4)));
}

void FSBinaryReader::Double(double& value) {
  char buffer[8];
  if (!ReadBytes(buffer, 8)) {
    Fail();
  }
  uint64_t bits = FromLittleEndian(buffer, 8);
  std::memcpy(&value, &bits, sizeof value);
}

void FSBinaryReader::Filler(int bytes) {
  char buffer[8];
  if (bytes > 8 || !ReadBytes(buffer, bytes)) {
    Fail();
  }
}

void FSBinaryReader::Bool(bool& value) {
  int32_t number = 0;
  Int(number);
  // Only 1 reads as true; any other integer, such as 2, reads as false.
  value = number == 1;
}

int32_t FSBinaryReader::Count(int32_t /*ignored*/, int fieldsPerEntry) {
  int32_t count = 0;
  Int(count);
  // A count is trusted only as far as the rest of the stream could hold its entries.
  if (count < 0 || (fRemaining >= 0 && static_cast<int64_t>(count) * 4 * fieldsPerEntry > fRemaining)) {
    Fail();
  }
  return count;
}
