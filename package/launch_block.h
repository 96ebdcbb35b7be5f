// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// LaunchBlock: the 120 bytes at the start of the launcher's data segment
// through which the launcher and the main drafting program speak. The child
// finds the block's segment in the word at offset 0x6C of its program
// segment prefix. The offsets are what the main drafting program reads and
// writes, so they never move.
#include <cstdint>

namespace package::layout {

inline constexpr uint32_t kLaunchBlockSize = 120;
inline constexpr uint32_t kRunAgain = 0x14;              // child: non-zero = start again
inline constexpr uint32_t kRunOther = 0x15;              // child: non-zero = other program first
inline constexpr uint32_t kDisplayDriverSegment = 0x16;  // word: the display driver's block
inline constexpr uint32_t kPointerDriverSegment = 0x18;  // word: the pointer driver's block
inline constexpr uint32_t kOtherArgsLength = 0x50;       // byte: length of the arguments
inline constexpr uint32_t kOtherArgs = 0x51;             // the other program's arguments
inline constexpr uint32_t kUnreadAfterArgs = 2;          // bytes between them and its path
inline constexpr uint32_t kLastBlockByte = 0x77;         // the path's zero byte at the latest

}  // namespace package::layout
