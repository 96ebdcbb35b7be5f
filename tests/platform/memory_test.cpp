#include "platform/memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

using namespace platform;

namespace {

struct Mcb {
  char signature;
  uint16_t owner;
  uint16_t size;
};

Mcb BlockBefore(uint16_t segment) {
  uint32_t at = Linear(static_cast<uint16_t>(segment - 1));
  return {static_cast<char>(PeekByte(at)), PeekWord(at + 1), PeekWord(at + 3)};
}

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateRegion()); }
  void TearDown() override { ReleaseRegion(); }
};

TEST_F(MemoryTest, FreshRegionIsOneFreeBlockUpToConventionalTop) {
  uint16_t segment = 0, largest = 0;
  DosError error;
  EXPECT_FALSE(AllocateMemory(0xFFFF, 1, &segment, &error, &largest));
  EXPECT_EQ(error, DosError::kInsufficientMemory);
  EXPECT_EQ(largest, kConventionalTop - kArenaStart - 1);
  ASSERT_TRUE(AllocateMemory(largest, 1, &segment, &error));
  EXPECT_EQ(segment, kArenaStart + 1);
  Mcb mcb = BlockBefore(segment);
  EXPECT_EQ(mcb.signature, 'Z');
  EXPECT_EQ(mcb.owner, 1);
  EXPECT_EQ(mcb.size, largest);
}

TEST_F(MemoryTest, BlocksAreSplitWithControlBlocksAndChained) {
  uint16_t a = 0, b = 0;
  ASSERT_TRUE(AllocateMemory(0x10, 7, &a, nullptr));
  ASSERT_TRUE(AllocateMemory(0x20, 8, &b, nullptr));
  EXPECT_EQ(b, a + 0x10 + 1);
  Mcb first = BlockBefore(a);
  EXPECT_EQ(first.signature, 'M');
  EXPECT_EQ(first.owner, 7);
  EXPECT_EQ(first.size, 0x10);
  Mcb rest = BlockBefore(static_cast<uint16_t>(b + 0x20 + 1));
  EXPECT_EQ(rest.signature, 'Z');
  EXPECT_EQ(rest.owner, 0);
  EXPECT_EQ(rest.size, kConventionalTop - (b + 0x20 + 1));
  EXPECT_EQ(BlockParagraphs(b), 0x20);
  EXPECT_EQ(BlockParagraphs(static_cast<uint16_t>(b + 1)), 0);
}

TEST_F(MemoryTest, FirstFitReusesFreedBlocksAndJoinsNeighbours) {
  uint16_t a = 0, b = 0, c = 0, d = 0;
  ASSERT_TRUE(AllocateMemory(0x10, 1, &a, nullptr));
  ASSERT_TRUE(AllocateMemory(0x10, 1, &b, nullptr));
  ASSERT_TRUE(AllocateMemory(0x10, 1, &c, nullptr));
  ASSERT_TRUE(FreeMemory(a));
  ASSERT_TRUE(FreeMemory(b));
  // a and b together hold 0x21 paragraphs: a request of that size fits there.
  ASSERT_TRUE(AllocateMemory(0x21, 2, &d, nullptr));
  EXPECT_EQ(d, a);
  EXPECT_EQ(BlockBefore(c).owner, 1);
  DosError error;
  EXPECT_FALSE(FreeMemory(static_cast<uint16_t>(a + 1), &error));
  EXPECT_EQ(error, DosError::kBadBlock);
}

TEST_F(MemoryTest, FreeOwnedByFreesOnlyThatOwner) {
  uint16_t mine = 0, other = 0, mine2 = 0;
  ASSERT_TRUE(AllocateMemory(4, 0x50, &mine, nullptr));
  ASSERT_TRUE(AllocateMemory(4, 0x60, &other, nullptr));
  ASSERT_TRUE(AllocateMemory(4, 0x50, &mine2, nullptr));
  FreeOwnedBy(0x50);
  EXPECT_EQ(BlockBefore(mine).owner, 0);
  EXPECT_EQ(BlockBefore(other).owner, 0x60);
  EXPECT_EQ(BlockBefore(mine2).owner, 0);
}

