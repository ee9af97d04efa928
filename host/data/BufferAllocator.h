#pragma once
// Where the large buffers of a dataset come from. A buffer of kLargeBufferBytes or more gets
// a mapping of its own, aligned to and advised for transparent huge pages: one page fault fills
// 2 MiB instead of 4 KiB, and a table read at random misses the processor's address cache far
// less. A buffer from kSmallestSharedBytes to half a huge page (a row group's numbers take a
// quarter) takes a slot of a huge page shared with buffers of its size. Freed mappings wait in
// a small cache, and freed slots in their page, for the next buffer that fits: on a virtual
// machine, pages already faulted in cost less than fresh ones, huge or not. Smaller buffers, and
// those between half a huge page and a whole one, come from the ordinary heap.
//
// The program asks for huge pages for these buffers only, and only by advising its own mappings:
// the C library's allocator is left as the user set it up (GLIBC_TUNABLES and all).
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace host {

// The size of a transparent huge page on the processors the program is built for, and so the
// size from which a buffer is worth mappings of its own.
inline constexpr std::size_t kLargeBufferBytes = std::size_t{2} << 20;
// The smallest buffer that takes a slot of a huge page; slots are a power of two in size, up to
// half a huge page.
inline constexpr std::size_t kSmallestSharedBytes = kLargeBufferBytes / 8;

// `bytes` of memory aligned to `alignment` (a power of two no larger than kLargeBufferBytes);
// throws std::bad_alloc when the memory is not there. A zero-byte request gets a unique pointer,
// as from operator new.
void* AllocateBuffer(std::size_t bytes, std::size_t alignment);
// Frees what AllocateBuffer returned for the same `bytes` and `alignment`.
void FreeBuffer(void* buffer, std::size_t bytes, std::size_t alignment) noexcept;

// Freed mappings kept for reuse, at most this many and this much: enough for the buffers a run
// frees and asks for again while it loads and sweeps (a column growing, a window moving), little
// beside what the dataset itself takes. A mapping larger than all of it is never kept.
inline constexpr std::size_t kBufferCacheMappings = 16;
inline constexpr std::size_t kBufferCacheBytes = std::size_t{128} << 20;

// What the cache of freed large mappings holds now, for tests and diagnostics.
struct BufferCacheState {
  std::size_t fMappings = 0;
  std::size_t fBytes = 0;
};
BufferCacheState BufferCache();
// Gives every cached mapping back to the system.
void ReleaseBufferCache();

// An allocator for standard containers that takes its memory from AllocateBuffer. Stateless:
// any two compare equal, so containers swap and move their buffers freely.
template <class T>
class BufferAllocator {
 public:
  using value_type = T;

  BufferAllocator() noexcept = default;
  template <class U>
  BufferAllocator(const BufferAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateBuffer(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeBuffer(p, n * sizeof(T), alignof(T)); }

  friend bool operator==(const BufferAllocator&, const BufferAllocator&) noexcept { return true; }
};

// Frees an array that AllocateBuffer gave, knowing its length.
template <class T>
class BufferDeleter {
 public:
  BufferDeleter() noexcept = default;
  explicit BufferDeleter(std::size_t count) noexcept : fCount(count) {}
  void operator()(T* p) const noexcept { FreeBuffer(p, fCount * sizeof(T), alignof(T)); }

 private:
  std::size_t fCount = 0;
};

// An array owned as by std::unique_ptr<T[]>, its memory from AllocateBuffer.
template <class T>
using BufferArray = std::unique_ptr<T[], BufferDeleter<T>>;

// `count` elements left uninitialised, as std::make_unique_for_overwrite<T[]> leaves them: a large
// table is filled, or faulted in, where its owner chooses.
template <class T>
BufferArray<T> MakeBufferArray(std::size_t count) {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
  return BufferArray<T>(static_cast<T*>(AllocateBuffer(count * sizeof(T), alignof(T))), BufferDeleter<T>(count));
}

// The numbers of a column, one per case of a window or row group.
using NumberBuffer = std::vector<double, BufferAllocator<double>>;

// Same numbers in the same order (found by argument-dependent lookup, either way round), so that
// a buffer compares with a plain vector as two vectors do.
bool operator==(const NumberBuffer& buffer, const std::vector<double>& values);

}  // namespace host
