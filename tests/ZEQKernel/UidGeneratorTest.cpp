/*
 * Checks how sixteen bytes are spelled, and that new identifiers repeat neither within a process
 * nor across a fork.
 */
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <numeric>
#include <set>

#include "ZEQKernel/UidGenerator.h"

namespace ZEQ {
namespace {

TEST(UidGenerator, SpellsKnownBytes) {
  UidGenerator::Uuid uuid;
  std::iota(uuid.begin(), uuid.end(), 0);
  EXPECT_EQ(UidGenerator::ToCanonicalText(uuid), "00010203-0405-0607-0809-0a0b0c0d0e0f");
  // The first character holds 2 of the 128 bits, the other 21 hold 6 each.
  EXPECT_EQ(UidGenerator::ToIfcGlobalId(uuid), "000G8310K61mW92WiC3GuF");
  uuid.fill(0xFF);
  EXPECT_EQ(UidGenerator::ToIfcGlobalId(uuid), "3" + std::string(21, '$'));
}

TEST(UidGenerator, MakesDistinctIdentifiersOfVersion4) {
  const testing::Matcher<std::string> isUuid = testing::MatchesRegex(".{8}-.{4}-4.{3}-[89ab].{3}-.{12}");
  // Character 9 holds the low two bits of the version digit, 00 for 4, and four free bits, so its
  // value stays below 16.
  const testing::Matcher<std::string> isGlobalId = testing::MatchesRegex("[0-3].{8}[0-9A-F].{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    ASSERT_THAT(*seen.insert(UidGenerator::New()).first, isUuid);
    ASSERT_THAT(*seen.insert(UidGenerator::NewIfcUuid()).first, isGlobalId);
  }
  EXPECT_EQ(seen.size(), 400u);
}

TEST(UidGenerator, AForkedProcessDoesNotRepeatItsParent) {
  // Made before the fork, so the child inherits a generator already in use.
  std::string childId = UidGenerator::New();
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  const std::string ownId = UidGenerator::New();
  if (child == 0) _exit(write(channel[1], ownId.data(), ownId.size()) < 0);
  // With this end open, reading would block forever if the child died before writing.
  close(channel[1]);
  EXPECT_EQ(read(channel[0], childId.data(), childId.size()), 36);
  close(channel[0]);
  waitpid(child, nullptr, 0);
  EXPECT_NE(childId, ownId);
}

}  // namespace
}  // namespace ZEQ
