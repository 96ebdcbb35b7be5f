#pragma once
// The launcher's data segment in conventional memory. LaunchBlock lies at
// offset 0, so the block's address is the segment value alone: that is what
// the child receives, in the word at offset 0x6C of its program segment
// prefix. Offsets within LaunchBlock are part of the contract with the main
// drafting program and never move.
#include <cstdint>

namespace launcher_layout {

inline constexpr uint32_t kLaunchBlockSize = 120;
inline constexpr uint32_t kRunAgain = 0x14;
inline constexpr uint32_t kRunOther = 0x15;
inline constexpr uint32_t kDisplayDriverSegment = 0x16;
inline constexpr uint32_t kPointerDriverSegment = 0x18;
inline constexpr uint32_t kOtherArgsLength = 0x50;
inline constexpr uint32_t kOtherArgs = 0x51;
inline constexpr uint32_t kUnreadAfterArgs = 2;  // between otherArgs and otherProgramPath
inline constexpr uint32_t kLastBlockByte = 0x77;

// The rest of the data segment, behind the block.
inline constexpr uint32_t kCommandTail = 0x80;  // count, up to 126 characters, CR
inline constexpr uint32_t kFcbArea = 0x100;     // 16 bytes: the data segment, then zeros
inline constexpr uint32_t kFcbAreaSize = 16;
inline constexpr uint32_t kExecParams = 0x110;  // 14 bytes
inline constexpr uint32_t kDataParagraphs = 0x12;

}  // namespace launcher_layout
