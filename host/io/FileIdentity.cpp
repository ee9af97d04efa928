/*
 * Compares paths by the file they reach. SameFile matches existing files by device and inode, and
 * SameOutputFile adds a comparison of resolved paths for outputs not yet created. CheckNotAnInput
 * turns a match against any input into an error.
 */
#include "host/io/FileIdentity.h"

#include <fmt/format.h>

#include <sys/stat.h>
#include <filesystem>
#include <system_error>

namespace host::io {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  // A path that cannot be stat'ed, such as an output not yet written, never matches here.
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool SameOutputFile(const std::string& a, const std::string& b) {
  if (SameFile(a, b)) return true;
  std::error_code error_a;
  std::error_code error_b;
  const std::filesystem::path first = std::filesystem::weakly_canonical(a, error_a);
  const std::filesystem::path second = std::filesystem::weakly_canonical(b, error_b);
  // A path that fails to resolve counts as different.
  return !error_a && !error_b && first == second;
}

Status CheckNotAnInput(const std::string& output, const std::string& what, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    if (!SameFile(output, input)) continue;
    // The input's own spelling is added only when it differs from the output's.
    const std::string same = output == input ? "" : fmt::format(" ({})", input);
    return Status::Invalid(
        fmt::format("{}: the {} would overwrite this input file{}; name another file", output, what, same));
  }
  return Status::Ok();
}

}  // namespace host::io
