#include "app/MemorySetup.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace app {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePages = "glibc.malloc.hugetlb=1";

// Whether the system gives transparent huge pages to memory advised to take them (and not to all
// memory anyway).
bool HugePagesOnAdvice() {
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  std::getline(mode, text);
  return text.find("[madvise]") != std::string::npos;
}

}  // namespace

void SetUpMemory(char** argv) {
  // 1. Columns are large blocks allocated and freed as a run goes (row groups read, variables
  //    added). Kept in the heap, freed blocks are reused without faulting in fresh pages from the
  //    system, which costs more than filling them on this kind of machine.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_ARENA_MAX, 1);

  // 2. Huge pages cut the page faults of a large dataset 512-fold, but the allocator asks for them
  //    only when told so at start-up, in its tunables. A tunable setting already there, huge
  //    pages or not, is the user's and is kept as it is.
  const char* tunables = std::getenv(kTunables);
  const bool had_tunables = tunables != nullptr;
  const std::string current = had_tunables ? tunables : "";
  if (current.find("glibc.malloc.hugetlb") != std::string::npos || !HugePagesOnAdvice()) return;
  const std::string wanted = current.empty() ? kHugePages : current + ":" + kHugePages;
  if (setenv(kTunables, wanted.c_str(), 1) != 0) return;
  execv("/proc/self/exe", argv);
  // No restart (no /proc, say): the run goes on with small pages, and nothing else changes.
  if (had_tunables) {
    setenv(kTunables, current.c_str(), 1);
  } else {
    unsetenv(kTunables);
  }
}

}  // namespace app
