#include "host/data/BufferAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <thread>
#include <vector>

namespace {

using host::kLargeBufferBytes;
constexpr std::size_t kMiB = std::size_t{1} << 20;

bool AlignedTo(const void* p, std::size_t alignment) { return reinterpret_cast<std::uintptr_t>(p) % alignment == 0; }

// Each request around the line between heap and mappings gets memory it can write end to end,
// aligned for its type, and on a huge page from the line on.
TEST(BufferAllocator, ServesEverySizeAlignedAndWritable) {
  const struct Case {
    std::size_t bytes;
    bool on_huge_page;
  } cases[] = {
      {16, false},
      {4096, false},
      {host::kSmallestSharedBytes - 8, false},
      {host::kSmallestSharedBytes, false},
      {host::kSmallestSharedBytes + 8, false},
      {kLargeBufferBytes / 4, false},  // a row group's numbers
      {kLargeBufferBytes / 2, false},
      {kLargeBufferBytes / 2 + 8, false},
      {kLargeBufferBytes - 8, false},
      {kLargeBufferBytes, true},
      {kLargeBufferBytes + 8, true},
      {2 * kLargeBufferBytes - 8, true},
      {2 * kLargeBufferBytes, true},
      {5 * kLargeBufferBytes + 4096, true},
  };
  host::BufferAllocator<double> allocator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::size_t n = c.bytes / sizeof(double);
    double* p = allocator.allocate(n);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AlignedTo(p, alignof(double)));
    if (c.on_huge_page) {
      EXPECT_TRUE(AlignedTo(p, kLargeBufferBytes));
    }
    std::memset(p, 0xab, n * sizeof(double));
    p[0] = 1.0;
    p[n - 1] = 2.0;
    EXPECT_EQ(p[0] + p[n - 1], 3.0);
    allocator.deallocate(p, n);
  }
}

// Over-aligned types: the alignment asked for holds on both sides of the line.
TEST(BufferAllocator, KeepsTheAlignmentOfOverAlignedTypes) {
  struct alignas(64) Line {
    char fBytes[64];
  };
  host::BufferAllocator<Line> allocator;
  for (std::size_t n :
       {std::size_t{1}, std::size_t{1000}, host::kLargeBufferBytes / 64, 3 * host::kLargeBufferBytes / 64}) {
    SCOPED_TRACE(n);
    Line* p = allocator.allocate(n);
    EXPECT_TRUE(AlignedTo(p, 64));
    std::memset(p, 1, n * sizeof(Line));
    allocator.deallocate(p, n);
  }
}

TEST(BufferAllocator, ZeroSizedRequestsGetDistinctPointers) {
  host::BufferAllocator<double> allocator;
  double* a = allocator.allocate(0);
  double* b = allocator.allocate(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  allocator.deallocate(a, 0);
  allocator.deallocate(b, 0);
  host::NumberBuffer empty;
  empty.reserve(0);
  EXPECT_TRUE(empty.empty());
}

// A freed mapping serves the next request that fits into it: the same memory, already faulted
// in, cut to the size asked for when it was larger.
TEST(BufferAllocator, ReusesFreedMappingsOfAFittingSize) {
  host::ReleaseBufferCache();
  const std::size_t six = 6 * kMiB / sizeof(double);
  const std::size_t four = 4 * kMiB / sizeof(double);
  host::BufferAllocator<double> allocator;

  double* first = allocator.allocate(six);
  first[six - 1] = 7.0;
  allocator.deallocate(first, six);
  EXPECT_EQ(host::BufferCache().fMappings, 1u);
  EXPECT_EQ(host::BufferCache().fBytes, 6 * kMiB);

  double* same = allocator.allocate(six);
  EXPECT_EQ(same, first);
  EXPECT_EQ(same[six - 1], 7.0);  // the pages it had, not fresh ones
  EXPECT_EQ(host::BufferCache().fMappings, 0u);
  allocator.deallocate(same, six);

  double* smaller = allocator.allocate(four - 1);
  EXPECT_EQ(smaller, first);
  allocator.deallocate(smaller, four - 1);
  EXPECT_EQ(host::BufferCache().fBytes, 4 * kMiB);

  // Too large for what is cached: a mapping of its own, the cached one kept.
  double* larger = allocator.allocate(six);
  EXPECT_NE(larger, first);
  EXPECT_EQ(host::BufferCache().fMappings, 1u);
  allocator.deallocate(larger, six);

  // The smallest that fits is taken.
  double* fits = allocator.allocate(four);
  EXPECT_EQ(fits, first);
  allocator.deallocate(fits, four);
  host::ReleaseBufferCache();
  EXPECT_EQ(host::BufferCache().fMappings, 0u);
  EXPECT_EQ(host::BufferCache().fBytes, 0u);
}

// Buffers of a row group's size share huge pages: each in a slot aligned to its size, a freed
// slot serving the next buffer of that size, a page whose slots are all free going to the cache.
TEST(BufferAllocator, RowGroupSizedBuffersShareHugePages) {
  host::ReleaseBufferCache();
  host::BufferAllocator<double> allocator;
  const struct Case {
    std::size_t bytes;
    std::size_t slot;  // the slot's size
  } cases[] = {
      {host::kSmallestSharedBytes, host::kSmallestSharedBytes},
      {host::kSmallestSharedBytes + 8, 2 * host::kSmallestSharedBytes},
      {kLargeBufferBytes / 4 - 800, kLargeBufferBytes / 4},  // the last row group, shorter
      {kLargeBufferBytes / 4, kLargeBufferBytes / 4},
      {kLargeBufferBytes / 2, kLargeBufferBytes / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::size_t n = c.bytes / sizeof(double);
    const std::size_t per_page = kLargeBufferBytes / c.slot;
    std::vector<double*> buffers;
    for (std::size_t i = 0; i < per_page; ++i) {
      buffers.push_back(allocator.allocate(n));
      EXPECT_TRUE(AlignedTo(buffers.back(), c.slot));
      std::memset(buffers.back(), static_cast<int>(i), c.bytes);
    }
    // One huge page holds them all, none over another.
    const auto page = reinterpret_cast<std::uintptr_t>(buffers[0]) & ~(kLargeBufferBytes - 1);
    for (std::size_t i = 0; i < per_page; ++i) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffers[i]) & ~(kLargeBufferBytes - 1), page);
      EXPECT_EQ(reinterpret_cast<unsigned char*>(buffers[i])[c.bytes - 1], static_cast<unsigned char>(i));
    }
    // A freed slot serves the next buffer of its size.
    allocator.deallocate(buffers[1], n);
    EXPECT_EQ(allocator.allocate(n), buffers[1]);
    EXPECT_EQ(host::BufferCache().fMappings, 0u);
    for (double* p : buffers) allocator.deallocate(p, n);
    EXPECT_EQ(host::BufferCache().fMappings, 1u);  // the page, all its slots free
    host::ReleaseBufferCache();
  }
}

