#pragma once
// Program start on the host: the DOS command tail and version.
#include <cstdint>
#include <string>

namespace platform {

inline constexpr int kDosMajorVersion = 5;
inline constexpr int kDosMinorVersion = 0;

// Builds the program's command tail from its arguments as a DOS command line
// passes it (a blank, the arguments joined by single blanks, cut at 126
// characters), or, when DOS_ARENA_FD and DOS_PSP name a region and program
// segment prefix that a launcher made, adopts that region and takes the tail
// from the program segment prefix.
void StartProgram(int argc, char** argv);

// The command tail as it stands at offset 0x81 of the program segment
// prefix, with the length of the byte at 0x80 (at most 127).
std::string CommandTail();

// Tests set the tail directly.
void SetCommandTail(std::string tail);

// Segment of the program's own program segment prefix in conventional
// memory (platform/memory.h), or 0 when the host gave no shared memory.
uint16_t ProgramSegment();

// True when the program took its region and prefix from the parent that
// started it, rather than making its own.
bool HandedDown();

}  // namespace platform
