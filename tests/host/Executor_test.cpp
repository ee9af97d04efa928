#include "host/Executor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreadCounts[] = {1, 2, 3, 8};

// Every task runs once, whatever the number of threads, and Wait returns only when all have
// ended; the group takes more tasks after a Wait.
TEST(Executor, ForkJoinRunsEveryTaskOnce) {
  for (const int threads : kThreadCounts) {
    SCOPED_TRACE(threads);
    host::Executor executor(threads);
    EXPECT_EQ(executor.Threads(), threads);
    EXPECT_EQ(executor.HasWorkers(), threads > 1);
    host::TaskGroup group(executor);
    for (const int tasks : {0, 1, 5, 1000}) {
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(tasks));
      for (auto& count : runs) count = 0;
      for (int k = 0; k < tasks; ++k) group.Run([&runs, k] { ++runs[static_cast<std::size_t>(k)]; });
      group.Wait();
      for (int k = 0; k < tasks; ++k) ASSERT_EQ(runs[static_cast<std::size_t>(k)].load(), 1) << "task " << k;
    }
  }
}

// One thread: no worker, every task on the thread that waits, in the order they were queued, and
// none before the wait.
TEST(Executor, OneThreadRunsTasksOnTheCallerInOrder) {
  host::Executor executor(1);
  host::TaskGroup group(executor);
  std::vector<int> order;
  std::set<std::thread::id> ran_on;
  for (int k = 0; k < 50; ++k) {
    group.Run([&, k] {
      order.push_back(k);
      ran_on.insert(std::this_thread::get_id());
    });
  }
  EXPECT_TRUE(order.empty());
  group.Wait();
  std::vector<int> expected(50);
  for (int k = 0; k < 50; ++k) expected[static_cast<std::size_t>(k)] = k;
  EXPECT_EQ(order, expected);
  EXPECT_EQ(ran_on, std::set<std::thread::id>{std::this_thread::get_id()});
}

// Tasks that fork and join groups of their own, three levels deep and many more than there are
// workers: each level's waits run their own queued tasks, so none waits forever.
TEST(Executor, NestedGroupsDoNotDeadlock) {
  for (const int threads : kThreadCounts) {
    SCOPED_TRACE(threads);
    host::Executor executor(threads);
    std::atomic<int> leaves{0};
    std::function<void(int)> fork = [&](int depth) {
      if (depth == 0) {
        ++leaves;
        return;
      }
      host::TaskGroup inner(executor);
      for (int k = 0; k < 6; ++k) inner.Run([&fork, depth] { fork(depth - 1); });
      inner.Wait();
    };
    host::TaskGroup outer(executor);
    for (int k = 0; k < 6; ++k) outer.Run([&fork] { fork(3); });
    outer.Wait();
    EXPECT_EQ(leaves.load(), 6 * 6 * 6 * 6);
  }
}

// A group waited for inside a task of another group sees only its own tasks: the outer group's
// queued tasks stay queued for whoever waits for it.
TEST(Executor, WaitRunsOnlyItsOwnGroupsTasks) {
  host::Executor executor(1);
  host::TaskGroup outer(executor);
  host::TaskGroup inner(executor);
  std::vector<std::string> order;
  outer.Run([&] { order.push_back("outer 1"); });
  inner.Run([&] { order.push_back("inner"); });
  outer.Run([&] { order.push_back("outer 2"); });
  inner.Wait();
  EXPECT_EQ(order, std::vector<std::string>{"inner"});
  outer.Wait();
  EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer 1", "outer 2"}));
}

struct NotAStandardException {
  int fCode;
};

// What a task throws, of whatever type, reaches the waiter once every task of the group has
// ended; the group is usable again after.
TEST(Executor, ExceptionOfAnyKindReachesTheWaiter) {
  const struct {
    const char* fName;
    std::function<void()> fThrow;
    std::function<bool(std::exception_ptr)> fIsIt;
  } cases[] = {
      {"runtime_error", [] { throw std::runtime_error("task failed"); },
       [](std::exception_ptr error) {
         try {
           std::rethrow_exception(error);
         } catch (const std::runtime_error& e) {
           return std::string(e.what()) == "task failed";
         } catch (...) {
           return false;
         }
       }},
      {"bad_alloc", [] { throw std::bad_alloc(); },
       [](std::exception_ptr error) {
         try {
           std::rethrow_exception(error);
         } catch (const std::bad_alloc&) {
           return true;
         } catch (...) {
           return false;
         }
       }},
      {"int", [] { throw 42; },
       [](std::exception_ptr error) {
         try {
           std::rethrow_exception(error);
         } catch (int code) {
           return code == 42;
         } catch (...) {
           return false;
         }
       }},
      {"a type of its own", [] { throw NotAStandardException{7}; },
       [](std::exception_ptr error) {
         try {
           std::rethrow_exception(error);
         } catch (const NotAStandardException& e) {
           return e.fCode == 7;
         } catch (...) {
           return false;
         }
       }},
  };
  for (const int threads : kThreadCounts) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.fName) + ", threads " + std::to_string(threads));
      host::Executor executor(threads);
      host::TaskGroup group(executor);
      std::atomic<int> finished{0};
      for (int k = 0; k < 20; ++k) {
        group.Run([&, k] {
          if (k == 3) c.fThrow();
          // Slow enough that the thrower ends first when they run side by side.
          if (k % 5 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
          ++finished;
        });
      }
      std::exception_ptr caught;
      try {
        group.Wait();
      } catch (...) {
        caught = std::current_exception();
      }
      ASSERT_TRUE(caught);
      EXPECT_TRUE(c.fIsIt(caught));
      EXPECT_EQ(finished.load(), 19);  // every other task had ended by then
      int after = 0;
      group.Run([&after] { ++after; });
      EXPECT_NO_THROW(group.Wait());
      EXPECT_EQ(after, 1);
    }
  }
}

// Of several exceptions the first thrown reaches the waiter; on one thread that is the first
// task's in queue order, and the rest are dropped.
TEST(Executor, FirstExceptionWinsOthersAreDropped) {
  host::Executor executor(1);
  host::TaskGroup group(executor);
  for (int k = 0; k < 6; ++k) {
    group.Run([k] {
      if (k == 2) throw std::runtime_error("second task");
      if (k == 4) throw NotAStandardException{4};
    });
  }
  try {
    group.Wait();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "second task");
  }
  EXPECT_NO_THROW(group.Wait());
}

// A group left without a Wait (its owner unwinding) waits in its destructor and drops what was
// thrown.
TEST(Executor, DestroyedGroupWaitsAndDropsTheException) {
  for (const int threads : kThreadCounts) {
    host::Executor executor(threads);
    std::atomic<int> ran{0};
    {
      host::TaskGroup group(executor);
      for (int k = 0; k < 10; ++k) {
        group.Run([&ran, k] {
          ++ran;
          if (k == 0) throw std::logic_error("dropped");
        });
      }
    }
    EXPECT_EQ(ran.load(), 10) << threads;
  }
}

// Without an executor set, the module's accessor gives one of a single thread; set, the run's.
TEST(Executor, ActiveExecutor) {
  EXPECT_EQ(host::ActiveExecutor().Threads(), 1);
  host::Executor run(3);
  host::SetActiveExecutor(&run);
  EXPECT_EQ(&host::ActiveExecutor(), &run);
  host::SetActiveExecutor(nullptr);
  EXPECT_EQ(host::ActiveExecutor().Threads(), 1);
  EXPECT_GE(host::Executor::DefaultThreads(), 1);
  EXPECT_LE(host::Executor::DefaultThreads(), host::Executor::kMaxThreads);
}

}  // namespace
