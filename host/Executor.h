#pragma once
// The one owner of the run's threads. A run makes one Executor, sized by --threads, and hands it
// to whatever has work to share out (the loaders, the rule outcomes); the procedure module, which
// has no handle passed in, reaches it through ActiveExecutor(). Nothing else starts a thread.
//
// Work goes in as tasks of a fork-join TaskGroup: Run queues a task, Wait returns once every task
// of the group has ended. Wait runs the group's tasks still queued on the waiting thread itself,
// so a task may fork and join a group of its own without tying up a worker forever, and an
// executor of one thread (no workers) runs every task on the caller, in the order they were
// queued. A task must not wait for anything but a TaskGroup: blocked on a condition another task
// is to fulfil, it could hold the only thread that would run that task.
#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "host/Mutex.h"
#include "host/ThreadSafety.h"

namespace host {

class TaskGroup;

class Executor {
 public:
  static constexpr int kMaxThreads = 256;

  // At most `threads` tasks run at once: threads - 1 workers, the thread that waits being the
  // last. Fewer workers when the system will not start as many.
  explicit Executor(int threads);
  // Every group must have been waited for.
  ~Executor();
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  int Threads() const { return static_cast<int>(fWorkers.size()) + 1; }
  // Whether tasks run on threads other than the caller's at all.
  bool HasWorkers() const { return !fWorkers.empty(); }

  // The machine's cores, at least 1.
  static int DefaultThreads();

 private:
  friend class TaskGroup;

  struct Task {
    TaskGroup* fpGroup = nullptr;  // not owned: the group outlives its tasks
    std::function<void()> fRun;
  };

  void Submit(TaskGroup& group, std::function<void()> run) VD_EXCLUDES(fMutex);
  // Moves the first task queued for `group` into `task`; false when none is queued.
  bool TakeQueued(const TaskGroup& group, Task& task) VD_REQUIRES(fMutex);
  // Runs the task outside the mutex and notes its end (and its exception) with its group.
  void RunTask(Task& task) VD_EXCLUDES(fMutex);
  void WorkerLoop() VD_EXCLUDES(fMutex);

  Mutex fMutex;
  std::condition_variable_any fQueued;  // a task was queued, or the workers are to stop
  std::deque<Task> fQueue VD_GUARDED_BY(fMutex);
  bool fStop VD_GUARDED_BY(fMutex) = false;
  std::vector<std::thread> fWorkers;
};

class TaskGroup {
 public:
  explicit TaskGroup(Executor& executor) : fExecutor(executor) {}
  // Waits for the tasks still running or queued; an exception nobody waited for is dropped.
  ~TaskGroup();
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  Executor& GetExecutor() const { return fExecutor; }

  // Queues a task; it runs on a worker, or on the thread that waits for the group.
  template <class Task>
  void Run(Task&& task) {
    fExecutor.Submit(*this, std::function<void()>(std::forward<Task>(task)));
  }

  // Returns once every task queued so far has ended, having run those no worker took on this
  // thread. What a task threw, whatever its type, is thrown here once all have ended: the first
  // exception caught, the others dropped.
  void Wait();

 private:
  friend class Executor;

  // Tells the analysis that the executor's mutex, held by the caller under its own name, guards
  // this group's counters: a group's tasks go to its own executor only.
  void ExecutorHeld(const Executor& by) const VD_ASSERT_CAPABILITY(fExecutor.fMutex) {
    assert(&by == &fExecutor);
    (void)by;
  }

  Executor& fExecutor;
  std::condition_variable_any fEnded;                    // a task of the group ended
  int64_t fPending VD_GUARDED_BY(fExecutor.fMutex) = 0;  // queued or running
  std::exception_ptr fError VD_GUARDED_BY(fExecutor.fMutex);
};

// An executor of one thread, which runs every task on the thread that waits: for work handed no
// executor of its own (tests, tools).
Executor& SerialExecutor();

// The executor of the run, for the procedure module (set by the program around the commands);
// without one set, SerialExecutor().
void SetActiveExecutor(Executor* executor);
Executor& ActiveExecutor();

}  // namespace host
