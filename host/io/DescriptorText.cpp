/*
 * Writes a descriptor as JSON text by recursing over its values. Each non-empty object or list
 * puts one member per line, indented two blanks a level. Everything else goes out on one line
 * through the compact dump, and that includes empty objects and lists, which become {} and [].
 */
#include "host/io/DescriptorText.h"

#include <algorithm>

namespace host::io {

namespace {

using json = nlohmann::ordered_json;

// An indent of -1 gives a single line, and ensure_ascii false keeps UTF-8 as it is. The replace
// handler swaps bytes that are not UTF-8 for a replacement character rather than throwing.
std::string Compact(const json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/false, json::error_handler_t::replace);
}

// An object whose members are all single values: one line says it.
bool IsFlatObject(const json& value) {
  if (!value.is_object() || value.empty()) return false;
  return std::none_of(value.begin(), value.end(), [](const json& member) { return member.is_structured(); });
}

void Indent(int depth, std::string& out) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

void Write(const json& value, int depth, std::string& out) {
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      out += first ? "" : ",\n";
      first = false;
      Indent(depth + 1, out);
      // The key passes through the dump so that its quotes and escapes match JSON's.
      out += Compact(json(key)) + ": ";
      Write(member, depth + 1, out);
    }
    out += '\n';
    Indent(depth, out);
    out += '}';
    return;
  }
  if (value.is_array() && !value.empty()) {
    // A list of 21 flat objects is written one object per line at column 0, and one of 20 is
    // indented. A single element that is not flat makes every element go through Write instead.
    const bool flat = std::all_of(value.begin(), value.end(), IsFlatObject);
    const bool indented = !flat || value.size() <= kIndentedFlatObjects;
    out += "[\n";
    bool first = true;
    for (const json& element : value) {
      out += first ? "" : ",\n";
      first = false;
      if (indented) Indent(depth + 1, out);
      if (flat) {
        out += Compact(element);
      } else {
        Write(element, depth + 1, out);
      }
    }
    out += '\n';
    Indent(depth, out);
    out += ']';
    return;
  }
  out += Compact(value);
}

}  // namespace

std::string DescriptorText(const json& descriptor) {
  std::string text;
  Write(descriptor, 0, text);
  // The final line end goes after the outermost bracket.
  return text + "\n";
}

}  // namespace host::io
