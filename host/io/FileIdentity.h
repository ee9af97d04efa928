#pragma once
// Whether two paths name one file, for the rule that no output ever replaces an input.
#include <string>
#include <vector>

#include "host/Status.h"

namespace host::io {

// True when both paths name one existing file: the same device and inode, so that symbolic
// links, hard links and different spellings of one path all count.
bool SameFile(const std::string& a, const std::string& b);

// True when both paths would name one file once written: the same existing file, or the same
// path once made absolute, with `.`, `..` and the links of its existing folders resolved.
bool SameOutputFile(const std::string& a, const std::string& b);

// An error when writing the `what` (say "JSON output") to `output` would replace one of `inputs`.
Status CheckNotAnInput(const std::string& output, const std::string& what, const std::vector<std::string>& inputs);

}  // namespace host::io
