// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Program start on the host: the DOS command tail and version.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Platform;

inline constexpr int kDosMajorVersion = 5;
inline constexpr int kDosMinorVersion = 0;

// Whether a program that no launcher started makes a region of its own: the
// launcher does, to start its children in; CONFIG and the main program use
// one only when a launcher hands it down.
enum class StartRegion { kCreateOwn, kOnlyFromLauncher };

// Who the program is: its prefix in the region and the command tail it was
// given. One in the program's Platform.
struct ProgramStart {
  uint16_t psp = 0;
  bool handedDown = false;
  std::string tail;  // kept for when there is no prefix to hold it
};

// Called first thing in main. Standard input, output and error that are
// closed are opened on /dev/null first, so that no file or region opened
// later takes one of their numbers (a message, or a child's output, would
// land in it). SIGXFSZ is ignored, so that a write beyond the file size
// limit fails as that file's error instead of ending the program.
// A launcher that started this program leaves the descriptor of its shared
// region in DOS_ARENA_FD and the segment of the prefix it made for us in
// DOS_PSP (four hex digits); StartProgram then takes that region over and
// the tail stays whatever the launcher wrote. Otherwise it puts each
// argument behind one blank, cuts the result to kMaxTailLength and, with
// StartRegion::kCreateOwn, makes a region and prefix of its own to keep it in.
void StartProgram(Platform& platform, int argc, char** argv, StartRegion own);

// The command tail as it stands at offset 0x81 of the program segment
// prefix, with the length of the byte at 0x80 (at most 127).
std::string CommandTail(const Platform& platform);

// Replaces the tail (cut to kMaxTailLength, as StartProgram cuts it): the
// launcher takes its own options out of it, tests set it directly.
void SetCommandTail(Platform& platform, std::string_view tail);

// Segment of the program's own program segment prefix in conventional
// memory (platform/memory.h), or 0 when the host gave no shared memory.
uint16_t ProgramSegment(const Platform& platform);

// True when the program took its region and prefix from the parent that
// started it, rather than making its own.
bool StartedByLauncher(const Platform& platform);

}  // namespace platform
