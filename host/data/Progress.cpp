#include "host/data/Progress.h"

#include <atomic>
#include <utility>

namespace host {
namespace {

ProgressHook& Hook() {
  static ProgressHook hook;
  return hook;
}

// Beside the hook, so that a report nobody listens to is one load.
std::atomic<bool> gHookSet{false};

}  // namespace

void SetProgressHook(ProgressHook hook) {
  gHookSet.store(false);
  Hook() = std::move(hook);
  gHookSet.store(static_cast<bool>(Hook()));
}

void ReportProgress(const ProgressEvent& event) {
  if (!gHookSet.load(std::memory_order_acquire)) return;
  Hook()(event);
}

}  // namespace host
