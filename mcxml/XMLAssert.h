#pragma once
// Internal consistency checks of the XML library. A failure is a programming error: it names the
// source and the condition and ends the process.
#include <cstdio>
#include <cstdlib>

namespace RUReredArezIZI::internal {
[[noreturn]] inline void AssertFailed(const char* source, const char* condition) {
  std::fprintf(stderr, "internal error in %s: assertion \"%s\" failed\n", source, condition);
  std::abort();
}
}  // namespace RUReredArezIZI::internal

#define MCXML_ASSERT(source, condition) \
  ((condition) ? static_cast<void>(0) : ::RUReredArezIZI::internal::AssertFailed(source, #condition))
