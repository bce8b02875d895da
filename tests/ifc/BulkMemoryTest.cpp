#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "ifc/BulkMemory.h"

namespace {

struct Block {
  char* bytes;
  std::size_t size;
};

bool IsZero(const Block& block) {
  return std::all_of(block.bytes, block.bytes + block.size, [](char c) { return c == 0; });
}

TEST(BulkMemory, ScopedBlocksShareRegionsThatGoBackWithTheirLastBlockOnAnyThread) {
  const std::size_t regionsBefore = ifc::BulkScope::RegionsInUse();
  std::vector<Block> blocks;
  {
    const ifc::BulkScope scope;
    {
      // A scope on a thread that has one leaves the first in charge.
      const ifc::BulkScope inner;
    }
    // Past what a scope takes from the heap first, with blocks below and above the smallest mapped one.
    for (std::size_t size = 1; blocks.size() < 60; size = size * 2 + 3) {
      blocks.push_back(
          {static_cast<char*>(ifc::AllocateBulk(size % (std::size_t{3} << 20))), size % (std::size_t{3} << 20)});
    }
    EXPECT_GT(ifc::BulkScope::RegionsInUse(), regionsBefore);
    for (const Block& block : blocks) {
      EXPECT_TRUE(IsZero(block));
      std::fill(block.bytes, block.bytes + block.size, char(1));
    }
  }
  // Made outside a scope.
  blocks.push_back({static_cast<char*>(ifc::AllocateBulk(100)), 100});
  EXPECT_TRUE(IsZero(blocks.back()));
  EXPECT_GT(ifc::BulkScope::RegionsInUse(), regionsBefore);
  std::thread([&] {
    for (std::size_t i = 0; i < blocks.size(); i += 2) ifc::FreeBulk(blocks[i].bytes, blocks[i].size);
  }).join();
  for (std::size_t i = 1; i < blocks.size(); i += 2) ifc::FreeBulk(blocks[i].bytes, blocks[i].size);
  EXPECT_EQ(ifc::BulkScope::RegionsInUse(), regionsBefore);
}

#if defined(__SANITIZE_ADDRESS__)
// As a block of the heap would be.
TEST(BulkMemoryDeathTest, AFreedBlockOfARegionIsReportedWhenRead) {
  const ifc::BulkScope scope;
  // 640 KB, past what a scope takes from the heap: the last blocks are a region's.
  constexpr std::size_t kSize = std::size_t{64} << 10;
  std::vector<char*> blocks;
  for (int i = 0; i < 10; ++i) blocks.push_back(static_cast<char*>(ifc::AllocateBulk(kSize)));
  ASSERT_GT(ifc::BulkScope::RegionsInUse(), 0u);
  char* const freed = blocks.back();
  blocks.pop_back();
  ifc::FreeBulk(freed, kSize);
  EXPECT_DEATH(std::fputc(*static_cast<volatile char*>(freed + kSize / 2), stderr), "use-after-poison");
  for (char* block : blocks) ifc::FreeBulk(block, kSize);
}
#endif

}  // namespace
