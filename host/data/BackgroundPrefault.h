#pragma once
// Faults in memory that a long loop is about to fill, as a task of the run's executor. On the
// machines this program runs on, the first touch of fresh memory costs about as much as the work
// that fills it (the kernel, and the host of a virtual machine, back and clear every page); a map
// sized for a million keys would pay that on the thread that inserts them while another core
// waits. The pages are populated, not written: what the owner has already stored stays as it is.
#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

#include "host/Executor.h"

namespace host {

class BackgroundPrefault {
 public:
  // Regions smaller than this are left to fault in as they are touched: a task would cost more.
  static constexpr std::size_t kMinBytes = std::size_t{4} << 20;

  explicit BackgroundPrefault(Executor& executor) : fTask(executor) {}
  ~BackgroundPrefault() { Stop(); }
  BackgroundPrefault(const BackgroundPrefault&) = delete;
  BackgroundPrefault& operator=(const BackgroundPrefault&) = delete;

  // Starts populating the regions (start, bytes) in order, unless their total is below kMinBytes
  // or the executor has no worker to do it beside the caller; any earlier run is stopped first.
  // The memory must stay allocated until Stop returns.
  void Start(std::vector<std::pair<void*, std::size_t>> regions);
  // Returns once the task has stopped; it stops between two slices of a few megabytes, and one
  // not begun yet does nothing.
  void Stop();

 private:
  std::atomic<bool> fStop{false};
  TaskGroup fTask;  // last: waited for before the flag goes
};

}  // namespace host
