#pragma once
// Descriptor files (datapackage.json, datapackage.yaml, a schema file a resource names) read
// into the one JSON model the package loader works on, whatever they are written in. Malformed,
// too deep, too repetitive or non-UTF-8 text is refused with the place in the file.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/Status.h"

namespace host::io {

// Deeper nesting than any descriptor needs; the limit keeps the parsers, and everything that
// walks the parsed document recursively, far from the end of the stack.
inline constexpr int kMaxDescriptorDepth = 256;

// Whether `path` names a YAML file: it ends in .yaml or .yml, in any case.
bool IsYamlPath(std::string_view path);

// The file as JSON: YAML when IsYamlPath, else JSON.
Result<nlohmann::ordered_json> ParseDescriptorFile(const std::string& path);

// YAML text as JSON, as YAML 1.2's core schema reads its scalars: `true`/`false`, `null`/`~`,
// decimal, octal (0o) and hexadecimal (0x) integers and decimal numbers are typed, everything else
// (quoted or not) is a text. `path` names the file in messages.
Result<nlohmann::ordered_json> YamlToJson(const std::string& text, const std::string& path);

}  // namespace host::io
