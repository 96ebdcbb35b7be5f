#pragma once
// Where things lie in the launcher's data segment. LaunchBlock starts at
// offset 0, so the segment value alone is the block's address: the child
// gets it in the word at offset 0x6C of its program segment prefix. The
// offsets inside LaunchBlock are what the main drafting program reads and
// writes, so they never move.
#include <cstdint>

namespace launcher::layout {

// LaunchBlock, 120 bytes.
inline constexpr uint32_t kLaunchBlockSize = 120;
inline constexpr uint32_t kRunAgain = 0x14;              // child: non-zero = start again
inline constexpr uint32_t kRunOther = 0x15;              // child: non-zero = other program first
inline constexpr uint32_t kDisplayDriverSegment = 0x16;  // word: the display driver's block
inline constexpr uint32_t kPointerDriverSegment = 0x18;  // word: the pointer driver's block
inline constexpr uint32_t kOtherArgsLength = 0x50;       // byte: length of the arguments
inline constexpr uint32_t kOtherArgs = 0x51;             // the other program's arguments
inline constexpr uint32_t kUnreadAfterArgs = 2;          // bytes between them and its path
inline constexpr uint32_t kLastBlockByte = 0x77;         // the path's zero byte at the latest

// Behind the block, the launcher's own.
inline constexpr uint32_t kCommandTail = 0x80;  // count, up to 126 characters, CR
inline constexpr uint32_t kFcbArea = 0x100;     // the data segment, then zeros
inline constexpr uint32_t kFcbAreaSize = 16;
inline constexpr uint32_t kExecParams = 0x110;  // the 14-byte load-and-execute block
inline constexpr uint32_t kDataParagraphs = 0x12;

}  // namespace launcher::layout
