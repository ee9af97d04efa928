// YAML descriptors as JSON: the YAML parser builds its document, which is copied into JSON with
// the core schema's typing of plain scalars, a bound on depth and a bound on what aliases repeat.
#include <fmt/format.h>
#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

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

// A plain scalar typed as the core schema says; a text when it is no boolean or number.
json PlainScalar(const std::string& text) {
  if (text == "true" || text == "True" || text == "TRUE") return true;
  if (text == "false" || text == "False" || text == "FALSE") return false;
  if (json integer = IntegerOf(text); !integer.is_null()) return integer;
  if (json number = DecimalOf(text); !number.is_null()) return number;
  return text;
}

class Converter {
 public:
  Converter(const std::string& text, const std::string& path)
      : fText(text), fPath(path), fBudget(4 * static_cast<int64_t>(text.size()) + 4096) {}

  Result<json> Convert(const YAML::Node& node, int depth) {
    // Levels of lists and objects, as a JSON descriptor's brackets are counted.
    if ((node.IsSequence() || node.IsMap()) && depth >= kMaxDescriptorDepth) {
      return Error(node.Mark(),
                   fmt::format("nested more than {} levels deep (the most this program reads)", kMaxDescriptorDepth));
    }
    // Every value copied counts, a text by its bytes: aliases that repeat much of the
    // document again and again are refused before the copy outgrows the file.
    fBudget -= 1 + (node.IsScalar() ? static_cast<int64_t>(node.Scalar().size()) : 0);
    if (fBudget < 0) {
      return Error(node.Mark(),
                   "its aliases repeat more than the file holds four times over (the most this program copies)");
    }
    switch (node.Type()) {
      case YAML::NodeType::Undefined:
      case YAML::NodeType::Null: return json(nullptr);
      case YAML::NodeType::Scalar: return Scalar(node);
      case YAML::NodeType::Sequence: {
        json list = json::array();
        for (const YAML::Node& item : node) {
          VD_ASSIGN_OR_RETURN(json value, Convert(item, depth + 1));
          list.push_back(std::move(value));
        }
        return list;
      }
      case YAML::NodeType::Map: {
        json object = json::object();
        for (const auto& item : node) {
          if (!item.first.IsScalar()) return Error(item.first.Mark(), "a key must be a text");
          VD_ASSIGN_OR_RETURN(json value, Convert(item.second, depth + 1));
          object[item.first.Scalar()] = std::move(value);
        }
        return object;
      }
    }
    return json(nullptr);
  }

  Status Error(const YAML::Mark& mark, const std::string& what) const {
    if (mark.is_null() || mark.pos < 0) return Status::Invalid(fmt::format("{}: {}", fPath, what));
    const auto [line, column] = LineColumn(fText, static_cast<std::size_t>(mark.pos));
    return Status::Invalid(fmt::format("{}:{}:{}: {}", fPath, line, column, what));
  }

 private:
  static json Scalar(const YAML::Node& node) {
    const std::string& tag = node.Tag();
    const std::string& text = node.Scalar();
    // "?" is a plain scalar without a tag; a quoted one has "!"; a tag of the core schema says.
    if (tag == "?") return PlainScalar(text);
    if (tag == "tag:yaml.org,2002:null") return nullptr;
    if (tag == "tag:yaml.org,2002:bool" || tag == "tag:yaml.org,2002:int" || tag == "tag:yaml.org,2002:float") {
      return PlainScalar(text);
    }
    return text;
  }

  const std::string& fText;
  const std::string& fPath;
  int64_t fBudget;
};

// The offset of the bracket that opens a flow level beyond kMaxDescriptorDepth, counting '[' and
// '{' outside quoted scalars and comments; npos when there is none. The parser stops far deeper
// than the limit, and not where a reader would look.
std::size_t FindFlowTooDeep(const std::string& text) {
  int depth = 0;
  char quote = '\0';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote == '"' && c == '\\') {
      ++i;
    } else if (quote != '\0') {
      if (c == quote) quote = '\0';
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\n')) {
      i = std::min(text.find('\n', i), text.size());
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDescriptorDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string::npos;
}

}  // namespace

Result<json> YamlToJson(const std::string& text, const std::string& path) {
  if (const std::size_t bad = FindInvalidUtf8(text); bad != std::string::npos) {
    const auto [line, column] = LineColumn(text, bad);
    return Status::Invalid(fmt::format("{}:{}:{}: byte 0x{:02X} is not UTF-8 text (a descriptor is UTF-8)", path, line,
                                       column, static_cast<unsigned char>(text[bad])));
  }
  Converter converter(text, path);
  try {
    const YAML::Node document = YAML::Load(text);
    return converter.Convert(document, 0);
  } catch (const YAML::DeepRecursion& error) {
    const std::size_t deep = FindFlowTooDeep(text);
    YAML::Mark mark = error.mark;
    if (deep != std::string::npos) mark.pos = static_cast<int>(deep);
    return converter.Error(
        mark, fmt::format("nested more than {} levels deep (the most this program reads)", kMaxDescriptorDepth));
  } catch (const YAML::Exception& error) {
    return converter.Error(error.mark, fmt::format("malformed YAML: {}", error.msg));
  }
}

}  // namespace host::io
