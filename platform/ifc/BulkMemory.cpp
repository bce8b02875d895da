#include "ifc/BulkMemory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace ifc {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSmallestMappedBlock = kHugePage / 4;

// Small blocks made in a scope are cut from regions of huge pages, one after the other. Each has a prefix that names
// its region, or none if it is the heap's.
constexpr std::size_t kRegionBytes = 2 * kHugePage;
constexpr std::size_t kRegionHeader = 64;
constexpr std::size_t kPrefix = 16;
// A huge page takes as long to get as a tenth of its ordinary pages, so a scope that has made little goes on taking
// from the heap.
constexpr std::size_t kHeapBytesBeforeRegions = std::size_t{256} << 10;
// Added to a region's count while it is cut from, so that the count cannot reach zero before the cutting is done.
constexpr std::uint64_t kCutting = std::uint64_t{1} << 48;

std::size_t RoundUpToHugePage(std::size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

// Maps one page more than is needed, then gives back what lies outside the aligned part.
void* MapHugePages(std::size_t size) {
  void* mapping = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(mapping);
  const std::size_t lead = RoundUpToHugePage(address) - address;
  char* block = static_cast<char*>(mapping) + lead;
  if (lead > 0) munmap(mapping, lead);
  munmap(block + size, kHugePage - lead);
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}

struct Region {
  std::atomic<std::uint64_t> inUse;
};

std::atomic<std::size_t> s_regionsInUse{0};

// Gives back `count` blocks of the region.
void GiveBack(Region& region, std::uint64_t count) noexcept {
  if (region.inUse.fetch_sub(count, std::memory_order_acq_rel) != count) return;
  // Whatever is mapped here next is not the region's.
  ASAN_UNPOISON_MEMORY_REGION(&region, kRegionBytes);
  munmap(&region, kRegionBytes);
  s_regionsInUse.fetch_sub(1, std::memory_order_relaxed);
}

// The thread's scope and the region it cuts from.
struct Cutter {
  bool inScope;
  Region* region;
  char* cursor;
  char* end;
  std::uint64_t cut;
  std::size_t fromHeap;

  void Retire() noexcept {
    if (region) GiveBack(*region, kCutting - cut);
    region = nullptr;
    cursor = end = nullptr;
    cut = 0;
  }

  // `bytes` from a region, or null if the scope has made little yet or no region can be had.
  char* Cut(std::size_t bytes) {
    if (!inScope || (!region && fromHeap < kHeapBytesBeforeRegions)) return nullptr;
    if (static_cast<std::size_t>(end - cursor) < bytes) {
      Retire();
      char* const mapping = static_cast<char*>(MapHugePages(kRegionBytes));
      if (!mapping) return nullptr;
      s_regionsInUse.fetch_add(1, std::memory_order_relaxed);
      region = new (mapping) Region{kCutting};
      cursor = mapping + kRegionHeader;
      end = mapping + kRegionBytes;
      ASAN_POISON_MEMORY_REGION(cursor, end - cursor);
    }
    char* const block = cursor;
    cursor += bytes;
    ++cut;
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    return block;
  }
};

constinit thread_local Cutter t_cutter{};

// A small block of `size` bytes with its prefix.
std::size_t SmallBytes(std::size_t size) { return (kPrefix + size + kPrefix - 1) / kPrefix * kPrefix; }

void* AllocateSmall(std::size_t size) {
  Cutter& cutter = t_cutter;
  const std::size_t bytes = SmallBytes(size);
  Region* owner = nullptr;
  char* block = cutter.Cut(bytes);
  if (block) {
    owner = cutter.region;
  } else {
    block = static_cast<char*>(std::calloc(bytes, 1));
    if (!block) throw std::bad_alloc();
    if (cutter.inScope) cutter.fromHeap += bytes;
  }
  std::memcpy(block, &owner, sizeof owner);
  return block + kPrefix;
}

void FreeSmall(void* block, std::size_t size) noexcept {
  char* const start = static_cast<char*>(block) - kPrefix;
  Region* owner = nullptr;
  std::memcpy(&owner, start, sizeof owner);
  if (owner) {
    // As the heap's would be, a region's freed block is not to be touched.
    ASAN_POISON_MEMORY_REGION(start, SmallBytes(size));
    GiveBack(*owner, 1);
  } else {
    std::free(start);
  }
}

}  // namespace

BulkScope::BulkScope() noexcept : m_inCharge(!t_cutter.inScope) {
  if (m_inCharge) t_cutter = {.inScope = true};
}

BulkScope::~BulkScope() {
  if (!m_inCharge) return;
  t_cutter.Retire();
  t_cutter = {};
}

std::size_t BulkScope::RegionsInUse() noexcept { return s_regionsInUse.load(std::memory_order_relaxed); }

void* AllocateBulk(std::size_t size) {
  if (size < kSmallestMappedBlock) return AllocateSmall(size);
  void* block = MapHugePages(RoundUpToHugePage(size));
  if (!block) throw std::bad_alloc();
  return block;
}

void FreeBulk(void* block, std::size_t size) {
  if (size < kSmallestMappedBlock) {
    FreeSmall(block, size);
  } else {
    munmap(block, RoundUpToHugePage(size));
  }
}

}  // namespace ifc
