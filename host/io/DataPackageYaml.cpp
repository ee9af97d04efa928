// YAML descriptors as JSON: the JSON is built from the YAML parser's events as they come, with
// the core schema's typing of plain scalars, a bound on depth and a bound on what aliases repeat.
// The parser's own document model is not used: it takes time in the square of a mapping's size.
#include <fmt/format.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <charconv>
#include <cstdint>
#include <sstream>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "host/io/DataPackageFile.h"
#include "host/io/DataPackageFile_internal.h"
#include "host/io/TextEncoding.h"

namespace host::io {

namespace {

using json = nlohmann::ordered_json;

bool AllOf(std::string_view text, bool (*accepts)(char)) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!accepts(c)) return false;
  }
  return true;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An integer of the core schema ([-+]digits, 0o..., 0x...) as JSON; null when the text is none.
json IntegerOf(std::string_view text) {
  int base = 10;
  std::string_view digits = text;
  bool negative = false;
  if (digits.substr(0, 2) == "0o" && AllOf(digits.substr(2), IsOctalDigit)) {
    base = 8;
    digits.remove_prefix(2);
  } else if (digits.substr(0, 2) == "0x" && AllOf(digits.substr(2), IsHexDigit)) {
    base = 16;
    digits.remove_prefix(2);
  } else {
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
      negative = digits[0] == '-';
      digits.remove_prefix(1);
    }
    if (!AllOf(digits, IsDecimalDigit)) return nullptr;
  }
  uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (error == std::errc() && end == digits.data() + digits.size()) {
    if (!negative) return magnitude;
    if (magnitude <= uint64_t{1} << 63) return static_cast<int64_t>(0 - magnitude);
  }
  // Beyond 64 bits: a number as JSON's parser would keep it, a double.
  double value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return negative ? -value : value;
}

// A decimal number of the core schema ([-+](.digits | digits[.digits])[e[-+]digits]); null when
// the text is none. Infinities and not-a-number have no JSON form: they stay texts.
json DecimalOf(std::string_view text) {
  std::string_view rest = text;
  if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) rest.remove_prefix(1);
  std::size_t i = 0;
  std::size_t whole = 0;
  while (i < rest.size() && IsDecimalDigit(rest[i])) ++i, ++whole;
  std::size_t fraction = 0;
  if (i < rest.size() && rest[i] == '.') {
    for (++i; i < rest.size() && IsDecimalDigit(rest[i]); ++i) ++fraction;
  }
  if (whole == 0 && fraction == 0) return nullptr;
  if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
    ++i;
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) ++i;
    const std::size_t exponent = i;
    while (i < rest.size() && IsDecimalDigit(rest[i])) ++i;
    if (i == exponent) return nullptr;
  }
  if (i != rest.size()) return nullptr;
  double value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (end != rest.data() + rest.size() || (error != std::errc() && error != std::errc::result_out_of_range)) {
    return nullptr;
  }
  return text[0] == '-' ? -value : value;
}

// A scalar typed as the core schema says: "?" is a plain scalar without a tag, "!" a quoted one
// (always a text); a tag of the core schema types it as a plain one would be.
json TypedScalar(const std::string& tag, const std::string& text) {
  if (tag == "tag:yaml.org,2002:null") return nullptr;
  const bool plain = tag == "?" || tag == "tag:yaml.org,2002:bool" || tag == "tag:yaml.org,2002:int" ||
                     tag == "tag:yaml.org,2002:float";
  if (!plain) return text;
  if (text == "true" || text == "True" || text == "TRUE") return true;
  if (text == "false" || text == "False" || text == "FALSE") return false;
  if (json integer = IntegerOf(text); !integer.is_null()) return integer;
  if (json number = DecimalOf(text); !number.is_null()) return number;
  return text;
}

// A problem found while the events come, where it is in the file.
struct YamlError {
  YAML::Mark fMark;
  std::string fWhat;
};

// Builds the JSON of the first document. Each list or mapping under construction is a frame of a
// stack; a finished value goes into the frame below it, under the key that frame waits to fill.
class JsonBuilder : public YAML::EventHandler {
 public:
  explicit JsonBuilder(std::size_t text_size) : fBudget(4 * static_cast<int64_t>(text_size) + 4096) {}

