#include "ifc/BulkMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace ifc {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSmallestMappedBlock = kHugePage / 4;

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

}  // namespace

void* AllocateBulk(std::size_t size) {
  void* block = size < kSmallestMappedBlock ? std::calloc(size, 1) : MapHugePages(RoundUpToHugePage(size));
  if (!block) throw std::bad_alloc();
  return block;
}

void FreeBulk(void* block, std::size_t size) {
  if (size < kSmallestMappedBlock) {
    std::free(block);
  } else {
    munmap(block, RoundUpToHugePage(size));
  }
}

}  // namespace ifc
