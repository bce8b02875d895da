/*
 * Supplies the arena with blocks that grow as it fills. Whatever is left of the previous block
 * stays unused, but its memory remains owned until the arena goes.
 */
#include "ifc/Arena.h"

#include <algorithm>

#include "ifc/BulkMemory.h"

namespace ifc {
namespace {

constexpr std::size_t kSmallestBlock = std::size_t{32} << 10;
constexpr std::size_t kLargestBlock = std::size_t{32} << 20;
constexpr std::size_t kGrowthFactor = 8;

}  // namespace

void Arena::FreeBlock::operator()(char* block) const { FreeBulk(block, size); }

void Arena::AddBlock(std::size_t minimumSize) {
  // Usual sizes are 32 KiB, 256 KiB, 2 MiB, 16 MiB, then 32 MiB; a larger request gets its own
  // size.
  const std::size_t size = std::max(minimumSize, std::clamp(kGrowthFactor * m_capacity, kSmallestBlock, kLargestBlock));
  std::unique_ptr<char, FreeBlock> block(static_cast<char*>(AllocateBulk(size)), {size});
  m_blocks.push_back(std::move(block));
  m_block = m_blocks.back().get();
  m_used = 0;
  m_capacity = size;
}

}  // namespace ifc
