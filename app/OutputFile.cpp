#include "app/OutputFile.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/io/TempFile.h"

namespace app {

namespace {

using host::Status;

// errno after a stream failure, when the library left one.
std::string Reason() { return errno != 0 ? std::strerror(errno) : "write error"; }

Status WriteStandardOutput(const std::string& what, const std::function<void(std::ostream&)>& render) {
  errno = 0;
  render(std::cout);
  std::cout.flush();
  const bool written = static_cast<bool>(std::cout) && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  if (!written) return Status::IoError(fmt::format("cannot write the {} to standard output: {}", what, Reason()));
  return Status::Ok();
}

// Devices and pipes cannot be replaced by a rename: they are written in place.
Status WriteInPlace(const std::string& path, const std::string& what,
                    const std::function<void(std::ostream&)>& render) {
  errno = 0;
  std::ofstream out(path, std::ios::binary);
  if (!out) return Status::IoError(fmt::format("cannot write the {} to {}: {}", what, path, Reason()));
  render(out);
  out.close();
  if (!out) return Status::IoError(fmt::format("cannot write the {} to {}: {}", what, path, Reason()));
  return Status::Ok();
}

}  // namespace

Status WriteOutputFile(const std::string& path, const std::string& what,
                       const std::function<void(std::ostream&)>& render) {
  if (path == "-") return WriteStandardOutput(what, render);
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) return WriteInPlace(path, what, render);

  // A symbolic link keeps pointing where it did: the file it names is the one replaced.
  std::error_code error;
  const std::string final_path = exists ? std::filesystem::canonical(path, error).string() : path;
  std::ostringstream text;
  render(text);
  host::io::TempFile file(error ? path : final_path);
  Status status = file.status();
  if (status.ok()) status = file.Write(text.str());
  if (status.ok()) status = file.Close();
  if (status.ok()) status = file.Commit();
  if (!status.ok()) return Status::IoError(fmt::format("cannot write the {}: {}", what, status.message()));
  return Status::Ok();
}

}  // namespace app
