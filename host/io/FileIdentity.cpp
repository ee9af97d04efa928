#include "host/io/FileIdentity.h"

#include <fmt/format.h>
#include <sys/stat.h>

namespace host::io {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

Status CheckNotAnInput(const std::string& output, const std::string& what, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    if (!SameFile(output, input)) continue;
    const std::string same = output == input ? "" : fmt::format(" ({})", input);
    return Status::Invalid(
        fmt::format("{}: the {} would overwrite this input file{}; name another file", output, what, same));
  }
  return Status::Ok();
}

}  // namespace host::io
