#include "host/data/BufferAllocator.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <mutex>
#include <unordered_map>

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

// A mapping of `bytes` (whole huge pages): a cached one if one fits, else a fresh one.
std::uintptr_t TakeMapping(std::size_t bytes) {
  std::uintptr_t start = Cache().Take(bytes);
  if (start == 0) start = MapAligned(bytes);
  if (start == 0) {
    // The cache's mappings may be what is missing: given back, the request may fit.
    Cache().ReleaseAll();
    start = MapAligned(bytes);
  }
  if (start == 0) throw std::bad_alloc();
  return start;
}

// Buffers from an eighth of a huge page to half of one (a row group's numbers take a quarter)
// share huge pages: a chunk of one huge page is cut into slots of one size, a power of two, and a
// freed slot serves the next buffer of its size, on pages already faulted in. A chunk whose slots
// are all free again goes to the cache of mappings.
constexpr std::size_t kSmallestSlot = kSmallestSharedBytes;
constexpr std::size_t kLargestSlot = kLargeBufferBytes / 2;
constexpr int kSlotSizes = 3;

bool TakesASlot(std::size_t bytes) noexcept { return bytes >= kSmallestSlot && bytes <= kLargestSlot; }
// 0 for kSmallestSlot, 1 for twice that, 2 for kLargestSlot.
int SlotSize(std::size_t bytes) noexcept { return std::bit_width(std::bit_ceil(bytes) / kSmallestSlot) - 1; }
std::size_t SlotBytes(int size) noexcept { return kSmallestSlot << size; }
std::uintptr_t ChunkOf(std::uintptr_t slot) noexcept { return slot & ~(kLargeBufferBytes - 1); }

class SlotChunks {
 public:
  // A free slot of `size`; 0 when every chunk of that size is full.
  std::uintptr_t Take(int size) noexcept {
    const std::lock_guard<std::mutex> lock(fMutex);
    FreeSlot*& head = fFree[size];
    if (head == nullptr) return 0;
    FreeSlot* slot = head;
    head = slot->fNext;
    const auto at = reinterpret_cast<std::uintptr_t>(slot);
    ++fLive.find(ChunkOf(at))->second;
    return at;
  }

  // Cuts a chunk, new to the cutter, into slots of `size`: the first is returned in use, the others
  // are free.
  std::uintptr_t Cut(std::uintptr_t chunk, int size) {
    const std::size_t bytes = SlotBytes(size);
    const std::lock_guard<std::mutex> lock(fMutex);
    fLive.emplace(chunk, 1);  // may throw: nothing is changed yet
    for (std::uintptr_t at = chunk + kLargeBufferBytes - bytes; at > chunk; at -= bytes) {
      Push(size, at);
    }
    return chunk;
  }

  // Frees a slot; returns its chunk when that was the chunk's last slot in use, for the caller to
  // pass on, else 0.
  std::uintptr_t Give(std::uintptr_t slot, int size) noexcept {
    const std::uintptr_t chunk = ChunkOf(slot);
    const std::lock_guard<std::mutex> lock(fMutex);
    const auto live = fLive.find(chunk);
    if (--live->second > 0) {
      Push(size, slot);
      return 0;
    }
    fLive.erase(live);
    // Its other slots leave the free list with it.
    for (FreeSlot** link = &fFree[size]; *link != nullptr;) {
      if (ChunkOf(reinterpret_cast<std::uintptr_t>(*link)) == chunk) {
        *link = (*link)->fNext;
      } else {
        link = &(*link)->fNext;
      }
    }
    return chunk;
  }

 private:
  // A free slot holds the link to the next one itself.
  struct FreeSlot {
    FreeSlot* fNext;
  };

  void Push(int size, std::uintptr_t at) noexcept {
    auto* slot = reinterpret_cast<FreeSlot*>(at);
    slot->fNext = fFree[size];
    fFree[size] = slot;
  }

  std::mutex fMutex;
  std::array<FreeSlot*, kSlotSizes> fFree{};
  std::unordered_map<std::uintptr_t, int> fLive;  // per chunk: its slots in use
};

SlotChunks& Slots() {
  static SlotChunks* const slots = new SlotChunks();
  return *slots;
}

}  // namespace

void* AllocateBuffer(std::size_t bytes, std::size_t alignment) {
  if (TakesASlot(bytes)) {
    const int size = SlotSize(bytes);
    if (const std::uintptr_t slot = Slots().Take(size)) return reinterpret_cast<void*>(slot);
    const std::uintptr_t chunk = TakeMapping(kLargeBufferBytes);
    try {
      return reinterpret_cast<void*>(Slots().Cut(chunk, size));
    } catch (const std::bad_alloc&) {
      Cache().Put({chunk, kLargeBufferBytes});
      throw;
    }
  }
  if (bytes < kLargeBufferBytes) {
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes);
    return ::operator new (bytes, std::align_val_t{alignment});
  }
  if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kLargeBufferBytes) throw std::bad_alloc();
  return reinterpret_cast<void*>(TakeMapping(MappingBytes(bytes)));
}

void FreeBuffer(void* buffer, std::size_t bytes, std::size_t alignment) noexcept {
  if (buffer == nullptr) return;
  if (TakesASlot(bytes)) {
    const std::uintptr_t chunk = Slots().Give(reinterpret_cast<std::uintptr_t>(buffer), SlotSize(bytes));
    if (chunk != 0) Cache().Put({chunk, kLargeBufferBytes});
    return;
  }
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
