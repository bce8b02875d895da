#include "ifc/Arena.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace ifc {
namespace {

constexpr std::size_t kSmallestBlock = std::size_t{16} << 10;
constexpr std::size_t kLargestBlock = std::size_t{16} << 20;

}  // namespace

void Arena::FreeBlock::operator()(char* block) const { std::free(block); }

void Arena::AddBlock(std::size_t minimumSize) {
  const std::size_t size = std::max(minimumSize, std::clamp(2 * m_capacity, kSmallestBlock, kLargestBlock));
  std::unique_ptr<char, FreeBlock> block(static_cast<char*>(std::calloc(size, 1)));
  if (!block) throw std::bad_alloc();
  m_blocks.push_back(std::move(block));
  m_block = m_blocks.back().get();
  m_used = 0;
  m_capacity = size;
}

}  // namespace ifc
