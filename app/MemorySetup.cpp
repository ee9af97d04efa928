#include "app/MemorySetup.h"

#include <malloc.h>

namespace app {

void SetUpMemory() {
  // Row groups' buffers are blocks of half a megabyte and less, allocated and freed as a run goes
  // (row groups read, variables added). Kept in the heap, freed blocks are reused without
  // faulting in fresh pages from the system, which costs more than filling them on this kind of
  // machine. Larger buffers come from host::BufferAllocator, which keeps its own.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_ARENA_MAX, 1);
}

}  // namespace app
