// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/exec.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/fd_io.h"

extern char** environ;

namespace platform {
namespace {

constexpr uint32_t kFcbAreaSize = 16;
constexpr uint16_t kNoFcb = 0xFFFF;

using FcbArea = std::array<uint8_t, kFcbAreaSize>;

uint32_t FarPointer(const MemoryRegion& region, uint32_t at, bool* none = nullptr) {
  uint16_t offset = region.PeekWord(at);
  uint16_t segment = region.PeekWord(at + 2);
  if (none) *none = offset == kNoFcb && segment == kNoFcb;
  return Linear(segment, offset);
}

// A pointer of FFFF:FFFF, or one reaching past the region, gives zeros.
FcbArea ReadFcbArea(const MemoryRegion& region, uint32_t pointerAt) {
  FcbArea area{};
  bool none = false;
  uint32_t at = FarPointer(region, pointerAt, &none);
  if (none) return area;
  std::span<uint8_t> bytes = region.Bytes(at, kFcbAreaSize);
  std::copy(bytes.begin(), bytes.end(), area.begin());
  return area;
}

std::string ReadTail(const MemoryRegion& region, uint32_t pointerAt) {
  return PeekTail(region, FarPointer(region, pointerAt), kMaxTailLength);
}

bool IsOwnHandOver(const char* entry) {
  return std::strncmp(entry, "DOS_ARENA_FD=", 13) == 0 || std::strncmp(entry, "DOS_PSP=", 8) == 0;
}

// The environment a child starts with: ours without an earlier hand-over,
// then the region's descriptor and the child's prefix. Our own entries are
// pointed to, not copied; the two new ones live here, so it stays in place.
class ChildEnvironment {
 public:
  ChildEnvironment(uint16_t psp, int regionFd) {
    for (char** e = environ; e && *e; ++e) {
      if (!IsOwnHandOver(*e)) entries_.push_back(*e);
    }
    arenaFd_ = "DOS_ARENA_FD=" + std::to_string(regionFd);
    char seg[5];
    std::snprintf(seg, sizeof seg, "%04X", psp);
    psp_ = std::string("DOS_PSP=") + seg;
    entries_.push_back(arenaFd_.data());
    entries_.push_back(psp_.data());
    entries_.push_back(nullptr);
  }
  ChildEnvironment(const ChildEnvironment&) = delete;
  ChildEnvironment& operator=(const ChildEnvironment&) = delete;
  char** envp() { return entries_.data(); }

 private:
  std::string arenaFd_, psp_;
  std::vector<char*> entries_;
};

// The child gets the terminal's Ctrl+C and Ctrl+\ as its own; the parent
// waits through them, as a DOS parent outlives a child ended by Ctrl+Break.
// SIGCHLD is at its default while we wait, so that the child's end is
// queued for us even when the caller ignored it.
struct WaitingDispositions {
  struct sigaction oldInt, oldQuit, oldChild;
  WaitingDispositions() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction byDefault = ignore;
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    sigaction(SIGCHLD, &byDefault, &oldChild);
  }
  ~WaitingDispositions() {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGCHLD, &oldChild, nullptr);
  }
};

// A child that cannot read the region still gets its command tail: the
// words after the leading blank and the "$" marker, one argument each.
std::vector<std::string> TailWords(std::string_view tail) {
  if (tail.starts_with(' ')) tail.remove_prefix(1);
  if (tail.starts_with('$')) tail.remove_prefix(1);
  std::vector<std::string> words;
  for (;;) {
    size_t start = tail.find_first_not_of(' ');
    if (start == std::string_view::npos) return words;
    tail.remove_prefix(start);
    size_t end = std::min(tail.find(' '), tail.size());
    words.emplace_back(tail.substr(0, end));
    tail.remove_prefix(end);
  }
}

// The signals whose disposition the launcher changes (INT, QUIT
// and SIGCHLD while it waits, SIGPIPE, SIGXFSZ): the child gets them back
// as the caller left them. Every other disposition is the caller's still,
// and execve keeps it; TERM and HUP are only blocked while we wait.
constexpr int kSetInChild[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGCHLD};
constexpr int kPassedOn[] = {SIGTERM, SIGHUP};

// Waits for the child, sending on the TERM or HUP that the caller did not
// ignore; they stay blocked (pending, if one comes after the child's end)
// until the caller restores the mask.
int WaitPassingOn(pid_t pid, const sigset_t& waitFor, ChildEnd* end) {
  int status = 0;
  for (;;) {
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return 0;
    siginfo_t info;
    int sig = ::sigwaitinfo(&waitFor, &info);
    if (sig == SIGTERM || sig == SIGHUP) {
      ::kill(pid, sig);
      end->passedOn = sig;
    }
  }
}

