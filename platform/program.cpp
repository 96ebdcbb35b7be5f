// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/exec.h"
#include "platform/fd_io.h"
#include "platform/memory.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr size_t kMaxTailRead = 127;  // 0x81 + 127 is the end of the prefix

// Opens each closed standard descriptor on /dev/null; false when /dev/null
// cannot be opened.
bool FillClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = ::open("/dev/null", O_RDWR);
    if (opened < 0) return false;
    // The lower numbers are open by now, so the open took this one.
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  return true;
}

bool ParseNumber(const char* text, int base, size_t digits, unsigned long* value) {
  if (!text) return false;
  std::string_view s(text);
  if (s.empty() || (digits && s.size() != digits)) return false;
  // Each character is checked by hand because strtoul would also take leading blanks, a sign or a
  // 0x prefix.
  for (char c : s) {
    bool ok = base == 10
                  ? (c >= '0' && c <= '9')
                  : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!ok) return false;
  }
  // Nine decimal digits stay below 2^32, so strtoul cannot overflow; the hexadecimal caller
  // demands exactly four.
  if (s.size() > 9) return false;
  *value = std::strtoul(text, nullptr, base);
  return true;
}

bool AdoptFromParent(Platform& platform) {
  unsigned long fd = 0, psp = 0;
  if (!ParseNumber(std::getenv("DOS_ARENA_FD"), 10, 0, &fd) ||
      !ParseNumber(std::getenv("DOS_PSP"), 16, 4, &psp)) {
    return false;
  }
  // The prefix's control block sits one paragraph below it, so psp must lie above kArenaStart, and
  // the whole prefix must end by kConventionalTop. The descriptor must fit an int before the cast.
  if (psp <= kArenaStart || psp + kPspParagraphs > kConventionalTop || fd > 0x7FFFFFFF)
    return false;
  if (!platform.region.Adopt(static_cast<int>(fd))) return false;
  platform.program.psp = static_cast<uint16_t>(psp);
  platform.program.handedDown = true;
  return true;
}

// Each argument behind one blank; what goes beyond a tail's length is cut
// by the writer.
std::string TailFromArguments(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc && tail.size() < kMaxTailLength; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  return tail;
}

// The program's own tail, kept and, where it has a prefix, written there,
// cut as the prefix cuts it, so that both hold the same text.
void KeepTail(Platform& platform, std::string_view tail) {
  ProgramStart& program = platform.program;
  program.tail = CutTail(tail);
  if (program.psp && platform.region.Ready()) {
    PokeTail(platform.region, Linear(program.psp) + kPspTailCount, program.tail);
  }
}

}  // namespace

void StartProgram(Platform& platform, int argc, char** argv, StartRegion own) {
  if (!FillClosedStandardDescriptors()) {
    // Every file opened from now on could take the place of standard output.
    constexpr std::string_view kMessage =
        "Standard input, output or error is closed, and /dev/null cannot be opened\n";
    WriteAll(STDERR_FILENO, kMessage);
    std::_Exit(1);
  }
  std::signal(SIGXFSZ, SIG_IGN);
  ProgramStart& program = platform.program;
  program = {};
  if (AdoptFromParent(platform)) return;
  const std::string tail = TailFromArguments(argc, argv);
  if (own == StartRegion::kCreateOwn && platform.region.Create()) {
    Allocation psp = AllocateProgramPrefix(platform.region);
    if (psp.error == DosError::kNone) {
      FillProgramPrefix(platform.region, psp.segment, 0, {});
      program.psp = psp.segment;
    }
  }
  KeepTail(platform, tail);
}

std::string CommandTail(const Platform& platform) {
  const ProgramStart& program = platform.program;
  const MemoryRegion& region = platform.region;
  if (!program.psp || !region.Ready()) return program.tail;
  // Read from the region on every call, so a change made to the prefix there shows up.
  return PeekTail(region, Linear(program.psp) + kPspTailCount, kMaxTailRead);
}

void SetCommandTail(Platform& platform, std::string_view tail) {
  KeepTail(platform, tail);
}

uint16_t ProgramSegment(const Platform& platform) {
  return platform.region.Ready() ? platform.program.psp : 0;
}

bool StartedByLauncher(const Platform& platform) {
  return platform.program.handedDown;
}

}  // namespace platform
