#pragma once
// Two pieces of work at once: the second on a thread of its own, the first on the caller's.
#include <exception>
#include <functional>
#include <system_error>
#include <thread>

namespace host {

// Runs `second` on a new thread and `first` on this one, both to their end; false when no thread
// could be started (nothing ran then). What either throws (out of memory, say) is thrown here
// once both have stopped.
inline bool RunOnTwoThreads(const std::function<void()>& first, const std::function<void()>& second) {
  std::exception_ptr second_error;
  std::thread thread;
  try {
    thread = std::thread([&] {
      try {
        second();
      } catch (...) {
        second_error = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  try {
    first();
  } catch (...) {
    thread.join();
    throw;
  }
  thread.join();
  if (second_error) std::rethrow_exception(second_error);
  return true;
}

}  // namespace host
