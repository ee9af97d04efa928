#pragma once
// The command that the program is running, shared between SetCurrentCommand and
// VORN_TokenSequence. Not part of the host interface.
#include <string>

#include "host/syntax/CommandText.h"

namespace host::syntax::internal {

const CommandText& CurrentCommand();
const std::string& CurrentFileName();

}  // namespace host::syntax::internal
