#include "featureselection/FSRecordPipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/Executor.h"

namespace {

// Records as the consumer saw them: the fields, the size and the weight of each, in order.
struct Seen {
  std::vector<std::vector<double>> fRecords;
  std::vector<double> fWeights;
};

FSRecordPipeline::Consumer Recorder(Seen& seen) {
  return [&seen](const double* fields, int32_t size, const double* weights, int32_t count) {
    for (int32_t r = 0; r < count; ++r, fields += size) {
      seen.fRecords.emplace_back(fields, fields + size);
      seen.fWeights.push_back(weights[r]);
    }
  };
}

// Whatever the block size and the executor's threads, handed over or not, and with records
// changing size, the consumer sees every record once, in order, with its own fields and weight.
TEST(FSRecordPipeline, ConsumerSeesEveryRecordInOrder) {
  const struct {
    int32_t fBlock;
    int fRecords;
    int fThreads;
    bool fHandedOver;
  } cases[] = {
      {4096, 10, 2, false},  // a short pass stays on the calling thread
      {1, 50, 2, true},     {3, 100, 2, true}, {7, 1000, 2, true},  {64, 64, 2, true},  // exactly one full block
      {3, 1000, 4, true},   {1, 200, 3, true}, {7, 1000, 1, false},  // one thread: every block on the caller
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("block " + std::to_string(c.fBlock) + ", threads " + std::to_string(c.fThreads));
    host::Executor executor(c.fThreads);
    Seen seen;
    FSRecordPipeline pipeline(Recorder(seen), executor, c.fBlock);
    std::vector<double> buffer;
    for (int r = 0; r < c.fRecords; ++r) {
      const int size = 2 + (r / 40) % 3;  // the size changes every 40 records
      buffer.assign(static_cast<std::size_t>(size), 0.0);
      for (int k = 0; k < size; ++k) buffer[static_cast<std::size_t>(k)] = r * 10 + k;
      pipeline.Add(buffer.data(), size, 0.5 + r);
      buffer.assign(buffer.size(), -1.0);  // the caller reuses its buffer at once
    }
    pipeline.Finish();
    EXPECT_EQ(pipeline.HandedOver(), c.fHandedOver);
    ASSERT_EQ(seen.fRecords.size(), static_cast<std::size_t>(c.fRecords));
    for (int r = 0; r < c.fRecords; ++r) {
      const auto& record = seen.fRecords[static_cast<std::size_t>(r)];
      ASSERT_EQ(record.size(), static_cast<std::size_t>(2 + (r / 40) % 3)) << "record " << r;
      for (std::size_t k = 0; k < record.size(); ++k) ASSERT_EQ(record[k], r * 10 + static_cast<double>(k));
      ASSERT_EQ(seen.fWeights[static_cast<std::size_t>(r)], 0.5 + r);
    }
  }
}

// A consumer that throws in a task: the exception reaches the caller of Finish, on the calling
// thread, and later blocks are not consumed; the pipeline can still be destroyed.
TEST(FSRecordPipeline, ConsumerExceptionReachesFinish) {
  host::Executor executor(2);
  for (const bool badAlloc : {false, true}) {
    int consumed = 0;
    FSRecordPipeline pipeline(
        [&](const double*, int32_t, const double*, int32_t count) {
          if (consumed >= 20) {
            if (badAlloc) throw std::bad_alloc();
            throw std::runtime_error("consumer failed");
          }
          consumed += count;
        },
        executor, 10);
    const double field = 1.0;
    for (int r = 0; r < 100; ++r) pipeline.Add(&field, 1, 1.0);
    if (badAlloc) {
      EXPECT_THROW(pipeline.Finish(), std::bad_alloc);
    } else {
      EXPECT_THROW(pipeline.Finish(), std::runtime_error);
    }
    EXPECT_EQ(consumed, 20);
  }
}

// Leaving a pass through an exception of the caller's own: the destructor stops the consuming
// task without waiting for Finish.
TEST(FSRecordPipeline, DestroyedWithoutFinish) {
  for (const int threads : {1, 2, 4}) {
    host::Executor executor(threads);
    Seen seen;
    {
      FSRecordPipeline pipeline(Recorder(seen), executor, 2);
      const double field = 1.0;
      for (int r = 0; r < 9; ++r) pipeline.Add(&field, 1, 1.0);
    }
    EXPECT_LE(seen.fRecords.size(), 9u) << threads;
  }
}

// Workers all busy with long tasks of their own: the blocks handed over are consumed all the same,
// on the adding thread once it has to wait for a free block.
TEST(FSRecordPipeline, ConsumedWhileTheWorkersAreBusy) {
  host::Executor executor(2);
  host::TaskGroup busy(executor);
  std::atomic<bool> release{false};
  busy.Run([&release] {
    while (!release) std::this_thread::yield();
  });
  // The busy task has the only worker once it spins: wait for that.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Seen seen;
  FSRecordPipeline pipeline(Recorder(seen), executor, 2);
  const double field = 1.0;
  for (int r = 0; r < 100; ++r) pipeline.Add(&field, 1, r);
  pipeline.Finish();
  release = true;
  busy.Wait();
  ASSERT_EQ(seen.fWeights.size(), 100u);
  for (int r = 0; r < 100; ++r) EXPECT_EQ(seen.fWeights[static_cast<std::size_t>(r)], r);
}

// A block is bounded by its bytes as well as by its records: narrow records fill the default
// count, wide ones (hundreds of thousands of variables) go a few at a time, and a record larger
// than the bound goes on its own; the consumer sees every record all the same.
TEST(FSRecordPipeline, BlockIsBoundedByBytes) {
  constexpr int32_t kDefault = FSRecordPipeline::kDefaultBlockRecords;
  ASSERT_EQ(FSRecordPipeline::kMaxBlockBytes, std::size_t{4} << 20);  // the sizes below are for 4 MiB
  const struct {
    int32_t fSize;
    int32_t fPerBlock;
  } cases[] = {
      {1, kDefault}, {3, kDefault}, {256, kDefault},  // 2,048 records of 2 KiB: exactly the bound
      {257, 2040},   {100000, 5},   {524288, 1},      // one record of 4 MiB
      {1000000, 1},                                   // 8 MB: more than the bound, still one at a time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.fSize));
    EXPECT_EQ(FSRecordPipeline::RecordsPerBlock(c.fSize, kDefault), c.fPerBlock);
    EXPECT_EQ(FSRecordPipeline::RecordsPerBlock(c.fSize, 1), 1);

    host::Executor executor(1);  // every block consumed on the caller, one call each
    std::vector<int32_t> blockCounts;
    int records = 0;
    FSRecordPipeline pipeline(
        [&](const double* fields, int32_t size, const double*, int32_t count) {
          EXPECT_EQ(size, c.fSize);
          EXPECT_EQ(fields[static_cast<std::size_t>(size) - 1], records);
          blockCounts.push_back(count);
          records += count;
        },
        executor);
    const int total = 2 * c.fPerBlock + 1;
    std::vector<double> record(static_cast<std::size_t>(c.fSize));
    for (int r = 0; r < total; ++r) {
      record.back() = r;
      pipeline.Add(record.data(), c.fSize, 1.0);
    }
    pipeline.Finish();
    EXPECT_EQ(blockCounts, (std::vector<int32_t>{c.fPerBlock, c.fPerBlock, 1}));
  }
}

}  // namespace
