#include "featureselection/FSRecordPipeline.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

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

// Whatever the block size, with or without the second thread, and with records changing size,
// the consumer sees every record once, in order, with its own fields and weight.
TEST(FSRecordPipeline, ConsumerSeesEveryRecordInOrder) {
  const struct {
    int32_t fBlock;
    int fRecords;
    bool fSecondThread;
  } cases[] = {
      {4096, 10, false},                                                   // a short pass never starts the thread
      {1, 50, true},     {3, 100, true}, {7, 1000, true}, {64, 64, true},  // exactly one full block
  };
  for (const auto& c : cases) {
    Seen seen;
    FSRecordPipeline pipeline(Recorder(seen), c.fBlock);
    std::vector<double> buffer;
    for (int r = 0; r < c.fRecords; ++r) {
      const int size = 2 + (r / 40) % 3;  // the size changes every 40 records
      buffer.assign(static_cast<std::size_t>(size), 0.0);
      for (int k = 0; k < size; ++k) buffer[static_cast<std::size_t>(k)] = r * 10 + k;
      pipeline.Add(buffer.data(), size, 0.5 + r);
      buffer.assign(buffer.size(), -1.0);  // the caller reuses its buffer at once
    }
    pipeline.Finish();
    EXPECT_EQ(pipeline.UsedSecondThread(), c.fSecondThread) << c.fBlock;
    ASSERT_EQ(seen.fRecords.size(), static_cast<std::size_t>(c.fRecords)) << c.fBlock;
    for (int r = 0; r < c.fRecords; ++r) {
      const auto& record = seen.fRecords[static_cast<std::size_t>(r)];
      ASSERT_EQ(record.size(), static_cast<std::size_t>(2 + (r / 40) % 3)) << c.fBlock << " record " << r;
      for (std::size_t k = 0; k < record.size(); ++k) ASSERT_EQ(record[k], r * 10 + static_cast<double>(k));
      ASSERT_EQ(seen.fWeights[static_cast<std::size_t>(r)], 0.5 + r);
    }
  }
}

// A consumer that throws on the second thread: the exception reaches the caller of Finish, on
// the calling thread, and later blocks are not consumed; the pipeline can still be destroyed.
TEST(FSRecordPipeline, ConsumerExceptionReachesFinish) {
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
        10);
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

// Leaving a pass through an exception of the caller's own: the destructor lets the second thread
// go without waiting for Finish.
TEST(FSRecordPipeline, DestroyedWithoutFinish) {
  Seen seen;
  {
    FSRecordPipeline pipeline(Recorder(seen), 2);
    const double field = 1.0;
    for (int r = 0; r < 9; ++r) pipeline.Add(&field, 1, 1.0);
  }
  EXPECT_LE(seen.fRecords.size(), 9u);
}

}  // namespace
