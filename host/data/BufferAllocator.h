#pragma once
// Where the large buffers of a dataset come from. A buffer of kLargeBufferBytes or more gets
// mappings of its own, aligned to and advised for transparent huge pages: one page fault fills
// 2 MiB instead of 4 KiB, which on a virtual machine, where a fresh page is dear, is most of what
// loading a large file costs besides parsing it. Freed mappings wait in a small cache for the next
// buffer of a fitting size, since reusing pages already faulted in is cheaper still than huge
// pages. Smaller buffers come from the ordinary heap, which reuses them well enough.
//
// The program asks for huge pages for these buffers only, and only by advising its own mappings:
// the C library's allocator is left as the user set it up (GLIBC_TUNABLES and all).
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace host {

// The size of a transparent huge page on the processors the program is built for, and so the
// size from which a buffer is worth mappings of its own.
inline constexpr std::size_t kLargeBufferBytes = std::size_t{2} << 20;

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

// The numbers of a column, one per case of a window or row group.
using NumberBuffer = std::vector<double, BufferAllocator<double>>;

// Same numbers in the same order (found by argument-dependent lookup, either way round), so that
// a buffer compares with a plain vector as two vectors do.
bool operator==(const NumberBuffer& buffer, const std::vector<double>& values);

}  // namespace host
