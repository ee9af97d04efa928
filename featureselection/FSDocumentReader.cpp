/*
 * Parses the line-oriented document form of saved state, splitting each line into tokens on
 * blanks, angle brackets, equals signs and quotes. The lines must come in the order they were
 * written: BeginDocument, then nested Begin/End pairs around the field reads, then EndDocument. A
 * stack of class names feeds the error message. A running count of unread bytes lets Count reject
 * lengths that the rest of the stream cannot hold.
 */
#include "featureselection/FSDocumentReader.h"

#include <charconv>
#include <cstring>
#include <iostream>

#include "featureselection/FSDocumentFormat.h"
#include "featureselection/FSStreamSize.h"
#include "featureselection/IOException.h"
#include "host/data/MCMissing.h"

namespace {
// A field line such as <Int value="3"/> splits into the tokens Int, value, 3 and /.
constexpr std::string_view kDelimiters = " \t\r\n<>=\"";
}  // namespace

FSDocumentReader::FSDocumentReader(std::istream& in) : fIn(in), fRemaining(fs_internal::BytesLeft(in)) {}

void FSDocumentReader::Fail(const char* className) {
  if (className == nullptr) {
    className = fClassNames.empty() ? "FSAlgorithm" : fClassNames.back();
  }
  std::cerr << "Error reading " << className << "!" << std::endl;
  throw MCFeature::IOException();
}

bool FSDocumentReader::NextLine() {
  // Tokens are views into fLine, so each call invalidates those of the previous line, including
  // any view FieldValue returned.
  fTokens.clear();
  if (!fIn.good()) {
    return false;
  }
  fIn.getline(fLine, sizeof fLine);
  if (fIn.fail()) {  // nothing read, or a line longer than the buffer
    return false;
  }
  if (fRemaining >= 0) {
    // gcount includes the newline that getline extracted, so the count tracks the bytes actually
    // consumed.
    fRemaining -= fIn.gcount();
  }
  std::string_view line(fLine);
  std::size_t pos = 0;
  while (pos < line.size()) {
    std::size_t start = line.find_first_not_of(kDelimiters, pos);
    if (start == std::string_view::npos) {
      break;
    }
    std::size_t stop = line.find_first_of(kDelimiters, start);
    if (stop == std::string_view::npos) {
      stop = line.size();
    }
    fTokens.push_back(line.substr(start, stop - start));
    pos = stop;
  }
  return true;
}

void FSDocumentReader::BeginDocument() {
  static const char* const kFirstTokens[] = {"?xml", "!DOCTYPE", fs_document::kRootName};
  for (const char* expected : kFirstTokens) {
    if (!NextLine() || fTokens.empty() || fTokens[0] != expected) {
      Fail("FSAlgorithm");
    }
  }
}

void FSDocumentReader::EndDocument() {
  if (!NextLine() || fTokens.empty() || fTokens[0] != std::string("/") + fs_document::kRootName) {
    Fail("FSAlgorithm");
  }
}

void FSDocumentReader::Begin(std::string_view /*tag*/, const char* className) {
  fClassNames.push_back(className);
  // The class name is pushed before the line is read, so a failure here already reports it.
  if (!NextLine() || fTokens.size() < 2 || fTokens[0] != fs_document::kObject || fTokens[1] != "name") {
    Fail();
  }
  // The name may hold blanks ("FSAlgorithm 1.00"): it runs between the quotes.
  std::string_view line(fLine);
  std::size_t open = line.find('"');
  std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
  // The text between the first two quotes must equal className exactly; a missing closing quote
  // also fails.
  if (close == std::string_view::npos || line.substr(open + 1, close - open - 1) != className) {
    Fail();
  }
}

void FSDocumentReader::End() {
  if (!NextLine() || fTokens.empty() || fTokens[0] != std::string("/") + fs_document::kObject) {
    Fail();
  }
  // The guard keeps an unbalanced End from popping an empty stack.
  if (!fClassNames.empty()) {
    fClassNames.pop_back();
  }
}

std::string_view FSDocumentReader::FieldValue(const char* element) {
  if (!NextLine() || fTokens.size() < 3 || fTokens[0] != element || fTokens[1] != "value") {
    Fail();
  }
  return fTokens[2];
}

void FSDocumentReader::Int(int32_t& value) {
  std::string_view text = FieldValue("Int");
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole token must parse, so trailing characters, as in 3x, fail.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    Fail();
  }
}

void FSDocumentReader::Double(double& value) {
  std::string_view text = FieldValue("Double");
  if (text == fs_document::kMissing) {
    value = MCMV::gMissingValue;
    return;
  }
  // from_chars reads the classic form whatever the process locale is.
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    Fail();
  }
}

void FSDocumentReader::Bool(bool& value) {
  int32_t number = 0;
  Int(number);
  // Only 1 reads as true; any other integer, 0 included, reads as false.
  value = number == 1;
}

int32_t FSDocumentReader::Count(int32_t /*ignored*/, int fieldsPerEntry) {
  int32_t count = 0;
  Int(count);
  // Each entry needs at least fieldsPerEntry lines of 17 bytes, so a count of 1000 with 2 fields
  // requires 34000 bytes left. The product is taken in 64 bits so it cannot overflow, and the
  // check is skipped when the stream size is unknown.
  if (count < 0 || (fRemaining >= 0 &&
                    static_cast<int64_t>(count) * fieldsPerEntry * fs_document::kShortestFieldLine > fRemaining)) {
    Fail();
  }
  return count;
}
