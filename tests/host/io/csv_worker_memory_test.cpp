// Out of memory on a worker of the executor in a CSV read in parts: the exception reaches the
// caller (who turns it into the out-of-memory message), instead of ending the process. This program
// replaces operator new, so it is built apart from the other tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "host/Executor.h"
#include "host/io/CsvTable.h"
#include "tests/support/TempDir.h"

namespace {

// While set, every allocation on a thread other than the test's own fails.
std::atomic<bool> gFailOffMain{false};
std::thread::id gMainThread;

}  // namespace

void* operator new(std::size_t size) {
  if (gFailOffMain.load(std::memory_order_relaxed) && std::this_thread::get_id() != gMainThread) {
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// The blocks come from malloc above; inlined into a caller, g++ takes them for the built-in
// operator new's and warns about free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

TEST(CsvWorkerMemory, OutOfMemoryOnAWorkerReachesTheCaller) {
  host::Executor executor(2);
  TempDir dir;
  std::string text = "id,x,s\n";
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + ",1.5,abc\n";
  host::io::TableSpec spec;
  spec.fPath = dir.Write("data.csv", text);
  spec.fCsv.fPartMinBytes = 1;
  spec.fCsv.fPartBytes = 2048;  // a hundred parts: the worker takes some of them
  spec.fpExecutor = &executor;

  // The calling thread may take every part before the worker wakes (a busy machine): then the
  // read succeeds, and is tried again.
  gMainThread = std::this_thread::get_id();
  bool thrown = false;
  for (int attempt = 0; attempt < 20 && !thrown; ++attempt) {
    gFailOffMain = true;
    try {
      auto read = host::io::ReadCsvTable(spec);
      gFailOffMain = false;
      ASSERT_TRUE(read.ok()) << read.status().message();
      EXPECT_EQ((*read)->CaseCount(), 20000);
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    gFailOffMain = false;
  }
  EXPECT_TRUE(thrown);

  auto loaded = host::io::ReadCsvTable(spec);  // and nothing is left behind that stops a new read
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  EXPECT_EQ((*loaded)->CaseCount(), 20000);
}

}  // namespace
