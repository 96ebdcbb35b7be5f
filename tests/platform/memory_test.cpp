// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

using namespace platform;

namespace {

// Copy of the control block that fills the one paragraph in front of each allocated block. In the
// tests below 'M' marks a block with another after it, 'Z' the last one, and owner 0 a free one;
// size counts paragraphs without the control block itself.
struct Mcb {
  char signature;
  uint16_t owner;
  uint16_t size;
};

// Reads each field at its packed offset (0, 1 and 3) instead of copying the struct over the bytes,
// since the compiler may pad after the char. The segment is the one Allocate returned, so the
// control block sits one lower.
Mcb BlockBefore(const MemoryRegion& region, uint16_t segment) {
  uint32_t at = Linear(static_cast<uint16_t>(segment - 1));
  return {static_cast<char>(region.PeekByte(at)), region.PeekWord(at + 1), region.PeekWord(at + 3)};
}

// Allocate, the block's segment put into `segment`.
DosError Take(MemoryRegion& region, uint32_t paragraphs, uint16_t owner, uint16_t& segment) {
  // The segment is stored on failure too, so callers look at the error first.
  Allocation block = region.Allocate(paragraphs, owner);
  segment = block.segment;
  return block.error;
}

// Each test gets a fresh region, and TearDown releases it even when an ASSERT ends the test early.
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(region.Create()); }
  void TearDown() override { region.Release(); }
  MemoryRegion region;
};

TEST_F(MemoryTest, FreshRegionIsOneFreeBlockUpToConventionalTop) {
  // More paragraphs than conventional memory has, so the call must fail and report the largest
  // block that would fit.
  Allocation all = region.Allocate(0xFFFF, 1);
  EXPECT_EQ(all.error, DosError::kInsufficientMemory);
  const uint16_t largest = all.largest;
  // The 1 is the paragraph taken by the arena's first control block.
  EXPECT_EQ(largest, kConventionalTop - kArenaStart - 1);
  uint16_t segment = 0;
  ASSERT_EQ(Take(region, largest, 1, segment), DosError::kNone);
  EXPECT_EQ(segment, kArenaStart + 1);
  Mcb mcb = BlockBefore(region, segment);
  EXPECT_EQ(mcb.signature, 'Z');
  EXPECT_EQ(mcb.owner, 1);
  EXPECT_EQ(mcb.size, largest);
}

TEST_F(MemoryTest, BlocksAreSplitWithControlBlocksAndChained) {
  uint16_t a = 0, b = 0;
  ASSERT_EQ(Take(region, 0x10, 7, a), DosError::kNone);
  ASSERT_EQ(Take(region, 0x20, 8, b), DosError::kNone);
  // With a's 0x10 paragraphs comes one more for b's own control block.
  EXPECT_EQ(b, a + 0x10 + 1);
  Mcb first = BlockBefore(region, a);
  EXPECT_EQ(first.signature, 'M');
  EXPECT_EQ(first.owner, 7);
  EXPECT_EQ(first.size, 0x10);
  // b + 0x20 is the control block of the free rest, so its data starts one paragraph later.
  Mcb rest = BlockBefore(region, static_cast<uint16_t>(b + 0x20 + 1));
  EXPECT_EQ(rest.signature, 'Z');
  EXPECT_EQ(rest.owner, 0);
  EXPECT_EQ(rest.size, kConventionalTop - (b + 0x20 + 1));
  EXPECT_EQ(region.BlockParagraphs(b), 0x20);
  // b + 1 lies inside the block but starts none, so its size is 0.
  EXPECT_EQ(region.BlockParagraphs(static_cast<uint16_t>(b + 1)), 0);
}

TEST_F(MemoryTest, FirstFitReusesFreedBlocksAndJoinsNeighbours) {
  uint16_t a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(Take(region, 0x10, 1, a), DosError::kNone);
  ASSERT_EQ(Take(region, 0x10, 1, b), DosError::kNone);
  ASSERT_EQ(Take(region, 0x10, 1, c), DosError::kNone);
  ASSERT_EQ(region.Free(a), DosError::kNone);
  ASSERT_EQ(region.Free(b), DosError::kNone);
  // a and b together hold 0x21 paragraphs: a request of that size fits there.
  ASSERT_EQ(Take(region, 0x21, 2, d), DosError::kNone);
  // The free rest at the end would also hold the request; getting a's segment back shows that the
  // first fit wins and that 0x10 + 1 + 0x10 = 0x21 paragraphs were joined, b's control block
  // included.
  EXPECT_EQ(d, a);
  EXPECT_EQ(BlockBefore(region, c).owner, 1);
  EXPECT_EQ(region.Free(static_cast<uint16_t>(a + 1)), DosError::kBadBlock);
}

