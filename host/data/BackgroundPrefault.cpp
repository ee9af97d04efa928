#include "host/data/BackgroundPrefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace host {

namespace {

constexpr std::size_t kSliceBytes = std::size_t{2} << 20;

// Populates the whole pages inside [start, start + bytes) a slice at a time; false when the system
// cannot (an older kernel), so that the caller gives up.
bool Populate(void* start, std::size_t bytes, const std::atomic<bool>& stop) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) / page * page;
  for (std::uintptr_t at = begin; at < end && !stop.load(std::memory_order_relaxed); at += kSliceBytes) {
    const std::size_t slice = end - at < kSliceBytes ? end - at : kSliceBytes;
#ifdef MADV_POPULATE_WRITE
    if (madvise(reinterpret_cast<void*>(at), slice, MADV_POPULATE_WRITE) != 0) return false;
#else
    return false;
#endif
  }
  return true;
}

}  // namespace

void BackgroundPrefault::Start(std::vector<std::pair<void*, std::size_t>> regions) {
  Stop();
  std::size_t total = 0;
  for (const auto& region : regions) total += region.second;
  // On the caller's thread the pages would fault in no sooner than as they are touched.
  if (total < kMinBytes || !fTask.GetExecutor().HasWorkers()) return;
  fStop.store(false);
  fTask.Run([this, regions = std::move(regions)] {
    for (const auto& [start, bytes] : regions) {
      if (!Populate(start, bytes, fStop)) return;
    }
  });
}

void BackgroundPrefault::Stop() {
  fStop.store(true);
  try {
    fTask.Wait();
  } catch (...) {
    // Populating throws nothing; the memory faults in as it is touched either way.
  }
}

}  // namespace host
