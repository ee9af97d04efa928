/*
 * Writes each field little-endian to the stream and counts the bytes written, so callers can
 * report sizes without asking the stream.
 */
#include "featureselection/FSBinaryWriter.h"

#include <cstring>

namespace {

void PutLittleEndian(std::ostream& out, uint64_t bits, int bytes) {
  char buffer[8];
  for (int k = 0; k < bytes; ++k) {
    // The lowest byte goes first, matching the reader's FromLittleEndian.
    buffer[k] = static_cast<char>((bits >> (8 * k)) & 0xFF);
  }
  out.write(buffer, bytes);
}

}  // namespace

void FSBinaryWriter::Begin(std::string_view tag, const char* /*className*/) { Raw(tag); }

void FSBinaryWriter::Raw(std::string_view bytes) {
  fOut.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  fBytes += static_cast<int64_t>(bytes.size());
}

void FSBinaryWriter::Filler(int bytes) {
  for (int k = 0; k < bytes; ++k) {
    fOut.put('\0');
  }
  fBytes += bytes;
}

void FSBinaryWriter::Int(const int32_t& value) {
  // Negative values keep their two's-complement bits: -1 is written as FF FF FF FF.
  PutLittleEndian(fOut, static_cast<uint32_t>(value), 4);
  fBytes += 4;
}

void FSBinaryWriter::Double(const double& value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  PutLittleEndian(fOut, bits, 8);
  fBytes += 8;
}

void FSBinaryWriter::Bool(const bool& value) { Int(value ? 1 : 0); }

// Returns the size so that shared transfer code reads and writes counts through the same call.
int32_t FSBinaryWriter::Count(int32_t size, int /*fieldsPerEntry*/) {
  Int(size);
  return size;
}
