#pragma once
// A mutex that clang's thread-safety analysis knows as one (see host/ThreadSafety.h), and the
// lock that holds it for a scope. Waiting goes through std::condition_variable_any, which takes
// the mutex itself.
#include <mutex>

#include "host/ThreadSafety.h"

namespace host {

class VD_CAPABILITY("mutex") Mutex {
 public:
  // Named as the standard's lockable types are, so that condition_variable_any can release it.
  void lock() VD_ACQUIRE() { fMutex.lock(); }
  void unlock() VD_RELEASE() { fMutex.unlock(); }

 private:
  std::mutex fMutex;
};

class VD_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) VD_ACQUIRE(mutex) : fMutex(mutex) { fMutex.lock(); }
  ~MutexLock() VD_RELEASE() {
    if (fHeld) fMutex.unlock();
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // Lets go for a stretch of work that must not hold it (a task, a parse), then takes it again.
  void Unlock() VD_RELEASE() {
    fHeld = false;
    fMutex.unlock();
  }
  void Lock() VD_ACQUIRE() {
    fMutex.lock();
    fHeld = true;
  }

 private:
  Mutex& fMutex;
  bool fHeld = true;
};

}  // namespace host
