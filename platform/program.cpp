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

namespace platform {
namespace {

constexpr size_t kMaxTailRead = 127;  // 0x81 + 127 is the end of the prefix

struct ProgramStart {
  uint16_t psp = 0;
  bool handedDown = false;
  std::string tail;  // kept for when there is no prefix to hold it
};
ProgramStart program;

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
  for (char c : s) {
    bool ok = base == 10
                  ? (c >= '0' && c <= '9')
                  : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!ok) return false;
  }
  if (s.size() > 9) return false;
  *value = std::strtoul(text, nullptr, base);
  return true;
}

bool AdoptFromParent() {
  unsigned long fd = 0, psp = 0;
  if (!ParseNumber(std::getenv("DOS_ARENA_FD"), 10, 0, &fd) ||
      !ParseNumber(std::getenv("DOS_PSP"), 16, 4, &psp)) {
    return false;
  }
  if (psp <= kArenaStart || psp + kPspParagraphs > kConventionalTop || fd > 0x7FFFFFFF)
    return false;
  if (!AdoptRegion(static_cast<int>(fd))) return false;
  program.psp = static_cast<uint16_t>(psp);
  program.handedDown = true;
  return true;
}

std::string TailFromArguments(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc && tail.size() < kMaxTailLength; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  if (tail.size() > kMaxTailLength) tail.resize(kMaxTailLength);
  return tail;
}

void WriteTail(std::string_view tail) {
  uint32_t at = Linear(program.psp);
  tail = tail.substr(0, std::min<size_t>(tail.size(), kMaxTailLength));
  PokeByte(at + kPspTailCount, static_cast<uint8_t>(tail.size()));
  for (size_t i = 0; i < tail.size(); ++i) {
    PokeByte(at + kPspTailText + static_cast<uint32_t>(i), static_cast<uint8_t>(tail[i]));
  }
  PokeByte(at + kPspTailText + static_cast<uint32_t>(tail.size()), '\r');
}

}  // namespace

void StartProgram(int argc, char** argv, OwnRegion own) {
  if (!FillClosedStandardDescriptors()) {
    // Every file opened from now on could take the place of standard output.
    constexpr std::string_view kMessage =
        "Standard input, output or error is closed, and /dev/null cannot be opened\n";
    WriteAll(STDERR_FILENO, kMessage);
    std::_Exit(1);
  }
  std::signal(SIGXFSZ, SIG_IGN);
  program = {};
  if (AdoptFromParent()) return;
  program.tail = TailFromArguments(argc, argv);
  if (own == OwnRegion::kNone) return;
  uint16_t psp = 0;
  if (CreateRegion() && AllocateProgramPrefix(&psp, nullptr)) {
    FillProgramPrefix(psp, 0, program.tail);
    program.psp = psp;
  }
}

std::string CommandTail() {
  if (!program.psp || !RegionReady()) return program.tail;
  uint32_t at = Linear(program.psp);
  size_t count = std::min<size_t>(PeekByte(at + kPspTailCount), kMaxTailRead);
  std::span<uint8_t> text = RegionBytes(at + kPspTailText, static_cast<uint32_t>(count));
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

void SetCommandTail(std::string tail) {
  if (tail.size() > kMaxTailRead) tail.resize(kMaxTailRead);
  program.tail = tail;
  if (program.psp && RegionReady()) WriteTail(tail);
}

uint16_t ProgramSegment() {
  return RegionReady() ? program.psp : 0;
}

bool HandedDown() {
  return program.handedDown;
}

}  // namespace platform