// However many buffers are freed, the cache keeps only the newest few, and none too large to
// keep at all.
TEST(BufferAllocator, CacheStaysBounded) {
  host::BufferAllocator<char> allocator;
  const std::size_t quarter = host::kBufferCacheBytes / 4 + 1;  // four would not fit
  const std::size_t quarter_mapping = (quarter + kLargeBufferBytes - 1) / kLargeBufferBytes * kLargeBufferBytes;
  const struct Case {
    std::size_t bytes;
    std::size_t count;
    std::size_t kept;
  } cases[] = {
      {kLargeBufferBytes, 3 * host::kBufferCacheMappings, host::kBufferCacheMappings},
      {quarter, 8, host::kBufferCacheBytes / quarter_mapping},
      {host::kBufferCacheBytes + 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    host::ReleaseBufferCache();
    std::vector<char*> buffers;
    for (std::size_t i = 0; i < c.count; ++i) buffers.push_back(allocator.allocate(c.bytes));
    for (char* p : buffers) allocator.deallocate(p, c.bytes);
    const host::BufferCacheState state = host::BufferCache();
    EXPECT_EQ(state.fMappings, c.kept);
    EXPECT_LE(state.fBytes, host::kBufferCacheBytes);
    // The newest are the ones kept.
    if (c.kept > 0) {
      EXPECT_EQ(allocator.allocate(c.bytes), buffers.back());
      allocator.deallocate(buffers.back(), c.bytes);
    }
  }
  host::ReleaseBufferCache();
}

TEST(BufferAllocator, RequestsBeyondTheMemoryThrowBadAlloc) {
  host::BufferAllocator<double> allocator;
  const std::size_t cases[] = {
      std::size_t{1} << 47,  // a petabyte: more than the address space
      std::numeric_limits<std::size_t>::max() / sizeof(double),
      std::numeric_limits<std::size_t>::max(),
  };
  for (std::size_t n : cases) {
    SCOPED_TRACE(n);
    EXPECT_THROW((void)allocator.allocate(n), std::bad_alloc);
  }
  host::NumberBuffer buffer;
  EXPECT_THROW(buffer.resize(std::size_t{1} << 47), std::bad_alloc);
  EXPECT_TRUE(buffer.empty());
}

// Buffers are allocated and freed on several threads at once (row groups read on two): each
// keeps its own contents, whichever thread freed the mapping it reuses.
TEST(BufferAllocator, ManyThreadsAllocatingAndFreeing) {
  const std::size_t sizes[] = {0,
                               100,
                               kLargeBufferBytes / sizeof(double) - 1,
                               kLargeBufferBytes / sizeof(double),
                               kLargeBufferBytes / sizeof(double) + 1,
                               3 * kMiB / sizeof(double)};
  constexpr int kThreads = 6;
  constexpr int kRounds = 60;
  std::vector<int> bad(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<host::NumberBuffer> held;
      for (int round = 0; round < kRounds; ++round) {
        const std::size_t n = sizes[static_cast<std::size_t>(round + t) % std::size(sizes)];
        held.emplace_back(n, static_cast<double>(t * 1000 + round));
        if (held.size() > 3) {
          const host::NumberBuffer& oldest = held.front();
          const double expected = static_cast<double>(t * 1000 + round - 3);
          for (double v : oldest) bad[static_cast<std::size_t>(t)] += v != expected ? 1 : 0;
          held.erase(held.begin());
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(bad[static_cast<std::size_t>(t)], 0) << "thread " << t;
  EXPECT_LE(host::BufferCache().fMappings, host::kBufferCacheMappings);
}

// A buffer grows across the line with its values, and compares with a plain vector either way.
TEST(NumberBuffer, GrowsAcrossTheLineAndComparesWithVectors) {
  host::NumberBuffer buffer;
  std::vector<double> plain;
  for (int i = 0; i < 600000; ++i) {
    buffer.push_back(i * 0.5);
    plain.push_back(i * 0.5);
  }
  EXPECT_TRUE(AlignedTo(buffer.data(), host::kLargeBufferBytes));
  EXPECT_TRUE(buffer == plain);
  EXPECT_TRUE(plain == buffer);
  plain.back() = -1;
  EXPECT_FALSE(buffer == plain);
  EXPECT_TRUE(buffer != plain);
  plain.pop_back();
  EXPECT_FALSE(plain == buffer);

  host::NumberBuffer other = {1, 2};
  std::swap(other, buffer);
  EXPECT_EQ(buffer, (std::vector<double>{1, 2}));
  EXPECT_EQ(other.size(), 600000u);
}

}  // namespace
