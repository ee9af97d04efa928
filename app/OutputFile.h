#pragma once
// Writing one output of the program (a report, a JSON or HTML file, an XML document) so that a
// failure is never silent and never leaves a partial file in place of a good one.
#include <functional>
#include <ostream>
#include <string>

#include "host/Status.h"

namespace app {

// Renders into standard output for "-", else into the file at `path`. A regular file (or a new
// one) is written under a temporary name and renamed into place; a device or pipe is written as
// it is. Every byte is flushed and checked: a write that fails, standard output included, is an
// error naming the `what` (say "JSON output") and the reason.
host::Status WriteOutputFile(const std::string& path, const std::string& what,
                             const std::function<void(std::ostream&)>& render);

}  // namespace app
