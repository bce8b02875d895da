#include "q7g/values/ObjectPool.h"

#include <sys/mman.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

thread_local MbObjectPool* t_pool = nullptr;

// Slabs lie in one range of addresses, kept for them when the first is needed, so that a block is told to be a
// slab's by its address alone. The range takes no memory until a slab is used, nor anything of what the process may
// commit or of its limit on data: a slab's addresses become writable when it is first taken. A slab that is free
// again gives its memory back to the system but keeps its addresses.
constexpr size_t kSlabBytes = size_t{2} << 20;
// The first bytes of a slab count its blocks in use.
constexpr size_t kSlabHeader = 64;
// 1 GB: some seventy times what the largest job of the samples needs. Past it, objects come from the heap.
constexpr size_t kMostSlabs = 512;
// Added to a slab's count while a pool cuts from it, so that the count cannot reach zero before the pool is done.
constexpr uint64_t kCutting = uint64_t{1} << 48;
constexpr size_t kHeapBytesBeforeSlabs = size_t{256} << 10;

struct SlabHeader {
  std::atomic<uint64_t> inUse;
};

class SlabRange {
 public:
  // The library may be unloaded and loaded again, and each load would keep a range of its own. With no slab in use no
  // block can be freed into the range any more, so it goes back; otherwise it stays for the blocks still in use.
  ~SlabRange() {
    const std::lock_guard lock(m_mutex);
    if (m_used > m_freeCount || m_slabs == 0) return;
    // Before the addresses may be mapped again, for the heap too.
    m_bytes.store(0, std::memory_order_release);
    ASAN_UNPOISON_MEMORY_REGION(Base(), m_used * kSlabBytes);
    munmap(Base(), m_slabs * kSlabBytes);
    m_slabs = m_used = m_freeCount = 0;
  }

  bool Holds(const void* block) const noexcept {
    const uintptr_t bytes = m_bytes.load(std::memory_order_acquire);
    return reinterpret_cast<uintptr_t>(block) - m_base.load(std::memory_order_relaxed) < bytes;
  }

  static SlabHeader& HeaderOf(const void* block) noexcept {
    return *reinterpret_cast<SlabHeader*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t{kSlabBytes - 1});
  }

  // A slab to cut from, or null if the range is used up or the system gives none.
  char* Take() noexcept {
    const std::lock_guard lock(m_mutex);
    if (!m_reserved) Reserve();
    char* slab = nullptr;
    if (m_freeCount > 0) {
      slab = Base() + m_free[--m_freeCount] * kSlabBytes;
    } else if (m_used < m_slabs && mprotect(Base() + m_used * kSlabBytes, kSlabBytes, PROT_READ | PROT_WRITE) == 0) {
      slab = Base() + m_used++ * kSlabBytes;
    }
    return slab;
  }

  void Give(SlabHeader& header) noexcept {
    char* const slab = reinterpret_cast<char*>(&header);
    madvise(slab, kSlabBytes, MADV_DONTNEED);
    const std::lock_guard lock(m_mutex);
    m_free[m_freeCount++] = static_cast<uint32_t>((slab - Base()) / kSlabBytes);
  }

  size_t InUse() noexcept {
    const std::lock_guard lock(m_mutex);
    return m_used - m_freeCount;
  }

 private:
  char* Base() const noexcept { return reinterpret_cast<char*>(m_base.load(std::memory_order_relaxed)); }

  // Tries smaller ranges where the process may not take as many addresses; with none, every block is the heap's.
  void Reserve() noexcept {
    m_reserved = true;
    for (size_t slabs = kMostSlabs; slabs >= 64; slabs /= 4) {
      const size_t bytes = slabs * kSlabBytes;
      void* const mapping =
          mmap(nullptr, bytes + kSlabBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (mapping == MAP_FAILED) continue;
      const auto address = reinterpret_cast<uintptr_t>(mapping);
      const uintptr_t base = (address + kSlabBytes - 1) & ~uintptr_t{kSlabBytes - 1};
      if (base > address) munmap(mapping, base - address);
      munmap(reinterpret_cast<void*>(base + bytes), address + kSlabBytes - base);
      madvise(reinterpret_cast<void*>(base), bytes, MADV_HUGEPAGE);
      m_slabs = slabs;
      m_base.store(base, std::memory_order_relaxed);
      m_bytes.store(bytes, std::memory_order_release);
      return;
    }
  }

  std::atomic<uintptr_t> m_base{0};
  std::atomic<uintptr_t> m_bytes{0};
  std::mutex m_mutex;
  bool m_reserved = false;
  size_t m_slabs = 0;
  size_t m_used = 0;
  size_t m_freeCount = 0;
  uint32_t m_free[kMostSlabs] = {};
};

constinit SlabRange s_slabs;

// Gives back `count` blocks of one slab.
void GiveBack(SlabHeader& header, uint64_t count) noexcept {
  if (header.inUse.fetch_sub(count, std::memory_order_acq_rel) == count) s_slabs.Give(header);
}

}  // namespace

size_t MbObjectPool::SizeClass(size_t size) noexcept {
  if (size <= (kFineSizes - 1) * kGrain) return size == 0 ? 1 : (size + kGrain - 1) / kGrain;
  if (size > kLargestPooledBlock) return kSizes;
  return kFineSizes + static_cast<size_t>(std::bit_width(size - 1)) - 9;
}

