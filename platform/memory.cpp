// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fd_io.h"

namespace platform {
namespace {

// Memory control block: signature 'M' (more follow) or 'Z' (last), owner
// (0 = free), size in paragraphs, 3 reserved bytes, 8-byte name.
constexpr uint8_t kMore = 'M';
constexpr uint8_t kLast = 'Z';
constexpr uint32_t kOwner = 1;
constexpr uint32_t kSize = 3;

}  // namespace

struct MemoryRegion::Block {
  uint16_t mcb;  // segment of the control block
  uint8_t signature;
  uint16_t owner;
  uint16_t size;
  uint32_t Next() const { return uint32_t{mcb} + 1 + size; }
};

MemoryRegion::Block MemoryRegion::ReadBlock(uint16_t mcb) const {
  uint32_t at = Linear(mcb);
  return {mcb, PeekByte(at), PeekWord(at + kOwner), PeekWord(at + kSize)};
}

void MemoryRegion::WriteBlock(const Block& b) {
  uint32_t at = Linear(b.mcb);
  PokeByte(at, b.signature);
  PokeWord(at + kOwner, b.owner);
  PokeWord(at + kSize, b.size);
}

// A child shares the region and may have overwritten control blocks, so the
// chain is checked at every step: a bad signature or a block reaching past
// conventional memory ends the walk as a broken chain.
namespace {

bool Valid(const MemoryRegion::Block& b) {
  if (b.signature != kMore && b.signature != kLast) return false;
  if (b.Next() > kConventionalTop) return false;
  return b.signature == kLast || b.Next() < kConventionalTop;
}

// Calls visit(block) for each block in order until it returns true; false
// when the chain is broken or there is no region.
}  // namespace

template <typename F>
bool MemoryRegion::Walk(F&& visit) {
  if (!base_) return false;
  uint16_t mcb = kArenaStart;
  for (;;) {
    Block b = ReadBlock(mcb);
    if (!Valid(b)) return false;
    // The visitor may change the block (joining or splitting it); the walk
    // goes on from the block as it then stands.
    if (visit(b)) return true;
    if (b.signature == kLast) return true;
    mcb = static_cast<uint16_t>(b.Next());
  }
}

// Joins a free block with the free blocks that follow it, as DOS does when
// it looks for room.
void MemoryRegion::Coalesce(Block& b) {
  while (b.owner == 0 && b.signature == kMore) {
    Block next = ReadBlock(static_cast<uint16_t>(b.Next()));
    if (!Valid(next) || next.owner != 0) return;
    b.size = static_cast<uint16_t>(b.size + 1 + next.size);
    b.signature = next.signature;
    WriteBlock(b);
  }
}

void MemoryRegion::Release() {
  if (base_) ::munmap(base_, kRegionSize);
  if (fd_ >= 0) ::close(fd_);
  base_ = nullptr;
  fd_ = -1;
}

bool MemoryRegion::Create() {
  Release();
  int fd = ::memfd_create("dos-memory", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (::ftruncate(fd, kRegionSize) != 0) {
    ::close(fd);
    return false;
  }
  void* p = ::mmap(nullptr, kRegionSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  base_ = static_cast<uint8_t*>(p);
  WriteBlock({kArenaStart, kLast, 0, static_cast<uint16_t>(kConventionalTop - kArenaStart - 1)});
  return true;
}

bool MemoryRegion::Adopt(int fd) {
  Release();
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != kRegionSize) {
    return false;
  }
  void* p = ::mmap(nullptr, kRegionSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return false;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  fd_ = fd;
  base_ = static_cast<uint8_t*>(p);
  return true;
}

std::span<uint8_t> MemoryRegion::Bytes(uint32_t linear, uint32_t length) const {
  if (!base_ || linear >= kRegionSize) return {};
  return {base_ + linear, std::min(length, kRegionSize - linear)};
}

ssize_t MemoryRegion::ReadInto(int fd, uint32_t linear, uint32_t length) {
  std::span<uint8_t> into = Bytes(linear, length);
  if (into.empty()) return 0;
  // sendfile writes at the region descriptor's position, which nothing else
  // uses: every other access goes through the mapping.
  if (::lseek(fd_, linear, SEEK_SET) < 0) return -1;
  size_t done = 0;
  while (done < into.size()) {
    ssize_t n = ::sendfile(fd_, fd, nullptr, into.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A file system that cannot hand its pages to sendfile is read through
    // the mapping instead.
    if (n < 0 && done == 0 && (errno == EINVAL || errno == ENOSYS)) {
      return ReadFull(fd, std::as_writable_bytes(into));
    }
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

uint8_t MemoryRegion::PeekByte(uint32_t linear) const {
  return base_ && linear < kRegionSize ? base_[linear] : 0;
}

uint16_t MemoryRegion::PeekWord(uint32_t linear) const {
  return static_cast<uint16_t>(PeekByte(linear) | PeekByte(linear + 1) << 8);
}

void MemoryRegion::PokeByte(uint32_t linear, uint8_t value) {
  if (base_ && linear < kRegionSize) base_[linear] = value;
}

void MemoryRegion::PokeWord(uint32_t linear, uint16_t value) {
  PokeByte(linear, static_cast<uint8_t>(value));
  PokeByte(linear + 1, static_cast<uint8_t>(value >> 8));
}

std::string_view MemoryRegion::PeekString(uint32_t linear, uint32_t maxLen,
                                          bool* terminated) const {
  std::span<uint8_t> bytes = Bytes(linear, maxLen + 1);
  auto* chars = reinterpret_cast<const char*>(bytes.data());
  const void* zero = bytes.empty() ? nullptr : std::memchr(chars, 0, bytes.size());
  *terminated = zero != nullptr;
  size_t len = zero ? static_cast<size_t>(static_cast<const char*>(zero) - chars)
                    : std::min<size_t>(bytes.size(), maxLen);
  return {chars, len};
}

Allocation MemoryRegion::Allocate(uint32_t paragraphs, uint16_t owner) {
  Allocation result;
  uint16_t best = 0;
  bool found = false;
  bool intact = Walk([&](Block& b) {
    if (b.owner != 0) return false;
    Coalesce(b);
    best = std::max(best, b.size);
    if (b.size < paragraphs) return false;
    if (b.size > paragraphs) {
      WriteBlock({static_cast<uint16_t>(b.mcb + 1 + paragraphs), b.signature, 0,
                  static_cast<uint16_t>(b.size - paragraphs - 1)});
      b.signature = kMore;
      b.size = static_cast<uint16_t>(paragraphs);
    }
    b.owner = owner;
    WriteBlock(b);
    result.segment = static_cast<uint16_t>(b.mcb + 1);
    found = true;
    return true;
  });
  if (found) return result;
  result.error = intact ? DosError::kInsufficientMemory : DosError::kArenaTrashed;
  result.largest = intact ? best : 0;
  return result;
}

DosError MemoryRegion::Free(uint16_t segment) {
  bool freed = false;
  bool intact = Walk([&](Block& b) {
    if (b.mcb + 1 != segment) return b.mcb >= segment;
    b.owner = 0;
    WriteBlock(b);
    freed = true;
    return true;
  });
  return freed ? DosError::kNone : intact ? DosError::kBadBlock : DosError::kArenaTrashed;
}

void MemoryRegion::FreeOwnedBy(uint16_t owner) {
  if (owner == 0) return;
  Walk([&](Block& b) {
    if (b.owner == owner) {
      b.owner = 0;
      WriteBlock(b);
    }
    return false;
  });
}

uint16_t MemoryRegion::BlockParagraphs(uint16_t segment) {
  uint16_t size = 0;
  Walk([&](Block& b) {
    if (b.mcb + 1 == segment) size = b.size;
    return b.mcb + 1 >= segment;
  });
  return size;
}

}  // namespace platform