  json TakeDocument() { return std::move(fDocument); }

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}

  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    if (TakesKey()) throw YamlError{mark, "a key must be a text"};
    Add(mark, anchor, nullptr, 1);
  }

  void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                const std::string& value) override {
    const int64_t cost = 1 + static_cast<int64_t>(value.size());
    if (TakesKey()) {
      Spend(mark, cost);
      Frame& frame = fFrames.back();
      if (!frame.fKeys.insert(value).second) {
        throw YamlError{mark, fmt::format("the key '{}' is given twice", value)};
      }
      frame.fKey = value;
      frame.fHasKey = true;
      frame.fCost += cost;
      return;
    }
    Add(mark, anchor, TypedScalar(tag, value), cost);
  }

  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    if (TakesKey()) throw YamlError{mark, "a key must be a text"};
    if (anchor >= fAnchors.size() || !fAnchors[anchor].fDone) {
      throw YamlError{mark, "an alias stands inside the value it names"};
    }
    const Anchored& anchored = fAnchors[anchor];
    Add(mark, YAML::NullAnchor, anchored.fValue, anchored.fCost);
  }

  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    Open(mark, anchor, json::array());
  }
  void OnSequenceEnd() override { Close(); }

  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    Open(mark, anchor, json::object());
  }
  void OnMapEnd() override { Close(); }

 private:
  struct Frame {
    json fValue;
    YAML::Mark fMark;
    YAML::anchor_t fAnchor = YAML::NullAnchor;
    int64_t fCost = 1;
    std::string fKey;
    bool fHasKey = false;
    std::unordered_set<std::string> fKeys;  // a mapping's keys so far
  };
  struct Anchored {
    json fValue;
    int64_t fCost = 0;
    bool fDone = false;
  };

  bool TakesKey() const { return !fFrames.empty() && fFrames.back().fValue.is_object() && !fFrames.back().fHasKey; }

  // Every value built counts, a text by its bytes, an alias by all it repeats: aliases that
  // repeat much of the document again and again are refused before the copy outgrows the file.
  void Spend(const YAML::Mark& mark, int64_t cost) {
    fBudget -= cost;
    if (fBudget < 0) {
      throw YamlError{mark,
                      "its aliases repeat more than the file holds four times over (the most this program copies)"};
    }
  }

  void Open(const YAML::Mark& mark, YAML::anchor_t anchor, json value) {
    // Levels of lists and mappings, as a JSON descriptor's brackets are counted.
    if (TakesKey()) throw YamlError{mark, "a key must be a text"};
    if (fFrames.size() >= static_cast<std::size_t>(kMaxDescriptorDepth)) {
      throw YamlError{
          mark, fmt::format("nested more than {} levels deep (the most this program reads)", kMaxDescriptorDepth)};
    }
    Spend(mark, 1);
    Remember(anchor);
    Frame& frame = fFrames.emplace_back();
    frame.fValue = std::move(value);
    frame.fMark = mark;
    frame.fAnchor = anchor;
  }

  void Close() {
    Frame frame = std::move(fFrames.back());
    fFrames.pop_back();
    Place(frame.fMark, frame.fAnchor, std::move(frame.fValue), frame.fCost);
  }

  void Add(const YAML::Mark& mark, YAML::anchor_t anchor, json value, int64_t cost) {
    Spend(mark, cost);
    Remember(anchor);
    Place(mark, anchor, std::move(value), cost);
  }

  void Remember(YAML::anchor_t anchor) {
    if (anchor == YAML::NullAnchor) return;
    if (anchor >= fAnchors.size()) fAnchors.resize(anchor + 1);
    fAnchors[anchor] = Anchored();
  }

  // A finished value into the frame below (its cost counted there too), or as the document.
  void Place(const YAML::Mark&, YAML::anchor_t anchor, json value, int64_t cost) {
    if (anchor != YAML::NullAnchor) fAnchors[anchor] = Anchored{value, cost, true};
    if (fFrames.empty()) {
      fDocument = std::move(value);
      return;
    }
    Frame& frame = fFrames.back();
    frame.fCost += cost;
    if (frame.fValue.is_array()) {
      frame.fValue.push_back(std::move(value));
      return;
    }
    // The keys are known to differ: no look through the mapping for each.
    auto& members = static_cast<json::object_t::Container&>(frame.fValue.get_ref<json::object_t&>());
    members.emplace_back(std::move(frame.fKey), std::move(value));
    frame.fHasKey = false;
  }

  std::vector<Frame> fFrames;
  std::vector<Anchored> fAnchors;  // by the parser's anchor number
  json fDocument;
  int64_t fBudget;
};

}  // namespace

Result<json> YamlToJson(const std::string& text, const std::string& path) {
  const auto located = [&](const YAML::Mark& mark, const std::string& what) {
    if (mark.is_null() || mark.pos < 0) return Status::Invalid(fmt::format("{}: {}", path, what));
    const auto [line, column] = LineColumn(text, static_cast<std::size_t>(mark.pos));
    return Status::Invalid(fmt::format("{}:{}:{}: {}", path, line, column, what));
  };
  if (const std::size_t bad = FindInvalidUtf8(text); bad != std::string::npos) {
    const auto [line, column] = LineColumn(text, bad);
    return Status::Invalid(fmt::format("{}:{}:{}: byte 0x{:02X} is not UTF-8 text (a descriptor is UTF-8)", path, line,
                                       column, static_cast<unsigned char>(text[bad])));
  }
  JsonBuilder builder(text.size());
  try {
    std::istringstream in(text);
    YAML::Parser parser(in);
    parser.HandleNextDocument(builder);
  } catch (const YamlError& error) {
    return located(error.fMark, error.fWhat);
  } catch (const YAML::Exception& error) {
    return located(error.mark, fmt::format("malformed YAML: {}", error.msg));
  }
  return builder.TakeDocument();
}

}  // namespace host::io