size_t MbObjectPool::ClassBytes(size_t sizeClass) noexcept {
  return sizeClass < kFineSizes ? sizeClass * kGrain : size_t{512} << (sizeClass - kFineSizes);
}

MbObjectPool::MbObjectPool() noexcept : m_inCharge(t_pool == nullptr) {
  if (m_inCharge) t_pool = this;
}

MbObjectPool::~MbObjectPool() {
  if (!m_inCharge) return;
  t_pool = nullptr;
  // Blocks of one slab mostly follow each other in a list, so each run of them is given back at once.
  SlabHeader* run = nullptr;
  uint64_t runLength = 0;
  for (size_t sizeClass = 1; sizeClass < kSizes; ++sizeClass) {
    for (FreeBlock* block = m_free[sizeClass]; block;) {
      ASAN_UNPOISON_MEMORY_REGION(block, ClassBytes(sizeClass));
      FreeBlock* const next = block->next;
      if (!s_slabs.Holds(block)) {
        ::operator delete(block);
      } else if (SlabHeader* const header = &SlabRange::HeaderOf(block); header == run) {
        ASAN_POISON_MEMORY_REGION(block, ClassBytes(sizeClass));
        ++runLength;
      } else {
        ASAN_POISON_MEMORY_REGION(block, ClassBytes(sizeClass));
        if (run) GiveBack(*run, runLength);
        run = header;
        runLength = 1;
      }
      block = next;
    }
  }
  if (run) GiveBack(*run, runLength);
  RetireSlab();
}

void* MbObjectPool::Allocate(size_t size) {
  const size_t sizeClass = SizeClass(size);
  if (sizeClass == kSizes) return ::operator new(size);
  char* const block = static_cast<char*>(BlockOfClass(sizeClass));
  // The bytes of the class past those asked for are not the caller's, as past the end of a block of the heap.
  ASAN_POISON_MEMORY_REGION(block + size, ClassBytes(sizeClass) - size);
  return block;
}

void* MbObjectPool::BlockOfClass(size_t sizeClass) {
  MbObjectPool* const pool = t_pool;
  if (!pool) return ::operator new(ClassBytes(sizeClass));
  if (FreeBlock* const block = pool->m_free[sizeClass]) {
    ASAN_UNPOISON_MEMORY_REGION(block, ClassBytes(sizeClass));
    pool->m_free[sizeClass] = block->next;
    pool->m_keptBytes -= ClassBytes(sizeClass);
    return block;
  }
  return pool->Cut(sizeClass);
}

void* MbObjectPool::Cut(size_t sizeClass) {
  // Every block of a class has the class's size, so that a pool on any thread may keep it.
  const size_t bytes = ClassBytes(sizeClass);
  if (bytes > kLargestSlabBlock) return ::operator new(bytes);
  if (static_cast<size_t>(m_slabEnd - m_cursor) < bytes) {
    // A slab is one huge page, which takes as long to get as a tenth of its ordinary pages: a pool that has cut little
    // goes on taking from the heap.
    if (!m_slab && m_cutFromHeap < kHeapBytesBeforeSlabs) {
      m_cutFromHeap += bytes;
      return ::operator new(bytes);
    }
    RetireSlab();
    m_slab = m_slabless ? nullptr : s_slabs.Take();
    if (!m_slab) {
      m_slabless = true;
      return ::operator new(bytes);
    }
    new (m_slab) SlabHeader{kCutting};
    ASAN_POISON_MEMORY_REGION(m_slab + kSlabHeader, kSlabBytes - kSlabHeader);
    m_cursor = m_slab + kSlabHeader;
    m_slabEnd = m_slab + kSlabBytes;
  }
  void* const block = m_cursor;
  m_cursor += bytes;
  ++m_cutFromSlab;
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
  return block;
}

void MbObjectPool::RetireSlab() noexcept {
  if (!m_slab) return;
  GiveBack(SlabRange::HeaderOf(m_slab), kCutting - m_cutFromSlab);
  m_slab = m_cursor = m_slabEnd = nullptr;
  m_cutFromSlab = 0;
}

void MbObjectPool::Free(void* block, size_t size) noexcept {
  const size_t sizeClass = SizeClass(size);
  if (sizeClass == kSizes) return ::operator delete(block);
  const size_t bytes = ClassBytes(sizeClass);
  MbObjectPool* const pool = t_pool;
  if (pool && pool->m_keptBytes + bytes <= kMostKeptBytes) {
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    auto* const freed = static_cast<FreeBlock*>(block);
    freed->next = pool->m_free[sizeClass];
    pool->m_free[sizeClass] = freed;
    pool->m_keptBytes += bytes;
    ASAN_POISON_MEMORY_REGION(freed, bytes);
  } else if (s_slabs.Holds(block)) {
    ASAN_POISON_MEMORY_REGION(block, bytes);
    GiveBack(SlabRange::HeaderOf(block), 1);
  } else {
    ::operator delete(block);
  }
}

size_t MbObjectPool::SlabsInUse() noexcept { return s_slabs.InUse(); }
