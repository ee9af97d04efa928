#include "host/data/BufferAllocator.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>

namespace host {

namespace {

constexpr std::size_t kCachedMappings = kBufferCacheMappings;
constexpr std::size_t kCachedBytes = kBufferCacheBytes;

struct Mapping {
  std::uintptr_t fStart = 0;
  std::size_t fBytes = 0;
};

void Unmap(const Mapping& mapping) noexcept {
  if (mapping.fBytes > 0) munmap(reinterpret_cast<void*>(mapping.fStart), mapping.fBytes);
}

// Large buffers are whole huge pages: a mapping's length follows from the buffer's size alone,
// so freeing needs no record of what was mapped.
std::size_t MappingBytes(std::size_t bytes) noexcept {
  return (bytes + kLargeBufferBytes - 1) / kLargeBufferBytes * kLargeBufferBytes;
}

class MappingCache {
 public:
  MappingCache() { fFree.reserve(kCachedMappings + 1); }

  // The most recently freed of the smallest mappings of `bytes` or more, cut to `bytes`; none: 0.
  std::uintptr_t Take(std::size_t bytes) {
    Mapping found;
    {
      const std::lock_guard<std::mutex> lock(fMutex);
      auto best = fFree.end();
      for (auto it = fFree.begin(); it != fFree.end(); ++it) {
        if (it->fBytes >= bytes && (best == fFree.end() || it->fBytes <= best->fBytes)) best = it;
      }
      if (best == fFree.end()) return 0;
      found = *best;
      fFree.erase(best);
      fBytes -= found.fBytes;
    }
    // The part beyond the request goes back to the system: the mapping's length must again
    // follow from the size the buffer is freed with.
    Unmap({found.fStart + bytes, found.fBytes - bytes});
    return found.fStart;
  }

  void Put(const Mapping& mapping) noexcept {
    if (mapping.fBytes > kCachedBytes) {
      Unmap(mapping);
      return;
    }
    std::array<Mapping, kCachedMappings + 1> evicted;
    std::size_t count = 0;
    {
      const std::lock_guard<std::mutex> lock(fMutex);
      fFree.push_back(mapping);  // never allocates: the room was reserved
      fBytes += mapping.fBytes;
      // The oldest go first: the newest are the likeliest to be asked for again.
      while (fFree.size() - count > kCachedMappings || fBytes > kCachedBytes) {
        fBytes -= fFree[count].fBytes;
        evicted[count] = fFree[count];
        ++count;
      }
      fFree.erase(fFree.begin(), fFree.begin() + static_cast<std::ptrdiff_t>(count));
    }
    for (std::size_t i = 0; i < count; ++i) Unmap(evicted[i]);
  }

  void ReleaseAll() noexcept {
    const std::lock_guard<std::mutex> lock(fMutex);
    for (const Mapping& mapping : fFree) Unmap(mapping);
    fFree.clear();
    fBytes = 0;
  }

  BufferCacheState State() {
    const std::lock_guard<std::mutex> lock(fMutex);
    return {fFree.size(), fBytes};
  }

 private:
  std::mutex fMutex;
  std::vector<Mapping> fFree;  // in the order they were freed
  std::size_t fBytes = 0;
};

// Never destroyed: buffers of objects with static storage may be freed after it would be.
MappingCache& Cache() {
  static MappingCache* const cache = new MappingCache();
  return *cache;
}

// A fresh mapping of `bytes` (whole huge pages) starting on a huge page: mapped with a huge page
// of slack, the ends beyond the aligned part unmapped again. 0 when the system has no memory.
std::uintptr_t MapAligned(std::size_t bytes) {
  const std::size_t span = bytes + kLargeBufferBytes;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return 0;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kLargeBufferBytes - 1) & ~(kLargeBufferBytes - 1);
  Unmap({start, aligned - start});
  Unmap({aligned + bytes, start + span - aligned - bytes});
  // Advice only: where the system gives no huge pages, the buffer works with small ones.
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return aligned;
}

}  // namespace

void* AllocateBuffer(std::size_t bytes, std::size_t alignment) {
  if (bytes < kLargeBufferBytes) {
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes);
    return ::operator new (bytes, std::align_val_t{alignment});
  }
  if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kLargeBufferBytes) throw std::bad_alloc();
  const std::size_t length = MappingBytes(bytes);
  std::uintptr_t start = Cache().Take(length);
  if (start == 0) start = MapAligned(length);
  if (start == 0) {
    // The cache's mappings may be what is missing: given back, the request may fit.
    ReleaseBufferCache();
    start = MapAligned(length);
  }
  if (start == 0) throw std::bad_alloc();
  return reinterpret_cast<void*>(start);
}

void FreeBuffer(void* buffer, std::size_t bytes, std::size_t alignment) noexcept {
  if (buffer == nullptr) return;
  if (bytes < kLargeBufferBytes) {
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      ::operator delete(buffer);
    } else {
      ::operator delete (buffer, std::align_val_t{alignment});
    }
    return;
  }
  Cache().Put({reinterpret_cast<std::uintptr_t>(buffer), MappingBytes(bytes)});
}

BufferCacheState BufferCache() { return Cache().State(); }

void ReleaseBufferCache() { Cache().ReleaseAll(); }

bool operator==(const NumberBuffer& buffer, const std::vector<double>& values) {
  return std::equal(buffer.begin(), buffer.end(), values.begin(), values.end());
}

}  // namespace host