TEST_F(MemoryTest, FreeOwnedByFreesOnlyThatOwner) {
  uint16_t mine = 0, other = 0, mine2 = 0;
  ASSERT_EQ(Take(region, 4, 0x50, mine), DosError::kNone);
  // The foreign block lies between the two of owner 0x50, so these can't be joined and both
  // control blocks stay readable.
  ASSERT_EQ(Take(region, 4, 0x60, other), DosError::kNone);
  ASSERT_EQ(Take(region, 4, 0x50, mine2), DosError::kNone);
  region.FreeOwnedBy(0x50);
  EXPECT_EQ(BlockBefore(region, mine).owner, 0);
  EXPECT_EQ(BlockBefore(region, other).owner, 0x60);
  EXPECT_EQ(BlockBefore(region, mine2).owner, 0);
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
    // Made anew for each case, because the one before left its chain damaged.
    ASSERT_TRUE(region.Create());
    ASSERT_EQ(Take(region, 4, 1, a), DosError::kNone);
    ASSERT_EQ(Take(region, 4, 1, b), DosError::kNone);
    // The damage hits b's control block; a's stays valid, so the walk meets the broken one only
    // after a good one.
    uint32_t at = Linear(static_cast<uint16_t>(b - 1)) + c.offset;
    if (c.offset == 0) {
      region.PokeByte(at, static_cast<uint8_t>(c.value));
    } else {
      region.PokeWord(at, c.value);
    }
    EXPECT_EQ(region.Allocate(0x100, 1).error, DosError::kArenaTrashed);
    EXPECT_NE(region.Free(b), DosError::kNone);
    // Nothing to compare here: the call only has to return on a broken chain.
    region.FreeOwnedBy(1);
  }
}

TEST_F(MemoryTest, AccessPastTheRegionReadsZeroAndDropsWrites) {
  region.PokeByte(kRegionSize, 0x55);
  EXPECT_EQ(region.PeekByte(kRegionSize), 0);
  // The word's second byte would lie outside, so the whole word reads as 0.
  EXPECT_EQ(region.PeekWord(kRegionSize - 1), 0);
  EXPECT_EQ(region.Bytes(kRegionSize - 4, 100).size(), 4u);
  EXPECT_TRUE(region.Bytes(Linear(0xFFFF, 0xFFFF), 16).empty());
  region.PokeByte(kRegionSize - 2, 'A');
  region.PokeByte(kRegionSize - 1, 'B');
  // Starts as true so that the false expected below must come from the call, which meets the
  // region's end before a zero byte.
  bool terminated = true;
  EXPECT_EQ(region.PeekString(kRegionSize - 2, 10, &terminated), "AB");
  EXPECT_FALSE(terminated);
}

// A file read into the region lands at its address from the descriptor's
// position, seen through the mapping; a short file stops at its end, and
// nothing is written past the region or around the bytes read.
TEST_F(MemoryTest, ReadIntoRegionFillsTheSharedPagesAndStopsAtTheEnds) {
  char path[] = "/tmp/kvregion-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // The name goes at once; the file lives on until the descriptor is closed, even if an assertion
  // fails.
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
  // The expected count is the smallest of the length asked for, the bytes left in the file and the
  // room left in the region: from 100, 9000 - 100 = 8900.
  const Case cases[] = {
      {.from = 0, .linear = 0x1234, .length = 9000, .expected = 9000},          // whole, unaligned
      {.from = 100, .linear = 0x20000, .length = 9000, .expected = 8900},       // short file
      {.from = 0, .linear = kRegionSize - 10, .length = 9000, .expected = 10},  // region end
      {.from = 0, .linear = kRegionSize, .length = 16, .expected = 0},          // outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linear);
    // Guard bytes on both sides of the target. Where the second one falls at kRegionSize the write
    // is dropped, so its check below is skipped.
    region.PokeByte(c.linear - 1, 0xEE);
    region.PokeByte(c.linear + static_cast<uint32_t>(c.expected), 0xEE);
    ASSERT_EQ(lseek(fd, c.from, SEEK_SET), c.from);
    EXPECT_EQ(region.ReadInto(fd, c.linear, c.length), static_cast<ssize_t>(c.expected));
    std::span<uint8_t> got = region.Bytes(c.linear, static_cast<uint32_t>(c.expected));
    EXPECT_EQ(std::string(got.begin(), got.end()),
              bytes.substr(static_cast<size_t>(c.from), c.expected));
    EXPECT_EQ(region.PeekByte(c.linear - 1), 0xEE);
    if (c.linear + c.expected < kRegionSize) {
      EXPECT_EQ(region.PeekByte(c.linear + static_cast<uint32_t>(c.expected)), 0xEE);
    }
  }
  close(fd);
}

TEST_F(MemoryTest, AdoptedRegionSharesTheBytes) {
  uint16_t segment = 0;
  ASSERT_EQ(Take(region, 1, 1, segment), DosError::kNone);
  region.PokeByte(Linear(segment), 0x5A);
  // A duplicate refers to the same memory, so the byte and the control block written before must
  // show through the adopted region.
  int copy = dup(region.Fd());
  ASSERT_TRUE(region.Adopt(copy));
  EXPECT_EQ(region.PeekByte(Linear(segment)), 0x5A);
  EXPECT_EQ(region.BlockParagraphs(segment), 1);
  // A failed adoption doesn't keep the earlier region: none is ready afterwards.
  EXPECT_FALSE(region.Adopt(-1));
  EXPECT_FALSE(region.Ready());
}

}  // namespace
