#include "q7g/values/ObjectPool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>
#include <mutex>
#include <new>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

thread_local MbObjectPool* t_pool = nullptr;

// Slabs lie in one range of addresses, kept for them while any slab is in use, so that a block is told to be a slab's
// by its address alone. The range takes no memory until a slab is used, nor anything of what the process may commit
// or of its limit on data: a slab's addresses become writable when it is first taken. A slab that is free again gives
// its memory back to the system but keeps its addresses; when no slab is in use, the range goes back whole.
constexpr size_t kSlabBytes = size_t{2} << 20;
// The first bytes of a slab count its blocks in use.
constexpr size_t kSlabHeader = 64;
// 1 GB: some seventy times what the largest job of the samples needs. Past it, objects come from the heap.
constexpr size_t kMostSlabs = 512;
// Under a limit on the process's addresses, the range takes at most an eighth of what the limit leaves, so that the
// heap keeps the rest for the job and the host. Fewer slabs than the fewest are not worth a range.
constexpr size_t kShareOfLimit = 8;
constexpr size_t kFewestSlabs = 8;
// Added to a slab's count while a pool cuts from it, so that the count cannot reach zero before the pool is done.
constexpr uint64_t kCutting = uint64_t{1} << 48;
constexpr size_t kHeapBytesBeforeSlabs = size_t{256} << 10;

static_assert(kMostSlabs < kSlabBytes, "the count of slabs fits below the range's aligned base");

struct SlabHeader {
  std::atomic<uint64_t> inUse;
};

// The bytes of addresses that the process has mapped, or none when they cannot be told.
std::optional<size_t> MappedBytes() noexcept {
  const int file = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  char text[32];
  const ssize_t length = read(file, text, sizeof text);
  close(file);
  size_t pages = 0;
  if (length <= 0 || std::from_chars(text, text + length, pages).ec != std::errc()) return std::nullopt;
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// As many slabs as the process's limit on addresses allows the range.
size_t SlabsAllowed() noexcept {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMostSlabs;
  const std::optional<size_t> mapped = MappedBytes();
  if (!mapped || *mapped >= limit.rlim_cur) return 0;
  return std::min(kMostSlabs, (limit.rlim_cur - *mapped) / kShareOfLimit / kSlabBytes);
}

class SlabRange {
 public:
  // The library may be unloaded and loaded again, and each load would keep a range of its own. With no slab in use no
  // block can be freed into the range any more, so it goes back; otherwise it stays for the blocks still in use.
  ~SlabRange() {
    const std::lock_guard lock(m_mutex);
    if (m_used == m_freeCount) Release();
  }

  bool Holds(const void* block) const noexcept {
    // The base and the count of slabs in one word, so that no thread sees the base of one range with the size of
    // another.
    const uintptr_t range = m_range.load(std::memory_order_acquire);
    const uintptr_t base = range & ~uintptr_t{kSlabBytes - 1};
    return reinterpret_cast<uintptr_t>(block) - base < (range & (kSlabBytes - 1)) * kSlabBytes;
  }

  static SlabHeader& HeaderOf(const void* block) noexcept {
    return *reinterpret_cast<SlabHeader*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t{kSlabBytes - 1});
  }

  // A slab to cut from, or null if the range is used up or the system gives none.
  char* Take() noexcept {
    const std::lock_guard lock(m_mutex);
    if (m_slabs == 0) Reserve();
    char* slab = nullptr;
    if (m_freeCount > 0) {
      slab = m_base + m_free[--m_freeCount] * kSlabBytes;
    } else if (m_used < m_slabs && mprotect(m_base + m_used * kSlabBytes, kSlabBytes, PROT_READ | PROT_WRITE) == 0) {
      slab = m_base + m_used++ * kSlabBytes;
    }
    return slab;
  }

  // A slab is given back only when no block of it is in use, so once all are back no block lies in the range and no
  // thread can be about to free one into it.
  void Give(SlabHeader& header) noexcept {
    char* const slab = reinterpret_cast<char*>(&header);
    madvise(slab, kSlabBytes, MADV_DONTNEED);
    const std::lock_guard lock(m_mutex);
    m_free[m_freeCount++] = static_cast<uint32_t>((slab - m_base) / kSlabBytes);
    if (m_freeCount == m_used) Release();
  }

  size_t InUse() noexcept {
    const std::lock_guard lock(m_mutex);
    return m_used - m_freeCount;
  }

 private:
  // Tries smaller ranges where the process may not map as many addresses; with none, every block is the heap's.
  void Reserve() noexcept {
    for (size_t slabs = SlabsAllowed(); slabs >= kFewestSlabs; slabs /= 4) {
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
      m_base = reinterpret_cast<char*>(base);
      m_range.store(base | slabs, std::memory_order_release);
      return;
    }
  }

  void Release() noexcept {
    if (m_slabs == 0) return;
    // Before the addresses may be mapped again, for the heap too.
    m_range.store(0, std::memory_order_release);
    ASAN_UNPOISON_MEMORY_REGION(m_base, m_used * kSlabBytes);
    munmap(m_base, m_slabs * kSlabBytes);
    m_base = nullptr;
    m_slabs = m_used = m_freeCount = 0;
  }

  std::atomic<uintptr_t> m_range{0};
  std::mutex m_mutex;
  char* m_base = nullptr;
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
    // The next slab is taken before the last is given back, so that the range does not go back between them.
    char* const slab = m_slabless ? nullptr : s_slabs.Take();
    RetireSlab();
    m_slab = slab;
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