// A child shares the region and can overwrite control blocks.
TEST_F(MemoryTest, BrokenChainFailsWithoutReachingOutside) {
  uint16_t a = 0, b = 0;
  struct Case {
    const char* what;
    uint32_t offset;
    uint16_t value;
  };
  const Case cases[] = {
      {"signature", 0, 'X'},
      {"size past conventional memory", 3, 0xF000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CreateRegion());
    ASSERT_TRUE(AllocateMemory(4, 1, &a, nullptr));
    ASSERT_TRUE(AllocateMemory(4, 1, &b, nullptr));
    uint32_t at = Linear(static_cast<uint16_t>(b - 1)) + c.offset;
    if (c.offset == 0) {
      PokeByte(at, static_cast<uint8_t>(c.value));
    } else {
      PokeWord(at, c.value);
    }
    uint16_t segment = 0;
    DosError error;
    EXPECT_FALSE(AllocateMemory(0x100, 1, &segment, &error));
    EXPECT_EQ(error, DosError::kArenaTrashed);
    EXPECT_FALSE(FreeMemory(b, &error));
    FreeOwnedBy(1);
  }
}

TEST_F(MemoryTest, AccessPastTheRegionReadsZeroAndDropsWrites) {
  PokeByte(kRegionSize, 0x55);
  EXPECT_EQ(PeekByte(kRegionSize), 0);
  EXPECT_EQ(PeekWord(kRegionSize - 1), 0);
  EXPECT_EQ(RegionBytes(kRegionSize - 4, 100).size(), 4u);
  EXPECT_TRUE(RegionBytes(Linear(0xFFFF, 0xFFFF), 16).empty());
  PokeByte(kRegionSize - 2, 'A');
  PokeByte(kRegionSize - 1, 'B');
  bool terminated = true;
  EXPECT_EQ(PeekString(kRegionSize - 2, 10, &terminated), "AB");
  EXPECT_FALSE(terminated);
}

// A file read into the region lands at its address from the descriptor's
// position, seen through the mapping; a short file stops at its end, and
// nothing is written past the region or around the bytes read.
TEST_F(MemoryTest, ReadIntoRegionFillsTheSharedPagesAndStopsAtTheEnds) {
  char path[] = "/tmp/kvregion-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  std::string bytes(9000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  struct Case {
    off_t from;       // position in the file
    uint32_t linear;  // where it goes
    uint32_t length;  // asked for
    size_t expected;  // bytes read
  };
  const Case cases[] = {
      {.from = 0, .linear = 0x1234, .length = 9000, .expected = 9000},          // whole, unaligned
      {.from = 100, .linear = 0x20000, .length = 9000, .expected = 8900},       // short file
      {.from = 0, .linear = kRegionSize - 10, .length = 9000, .expected = 10},  // region end
      {.from = 0, .linear = kRegionSize, .length = 16, .expected = 0},          // outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linear);
    PokeByte(c.linear - 1, 0xEE);
    PokeByte(c.linear + static_cast<uint32_t>(c.expected), 0xEE);
    ASSERT_EQ(lseek(fd, c.from, SEEK_SET), c.from);
    EXPECT_EQ(ReadIntoRegion(fd, c.linear, c.length), static_cast<ssize_t>(c.expected));
    std::span<uint8_t> got = RegionBytes(c.linear, static_cast<uint32_t>(c.expected));
    EXPECT_EQ(std::string(got.begin(), got.end()),
              bytes.substr(static_cast<size_t>(c.from), c.expected));
    EXPECT_EQ(PeekByte(c.linear - 1), 0xEE);
    if (c.linear + c.expected < kRegionSize) {
      EXPECT_EQ(PeekByte(c.linear + static_cast<uint32_t>(c.expected)), 0xEE);
    }
  }
  close(fd);
}

TEST_F(MemoryTest, AdoptedRegionSharesTheBytes) {
  uint16_t segment = 0;
  ASSERT_TRUE(AllocateMemory(1, 1, &segment, nullptr));
  PokeByte(Linear(segment), 0x5A);
  int copy = dup(RegionFd());
  ASSERT_TRUE(AdoptRegion(copy));
  EXPECT_EQ(PeekByte(Linear(segment)), 0x5A);
  EXPECT_EQ(BlockParagraphs(segment), 1);
  EXPECT_FALSE(AdoptRegion(-1));
  EXPECT_FALSE(RegionReady());
}

}  // namespace
