#pragma once
// Memory that the accumulating task writes for every record (see FSRecordPipeline) must not
// share a cache line with memory the reading thread writes: the line would travel between the
// two cores on every write. Accumulators are aligned to a line; the buffers of their tables come
// from this allocator, which gives whole lines.
#include <cstddef>
#include <new>
#include <vector>

namespace fs_internal {

inline constexpr std::size_t kCacheLine = 64;

template <class T>
struct CacheLineAllocator {
  using value_type = T;

  CacheLineAllocator() = default;
  template <class U>
  CacheLineAllocator(const CacheLineAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T) - kCacheLine) throw std::bad_array_new_length();
    return static_cast<T*>(::operator new (Rounded(n), std::align_val_t{kCacheLine}));
  }
  void deallocate(T* block, std::size_t) { ::operator delete (block, std::align_val_t{kCacheLine}); }

  template <class U>
  bool operator==(const CacheLineAllocator<U>&) const {
    return true;
  }

 private:
  static std::size_t Rounded(std::size_t n) { return (n * sizeof(T) + kCacheLine - 1) / kCacheLine * kCacheLine; }
};

template <class T>
using LineVector = std::vector<T, CacheLineAllocator<T>>;

}  // namespace fs_internal
