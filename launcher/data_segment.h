// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Where things lie in the launcher's data segment. LaunchBlock starts at
// offset 0, so the segment value alone is the block's address; behind it
// lies the launcher's own.
#include <cstdint>

#include "package/launch_block.h"

namespace launcher::layout {

using namespace package::layout;

inline constexpr uint32_t kCommandTail = 0x80;  // count, up to 126 characters, CR
inline constexpr uint32_t kFcbArea = 0x100;     // the data segment, then zeros
inline constexpr uint32_t kFcbAreaSize = 16;
inline constexpr uint32_t kExecParams = 0x110;  // the 14-byte load-and-execute block
inline constexpr uint32_t kDataParagraphs = 0x12;

}  // namespace launcher::layout
