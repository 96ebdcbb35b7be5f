// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the launcher hands the main drafting program: the command tail, and
// through LaunchBlock the two device files in conventional memory; and the
// answer that the program leaves in LaunchBlock for the launcher.
#include <cstdint>
#include <string>
#include <vector>

#include "package/launch_block.h"
#include "platform/platform.h"

namespace kvmain {

struct DeviceBlock {
  uint16_t segment = 0;
  uint32_t bytes = 0;  // the size of its memory block
  std::vector<uint8_t> first;
};

struct HandOver {
  std::string tail;
  uint16_t blockSegment = 0;
  unsigned run = 0;  // runs of the package before this one, in this launcher
  DeviceBlock display;
  DeviceBlock pointer;
};

enum class Choice { kEnd, kAgain, kOther };

struct Answer {
  Choice choice = Choice::kEnd;
  std::string program;    // DOS path, for kOther
  std::string arguments;  // for kOther
};

// Room in LaunchBlock for the other program's arguments and path together.
inline constexpr size_t kRequestRoom = package::layout::kLastBlockByte -
                                       package::layout::kOtherArgs -
                                       package::layout::kUnreadAfterArgs;

// False when the program was not started by a launcher.
bool ReadHandOver(platform::Platform& platform, HandOver* handOver);
// Counts this run and writes the flags and the request into LaunchBlock.
void WriteAnswer(platform::Platform& platform, const HandOver& handOver, const Answer& answer);
// Text in double quotes with every byte outside printable ASCII as \xHH,
// so that nothing handed over reaches the terminal as a control character.
std::string Quoted(const std::string& text);
// One line: the tail, the two segments, sizes and first bytes.
std::string Describe(const HandOver& handOver);

}  // namespace kvmain
