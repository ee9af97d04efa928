#pragma once
// Internal consistency checks of the feature selection component. A failure is a programming
// error, never a user's: it names the source and the condition and ends the process.
#include <cstdio>
#include <cstdlib>

namespace fs_internal {
[[noreturn]] inline void AssertFailed(const char* source, const char* condition) {
  std::fprintf(stderr, "internal error in %s: assertion \"%s\" failed\n", source, condition);
  std::abort();
}
}  // namespace fs_internal

#define FS_ASSERT(source, condition) \
  ((condition) ? static_cast<void>(0) : ::fs_internal::AssertFailed(source, #condition))
