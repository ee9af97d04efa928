#include "host/io/CsvChunks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace host::io {

namespace {

// The first byte after the first line end at or after `at`, 0 when none is within 64 KiB.
int64_t NextLineStart(std::ifstream& in, int64_t at, std::string& chunk) {
  in.clear();
  in.seekg(at);
  chunk.resize(std::size_t{1} << 16);
  in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  const std::size_t line_end = std::string_view(chunk.data(), got).find('\n');
  return line_end == std::string_view::npos ? 0 : at + static_cast<int64_t>(line_end) + 1;
}

}  // namespace

std::vector<int64_t> ChunkStarts(const std::string& path, const CsvOptions& options) {
  std::error_code ec;
  const auto size = static_cast<int64_t>(std::filesystem::file_size(path, ec));
  if (ec || size < options.fPartMinBytes || size < 2) return {};
  const int64_t part_bytes = std::max<int64_t>(options.fPartBytes, 1);
  const int64_t chunks = std::clamp<int64_t>(size / part_bytes, 2, kMaxChunks);
  std::ifstream in(path, std::ios::binary);
  std::vector<int64_t> starts;
  std::string buffer;
  for (int64_t k = 1; k < chunks; ++k) {
    // A line longer than a chunk leaves its chunk's start where the one before it put it.
    const int64_t start = NextLineStart(in, size / chunks * k, buffer);
    if (start > 0 && start < size && (starts.empty() || start > starts.back())) starts.push_back(start);
  }
  return starts;
}

int64_t LineAt(const std::string& path, int64_t offset) { return LinesAt(path, {offset}).front(); }

std::vector<int64_t> LinesAt(const std::string& path, const std::vector<int64_t>& offsets) {
  std::vector<int64_t> lines(offsets.size(), 1);
  if (offsets.empty()) return lines;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return lines;
  int64_t line = 1;
  int64_t at = 0;  // the offset of the next byte read
  std::size_t next = 0;
  std::vector<char> buffer(std::size_t{1} << 20);
  bool after_cr = false;  // the last byte read was a CR: a LF right after it ends no second line
  const auto passed = [&](int64_t upto) {
    for (; next < offsets.size() && offsets[next] <= upto; ++next) lines[next] = line;
  };
  passed(0);
  while (next < offsets.size()) {
    const int64_t left = offsets.back() - at;
    const ssize_t n = ::read(fd, buffer.data(), static_cast<std::size_t>(std::min<int64_t>(left, std::ssize(buffer))));
    if (n <= 0) break;
    for (ssize_t k = 0; k < n; ++k) {
      const char c = buffer[static_cast<std::size_t>(k)];
      if (c == '\n') {
        line += after_cr ? 0 : 1;
      } else if (c == '\r') {
        ++line;
      }
      after_cr = c == '\r';
      passed(++at);
    }
  }
  for (; next < offsets.size(); ++next) lines[next] = line;
  ::close(fd);
  return lines;
}

}  // namespace host::io
