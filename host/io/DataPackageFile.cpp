/*
 * Reads a descriptor file whole and turns its text into the ordered JSON model. Files whose
 * extension is .yaml or .yml go to YamlToJson, and all others go to the JSON reader here. Before
 * the JSON parser sees the text, a scan refuses nesting beyond kMaxDescriptorDepth. Parse errors
 * are reported as path:line:column with the library's message prefix removed, and LineColumn turns
 * byte offsets into the 1-based positions both readers print.
 */
#include "host/io/DataPackageFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/io/DataPackageFile_internal.h"

namespace host::io {

namespace {

using json = nlohmann::ordered_json;

// Reads in 64 KiB chunks until fread returns 0. A read error, seen through ferror after the loop,
// discards the partial text and returns an IoError. An empty file yields an empty string.
Result<std::string> ReadTextFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Status::IoError(fmt::format("{}: cannot open: {}", path, std::strerror(errno)));
  std::string text;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return Status::IoError(fmt::format("{}: cannot read", path));
  return text;
}

// The offset of the first bracket that opens a level beyond kMaxDescriptorDepth, counting '['
// and '{' outside strings; npos when there is none. Malformed text is left for the parser to
// describe.
std::size_t FindTooDeep(const std::string& text) {
  // Only brackets outside strings count. A closer at depth 0 is ignored, so stray closers cannot
  // drive the count below zero. Example: with a limit of 256, the 257th unclosed '[' returns its
  // own offset.
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped character, a quote say
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDescriptorDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string::npos;
}

Result<json> JsonToJson(const std::string& text, const std::string& path) {
  // Runs before parsing, so the recursive parser never descends past the limit.
  if (const std::size_t deep = FindTooDeep(text); deep != std::string::npos) {
    const auto [line, column] = LineColumn(text, deep);
    return Status::Invalid(fmt::format("{}:{}:{}: nested more than {} levels deep (the most this program reads)", path,
                                       line, column, kMaxDescriptorDepth));
  }
  try {
    return json::parse(text);
  } catch (const json::parse_error& error) {
    // The exception's byte count is 1-based and points at the character where parsing failed.
    const auto [line, column] = LineColumn(text, error.byte == 0 ? 0 : error.byte - 1);
    std::string detail = error.what();
    const std::size_t colon = detail.find(": ");
    // Only a message that starts with the library's "[json.exception." prefix is cut, and then
    // only up to its first ": ". Any other message is kept whole.
    if (detail.rfind("[json.exception.", 0) == 0 && colon != std::string::npos) detail = detail.substr(colon + 2);
    return Status::Invalid(fmt::format("{}:{}:{}: malformed JSON: {}", path, line, column, detail));
  }
}

}  // namespace

std::pair<int64_t, int64_t> LineColumn(const std::string& text, std::size_t offset) {
  // Offsets past the end are clamped, so the position just after the last character is reported.
  offset = std::min(offset, text.size());
  int64_t line = 1;
  int64_t column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return {line, column};
}

bool IsYamlPath(std::string_view path) {
  // The extension starts at the last dot, so "a.tar.YML" counts, and a name with no dot never
  // does.
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(path.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".yaml" || extension == ".yml";
}

Result<json> ParseDescriptorFile(const std::string& path) {
  auto text = ReadTextFile(path);
  if (!text.ok()) return text.status();
  // A read failure is returned before either parser runs.
  return IsYamlPath(path) ? YamlToJson(*text, path) : JsonToJson(*text, path);
}

}  // namespace host::io
