#pragma once
// What the JSON and YAML readers of descriptor files share.
#include <cstdint>
#include <string>
#include <utility>

namespace host::io {

// Line and column (in characters) of the byte at `offset`, both from 1.
std::pair<int64_t, int64_t> LineColumn(const std::string& text, std::size_t offset);

}  // namespace host::io
