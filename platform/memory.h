// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The shared region that stands for the PC's first megabyte, indexed by
// Linear(segment, offset). Allocate, Free and FreeOwnedBy keep a
// chain of DOS-style control blocks from kArenaStart up to kConventionalTop.
// A child that LoadAndExecute starts maps the same region and may write
// anything into it, so what a program did not lay out itself is read through
// PeekByte, PeekWord, PeekString or Bytes, which never reach past the
// region's end.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

inline constexpr uint32_t kRegionSize = 1u << 20;
inline constexpr uint16_t kArenaStart = 0x0100;  // segment of the first control block
inline constexpr uint16_t kConventionalTop = 0xA000;

// DOS error codes of the memory and load-and-execute services.
enum class DosError : uint16_t {
  kNone = 0,
  kFileNotFound = 2,
  kAccessDenied = 5,
  kArenaTrashed = 7,
  kInsufficientMemory = 8,
  kBadBlock = 9,
  kBadFormat = 11,
};

// A block the memory service gave, or why it gave none.
struct Allocation {
  uint16_t segment = 0;  // the segment after the block's control block
  DosError error = DosError::kNone;
  uint16_t largest = 0;  // for insufficient memory: the largest free block
};

inline uint32_t Linear(uint16_t segment, uint16_t offset = 0) {
  return (uint32_t{segment} << 4) + offset;
}

// The program's region, one in its Platform; unmapped when it goes.
class MemoryRegion {
 public:
  MemoryRegion() = default;
  ~MemoryRegion() { Release(); }
  MemoryRegion(const MemoryRegion&) = delete;
  MemoryRegion& operator=(const MemoryRegion&) = delete;

  // Makes a fresh region with one free block over all conventional memory.
  // Drops any earlier region. False when the host refuses the shared memory.
  bool Create();
  // Maps a region that a parent program made and handed down by descriptor.
  bool Adopt(int fd);
  // Unmaps and closes the region (tests, and a failed adoption).
  void Release();
  bool Ready() const { return base_ != nullptr; }
  int Fd() const { return fd_; }

  // The region's bytes from linear address `linear` on, at most `length`
  // long and never past the end of the region (empty without a region).
  std::span<uint8_t> Bytes(uint32_t linear, uint32_t length) const;
  // Reads up to `length` bytes from the descriptor's position into the region
  // at `linear` (never past its end), stopping early only at the end of the
  // file. The kernel copies them straight into the region's shared pages, so
  // a large block is neither mapped nor cleared here first. The bytes read,
  // or -1 with errno set.
  ssize_t ReadInto(int fd, uint32_t linear, uint32_t length);
  // Bounded byte and word access; reads outside the region give 0 and writes
  // there are dropped.
  uint8_t PeekByte(uint32_t linear) const;
  uint16_t PeekWord(uint32_t linear) const;
  void PokeByte(uint32_t linear, uint8_t value);
  void PokeWord(uint32_t linear, uint16_t value);
  // A zero-terminated string from linear address `linear`, at most maxLen
  // characters; *terminated tells whether the zero byte was found in reach.
  std::string_view PeekString(uint32_t linear, uint32_t maxLen, bool* terminated) const;

  // Interrupt 21h function 48h: a block of `paragraphs` paragraphs owned by
  // `owner` (a program segment prefix segment), first fit. On failure the
  // error is insufficient memory (with the largest free block) or a broken
  // chain.
  Allocation Allocate(uint32_t paragraphs, uint16_t owner);
  // Function 49h: frees the block at `segment` (the segment after its
  // control block); kNone when it was freed.
  DosError Free(uint16_t segment);
  // Frees every block owned by `owner`, as DOS does when a program ends.
  void FreeOwnedBy(uint16_t owner);
  // Paragraphs of the block at `segment`, or 0 when no block starts there.
  uint16_t BlockParagraphs(uint16_t segment);

  struct Block;  // a control block as read from the chain

 private:
  Block ReadBlock(uint16_t mcb) const;
  void WriteBlock(const Block& b);
  template <typename F>
  bool Walk(F&& visit);
  void Coalesce(Block& b);

  int fd_ = -1;
  uint8_t* base_ = nullptr;
};

}  // namespace platform