// 0 when the child ran, else the host's errno for the failed start.
//
// vfork is the cheapest start: no copy of the address space, and the parent
// waits until the child has called execve. The child runs on the parent's
// memory, so everything it needs is built before, it makes only system
// calls, and every signal stays blocked until just before execve, so that
// no handler of the parent runs there. execve itself resets caught signals;
// the launcher catches none (it waits for TERM and HUP with them blocked).
int Spawn(const MemoryRegion& region, const std::string& hostPath, std::string_view dosName,
          std::string_view tail, uint16_t psp, const InheritedSignals& inherited, ChildEnd* end) {
  ChildEnvironment env(psp, region.Fd());
  std::vector<std::string> args{std::string(dosName)};
  for (std::string& word : TailWords(tail)) args.push_back(std::move(word));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const char* path = hostPath.c_str();
  const int regionFd = region.Fd();
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  struct sigaction ignore = byDefault;
  ignore.sa_handler = SIG_IGN;
  bool ignoredInChild[std::size(kSetInChild)];
  for (size_t i = 0; i < std::size(kSetInChild); ++i) {
    ignoredInChild[i] = sigismember(&inherited.ignored, kSetInChild[i]) == 1;
  }
  sigset_t all, none, old, waitFor, waiting;
  sigfillset(&all);
  sigemptyset(&none);
  sigemptyset(&waitFor);
  sigaddset(&waitFor, SIGCHLD);
  for (int sig : kPassedOn) {
    if (sigismember(&inherited.ignored, sig) != 1) sigaddset(&waitFor, sig);
  }

  WaitingDispositions quiet;
  pthread_sigmask(SIG_SETMASK, &all, &old);
  volatile int execError = 0;  // set by the child on the shared memory
  pid_t pid = ::vfork();
  if (pid == 0) {
    for (size_t i = 0; i < std::size(kSetInChild); ++i) {
      ::sigaction(kSetInChild[i], ignoredInChild[i] ? &ignore : &byDefault, nullptr);
    }
    // The child has its own descriptor table: the region stays open across
    // its exec only.
    ::fcntl(regionFd, F_SETFD, 0);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(path, argv.data(), env.envp());
    execError = errno;
    ::_exit(127);
  }
  int startError = pid < 0 ? errno : execError;
  waiting = old;
  for (int sig : {SIGCHLD, SIGTERM, SIGHUP}) {
    if (sigismember(&waitFor, sig) == 1) sigaddset(&waiting, sig);
  }
  pthread_sigmask(SIG_SETMASK, &waiting, nullptr);
  if (pid >= 0) {
    int status = WaitPassingOn(pid, waitFor, end);
    if (startError == 0 && WIFSIGNALED(status)) end->signal = WTERMSIG(status);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return startError;
}

}  // namespace

std::string_view CutTail(std::string_view text) {
  return text.substr(0, std::min<size_t>(text.size(), kMaxTailLength));
}

void PokeTail(MemoryRegion& region, uint32_t at, std::string_view text) {
  text = CutTail(text);
  region.PokeByte(at, static_cast<uint8_t>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    region.PokeByte(at + 1 + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));
  }
  region.PokeByte(at + 1 + static_cast<uint32_t>(text.size()), '\r');
}

