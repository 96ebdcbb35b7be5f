// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Starting a child program over the shared region of memory.h.
// LoadAndExecute reads the parameter block (the kExec* offsets), gives the
// child a prefix through AllocateProgramPrefix and FillProgramPrefix, and
// runs the host file that FindExecutable finds for the name. The child
// inherits the region's descriptor, named in DOS_ARENA_FD, and learns its
// prefix's segment from DOS_PSP (StartProgram reads both); the words of its
// tail also come after argv[0], for a child that never looks at the region.
#include <signal.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "platform/memory.h"

namespace platform {

// The parameter block, at its offsets in conventional memory.
inline constexpr uint32_t kExecEnvironment = 0;  // word: environment segment (0 = copy)
inline constexpr uint32_t kExecCommandTail = 2;  // far pointer (offset, segment)
inline constexpr uint32_t kExecFirstFcb = 6;     // far pointer
inline constexpr uint32_t kExecSecondFcb = 10;   // far pointer
inline constexpr uint32_t kExecParamsSize = 14;

// The program segment prefix fields that the layer fills.
inline constexpr uint32_t kPspParagraphs = 16;
inline constexpr uint32_t kPspTopOfMemory = 0x02;
inline constexpr uint32_t kPspParent = 0x16;
inline constexpr uint32_t kPspFirstFcb = 0x5C;
inline constexpr uint32_t kPspSecondFcb = 0x6C;
inline constexpr uint32_t kPspTailCount = 0x80;  // the tail: length byte, text, CR
inline constexpr uint32_t kMaxTailLength = 126;  // the CR follows within the prefix

// A command tail's text as a prefix holds it: cut to kMaxTailLength.
std::string_view CutTail(std::string_view text);
// The one writer of a DOS command tail, at `at`: its length byte, its text
// (CutTail) and the CR after it.
void PokeTail(MemoryRegion& region, uint32_t at, std::string_view text);
// The text of the command tail at `at`: as many characters as its length
// byte says, at most maxLen.
std::string PeekTail(const MemoryRegion& region, uint32_t at, size_t maxLen);

// A 256-byte block for a program segment prefix, owned by itself as DOS
// marks a program's memory.
Allocation AllocateProgramPrefix(MemoryRegion& region);

// Writes a program segment prefix at `psp` with the given command tail (cut
// to 126 characters) and the two 16-byte file-control-block areas.
void FillProgramPrefix(MemoryRegion& region, uint16_t psp, uint16_t parent, std::string_view tail);

// The dispositions the program's caller handed down, for the signals the
// program itself changes: a child gets each of them as the caller left
// it, ignored or at its default, as a shell starts a command.
struct InheritedSignals {
  sigset_t ignored;
};
// Taken first in main, before the program sets any disposition of its own.
InheritedSignals TakeInheritedSignals();

// A closed standard output must not end the program by a signal: a write
// to it then fails with EPIPE, for the caller to see. A child started with
// the inherited dispositions gets the caller's back.
void IgnoreBrokenPipe();

// How a child that ran ended.
struct ChildEnd {
  int signal = 0;    // the signal that ended it, 0 when it exited
  int passedOn = 0;  // TERM or HUP sent to us while it ran, sent on to it
};

// Resolves dosName as a program to start: 0 with its host path when it is
// an executable regular file, else the host's errno for why not.
int FindExecutable(DriveTable& drives, std::string_view dosName, std::string* hostPath);

// How a start went: the child's end, or why it could not be started.
struct ExecResult {
  DosError error = DosError::kNone;
  int hostError = 0;  // the host's errno for the error
  ChildEnd end;       // when it ran
};

// Starts dosName (resolved as a DOS name in the current directory rules)
// with the parameter block at params, waits for it to end and frees the
// memory it owned. It cannot be started when the name is not an executable
// regular file, or there is no memory for its prefix. The parent's own
// blocks, and `parent` as the child's parent prefix, stay. While the child
// runs, a TERM or HUP that reaches us (and that the caller did not ignore)
// is sent on to it.
ExecResult LoadAndExecute(MemoryRegion& region, DriveTable& drives, std::string_view dosName,
                          uint32_t params, uint16_t parent, const InheritedSignals& inherited);

// The errno an execve of hostPath would give on this machine, as far as the
// file's first bytes tell: 0 for a program of this machine's kind or a
// script whose interpreter can be run, ENOEXEC for any other file.
int ExecFormatError(const std::string& hostPath);

}  // namespace platform
