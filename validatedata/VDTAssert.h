#pragma once
// Internal consistency checks. A failure is a programming error, never a user's: it names the
// source and the condition and ends the process.
#include <cstdio>
#include <cstdlib>

namespace vdt_internal {
[[noreturn]] inline void AssertFailed(const char* source, const char* condition) {
  std::fprintf(stderr, "internal error in %s: assertion \"%s\" failed\n", source, condition);
  std::abort();
}
}  // namespace vdt_internal

#define VDT_ASSERT(source, condition) \
  ((condition) ? static_cast<void>(0) : ::vdt_internal::AssertFailed(source, #condition))
