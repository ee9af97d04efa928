#include "host/Executor.h"

#include <algorithm>
#include <atomic>
#include <system_error>

namespace host {

Executor::Executor(int threads) {
  const int workers = std::clamp(threads, 1, kMaxThreads) - 1;
  fWorkers.reserve(static_cast<std::size_t>(workers));
  for (int k = 0; k < workers; ++k) {
    try {
      fWorkers.emplace_back([this] { WorkerLoop(); });
    } catch (const std::system_error&) {
      break;  // the workers started share the tasks; waiters run the rest
    }
  }
}

Executor::~Executor() {
  {
    MutexLock lock(fMutex);
    fStop = true;
  }
  fQueued.notify_all();
  for (std::thread& worker : fWorkers) worker.join();
}

int Executor::DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(cores), 1, kMaxThreads);
}

void Executor::Submit(TaskGroup& group, std::function<void()> run) {
  {
    MutexLock lock(fMutex);
    fQueue.push_back({&group, std::move(run)});
    group.ExecutorHeld(*this);
    ++group.fPending;
  }
  fQueued.notify_one();
}

bool Executor::TakeQueued(const TaskGroup& group, Task& task) {
  const auto found =
      std::find_if(fQueue.begin(), fQueue.end(), [&group](const Task& queued) { return queued.fpGroup == &group; });
  if (found == fQueue.end()) return false;
  task = std::move(*found);
  fQueue.erase(found);
  return true;
}

void Executor::RunTask(Task& task) {
  std::exception_ptr error;
  try {
    task.fRun();
  } catch (...) {
    error = std::current_exception();
  }
  // What the task captured goes before its group hears of the end: the waiter may then free
  // what those captures refer to.
  task.fRun = nullptr;
  TaskGroup& group = *task.fpGroup;
  MutexLock lock(fMutex);
  group.ExecutorHeld(*this);
  if (error && !group.fError) group.fError = std::move(error);
  // Under the mutex: once the count is zero the waiter may return and destroy the group.
  if (--group.fPending == 0) group.fEnded.notify_all();
}

void Executor::WorkerLoop() {
  MutexLock lock(fMutex);
  for (;;) {
    while (!fStop && fQueue.empty()) fQueued.wait(fMutex);
    if (fQueue.empty()) return;
    Task task = std::move(fQueue.front());
    fQueue.pop_front();
    lock.Unlock();
    RunTask(task);
    lock.Lock();
  }
}

TaskGroup::~TaskGroup() {
  try {
    Wait();
  } catch (...) {
    // Left through an exception of its own, the owner cannot take one more.
  }
}

void TaskGroup::Wait() {
  std::exception_ptr error;
  {
    MutexLock lock(fExecutor.fMutex);
    for (;;) {
      Executor::Task task;
      if (fExecutor.TakeQueued(*this, task)) {
        lock.Unlock();
        fExecutor.RunTask(task);
        lock.Lock();
        continue;
      }
      if (fPending == 0) break;
      fEnded.wait(fExecutor.fMutex);
    }
    error = std::exchange(fError, nullptr);
  }
  if (error) std::rethrow_exception(error);
}

namespace {

std::atomic<Executor*> gActive{nullptr};

}  // namespace

Executor& SerialExecutor() {
  static Executor serial(1);
  return serial;
}

void SetActiveExecutor(Executor* executor) { gActive.store(executor); }

Executor& ActiveExecutor() {
  Executor* active = gActive.load();
  return active != nullptr ? *active : SerialExecutor();
}

}  // namespace host