std::string PeekTail(const MemoryRegion& region, uint32_t at, size_t maxLen) {
  auto count = static_cast<uint32_t>(std::min<size_t>(region.PeekByte(at), maxLen));
  std::span<uint8_t> text = region.Bytes(at + 1, count);
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

Allocation AllocateProgramPrefix(MemoryRegion& region) {
  // The owner is not known before the block is, so a placeholder owner keeps
  // the block taken until it is set.
  Allocation psp = region.Allocate(kPspParagraphs, 0xFFFF);
  if (psp.error != DosError::kNone) return psp;
  region.PokeWord(Linear(static_cast<uint16_t>(psp.segment - 1)) + 1, psp.segment);
  return psp;
}

void FillProgramPrefix(MemoryRegion& region, uint16_t psp, uint16_t parent, std::string_view tail) {
  std::span<uint8_t> prefix = region.Bytes(Linear(psp), kPspParagraphs * 16);
  std::fill(prefix.begin(), prefix.end(), 0);
  uint32_t at = Linear(psp);
  region.PokeByte(at, 0xCD);  // INT 20h, the old way back to DOS
  region.PokeByte(at + 1, 0x20);
  region.PokeWord(at + kPspTopOfMemory, kConventionalTop);
  region.PokeWord(at + kPspParent, parent);
  region.PokeByte(at + 0x50, 0xCD);  // INT 21h; RETF
  region.PokeByte(at + 0x51, 0x21);
  region.PokeByte(at + 0x52, 0xCB);
  PokeTail(region, at + kPspTailCount, tail);
}

int FindExecutable(DriveTable& drives, std::string_view dosName, std::string* hostPath) {
  std::optional<ResolvedName> name = ResolveDosName(drives, dosName, false);
  // The drive rules leave the host's reason in errno when a name does not resolve.
  if (!name) return errno;
  struct stat st;
  *hostPath = name->hostPath;
  if (::stat(name->hostPath.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode) || ::access(name->hostPath.c_str(), X_OK) != 0) return EACCES;
  return 0;
}

InheritedSignals TakeInheritedSignals() {
  InheritedSignals inherited;
  sigemptyset(&inherited.ignored);
  auto take = [&inherited](int sig) {
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) {
      sigaddset(&inherited.ignored, sig);
    }
  };
  for (int sig : kSetInChild) take(sig);
  for (int sig : kPassedOn) take(sig);
  return inherited;
}

void IgnoreBrokenPipe() {
  ::signal(SIGPIPE, SIG_IGN);
}

int ExecFormatError(const std::string& hostPath) {
  int fd = OpenNoWait(hostPath);
  if (fd < 0) return errno;
  std::array<char, 256> head{};
  ssize_t got = ::read(fd, head.data(), head.size() - 1);
  ::close(fd);
  if (got < 0) return errno;
  std::string_view bytes(head.data(), static_cast<size_t>(got));
  if (bytes.starts_with("#!")) {
    // The interpreter's path runs to the first blank or line end.
    std::string_view line = bytes.substr(2, bytes.find('\n') - 2);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return ENOEXEC;
    line.remove_prefix(start);
    std::string interpreter(line.substr(0, line.find_first_of(" \t\r")));
    if (::access(interpreter.c_str(), X_OK) != 0) return errno;
    return 0;
  }
  // An ELF file of our own class, byte order and machine, as /proc/self/exe.
  constexpr size_t kElfIdent = 20;  // e_ident (16), e_type (2), e_machine (2)
  if (!bytes.starts_with("\x7F"
                         "ELF") ||
      bytes.size() < kElfIdent)
    return ENOEXEC;
  std::array<char, kElfIdent> own{};
  int self = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (self < 0) return 0;
  ssize_t ownGot = ::read(self, own.data(), own.size());
  ::close(self);
  if (ownGot != static_cast<ssize_t>(own.size())) return 0;
  auto same = [&](size_t at, size_t n) {
    return bytes.substr(at, n) == std::string_view(own.data() + at, n);
  };
  return same(4, 2) && same(18, 2) ? 0 : ENOEXEC;
}

ExecResult LoadAndExecute(MemoryRegion& region, DriveTable& drives, std::string_view dosName,
                          uint32_t params, uint16_t parent, const InheritedSignals& inherited) {
  ExecResult result;
  auto fail = [&result](DosError code, int host) {
    result.error = code;
    result.hostError = host;
    return result;
  };
  if (!region.Ready()) return fail(DosError::kInsufficientMemory, ENOMEM);
  std::string hostPath;
  if (int host = FindExecutable(drives, dosName, &hostPath)) {
    return fail(host == ENOENT || host == ELOOP ? DosError::kFileNotFound : DosError::kAccessDenied,
                host);
  }

  Allocation prefix = AllocateProgramPrefix(region);
  if (prefix.error != DosError::kNone) return fail(prefix.error, ENOMEM);
  const uint16_t psp = prefix.segment;

  std::string tail = ReadTail(region, params + kExecCommandTail);
  FcbArea first = ReadFcbArea(region, params + kExecFirstFcb);
  FcbArea second = ReadFcbArea(region, params + kExecSecondFcb);
  FillProgramPrefix(region, psp, parent, tail);
  for (uint32_t i = 0; i < kFcbAreaSize; ++i) {
    region.PokeByte(Linear(psp) + kPspFirstFcb + i, first[i]);
    region.PokeByte(Linear(psp) + kPspSecondFcb + i, second[i]);
  }

  int spawnError = Spawn(region, hostPath, dosName, tail, psp, inherited, &result.end);
  region.FreeOwnedBy(psp);
  if (spawnError != 0) return fail(DosError::kBadFormat, spawnError);
  return result;
}

}  // namespace platform
