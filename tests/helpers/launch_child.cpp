// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// A child for the launcher's tests that reads its hand-over with nothing
// but the documented contract: the region from DOS_ARENA_FD, its program
// segment prefix at 16 * DOS_PSP, LaunchBlock's segment in the word at
// 0x6C. Each run takes the next line of the plan in LAUNCH_CHILD_PLAN
// (counting runs in LaunchBlock's first word, which the launcher leaves to
// the child) and appends what it received to LAUNCH_CHILD_LOG.
//
// Plan words: again=N, other=N (the two flags), request=PATH|ARGS (L, the
// arguments with each + as a blank, two filler bytes, the path and its zero), poke=OFF:HEXBYTES
// (raw bytes into LaunchBlock), fill=OFF:COUNT:HEXBYTE (COUNT bytes from
// OFF on, both hexadecimal and relative to LaunchBlock, so also over the
// rest of the launcher's data), remove=HOSTPATH (takes a file away, so
// that the next start of it fails), say=COUNT (COUNT bytes, hexadecimal, to
// standard output and to standard error, as a chatty program writes),
// die=SIG (ends by that signal), signal-parent=SIG (sends SIG to the
// launcher and waits at most 10 s for a signal to come back; the one that
// comes is logged as got=SIG).
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

uint8_t* memory = nullptr;
int logFd = -1;

void LogSignalAndEnd(int sig) {
  char line[16];
  int n = std::snprintf(line, sizeof line, "got=%d\n", sig);
  if (logFd >= 0 && write(logFd, line, static_cast<size_t>(n)) < 0) _exit(2);
  _exit(0);
}

uint16_t Word(uint32_t at) {
  return static_cast<uint16_t>(memory[at] | memory[at + 1] << 8);
}

std::string Escaped(const uint8_t* bytes, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    char buf[8];
    if (bytes[i] >= 0x20 && bytes[i] < 0x7F && bytes[i] != '\\') {
      out += static_cast<char>(bytes[i]);
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02X", bytes[i]);
      out += buf;
    }
  }
  return out;
}

std::string Hex(const uint8_t* bytes, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    out += buf;
  }
  return out;
}

// Segment, block size from its control block, the first bytes, and an
// FNV-1a hash of the whole block.
std::string Device(uint16_t segment) {
  uint32_t at = uint32_t{segment} << 4;
  if (segment < 1 || at + 8 > (1u << 20)) return "none";
  uint32_t paragraphs = Word(at - 16 + 3);
  uint32_t hash = 2166136261u;
  for (uint32_t i = 0; i < paragraphs * 16 && at + i < (1u << 20); ++i) {
    hash = (hash ^ memory[at + i]) * 16777619u;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04X:%u:%08X:", segment, paragraphs, hash);
  return buf + Hex(memory + at, 8);
}

std::string PlanLine(unsigned run) {
  const char* plan = std::getenv("LAUNCH_CHILD_PLAN");
  if (!plan) return {};
  std::ifstream in(plan);
  std::string line;
  for (unsigned i = 0; i <= run; ++i) {
    if (!std::getline(in, line)) return {};
  }
  return line;
}

void Apply(uint32_t block, const std::string& line) {
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    size_t eq = word.find('=');
    std::string key = word.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
    if (key == "again") memory[block + 0x14] = static_cast<uint8_t>(std::stoi(value));
    if (key == "other") memory[block + 0x15] = static_cast<uint8_t>(std::stoi(value));
    if (key == "request") {
      size_t bar = value.find('|');
      std::string path = value.substr(0, bar);
      std::string args = bar == std::string::npos ? "" : value.substr(bar + 1);
      std::replace(args.begin(), args.end(), '+', ' ');
      memory[block + 0x50] = static_cast<uint8_t>(args.size());
      std::memcpy(memory + block + 0x51, args.data(), args.size());
      std::memcpy(memory + block + 0x51 + args.size(), "##", 2);
      std::memcpy(memory + block + 0x53 + args.size(), path.c_str(), path.size() + 1);
    }
    if (key == "remove") std::remove(value.c_str());
    if (key == "die") {
      std::signal(std::stoi(value), SIG_DFL);
      raise(std::stoi(value));
    }
    if (key == "signal-parent") {
      struct sigaction logIt {};
      logIt.sa_handler = LogSignalAndEnd;
      for (int sig : {SIGTERM, SIGHUP}) sigaction(sig, &logIt, nullptr);
      alarm(10);
      kill(getppid(), std::stoi(value));
      for (;;) pause();
    }
    if (key == "say") {
      std::string text(std::stoul(value, nullptr, 16), '#');
      for (int fd : {1, 2}) {
        if (write(fd, text.data(), text.size()) < 0) continue;
      }
    }
    if (key == "fill") {
      size_t first = value.find(':'), second = value.rfind(':');
      uint32_t at = block + static_cast<uint32_t>(std::stoul(value.substr(0, first), nullptr, 16));
      size_t count = std::stoul(value.substr(first + 1, second - first - 1), nullptr, 16);
      std::memset(memory + at, static_cast<int>(std::stoul(value.substr(second + 1), nullptr, 16)),
                  count);
    }
    if (key == "poke") {
      size_t colon = value.find(':');
      uint32_t at = block + static_cast<uint32_t>(std::stoul(value.substr(0, colon), nullptr, 16));
      for (size_t i = colon + 1; i + 1 < value.size(); i += 2) {
        memory[at++] = static_cast<uint8_t>(std::stoul(value.substr(i, 2), nullptr, 16));
      }
    }
  }
}

}  // namespace

int main(int, char** argv) {
  const char* fdText = std::getenv("DOS_ARENA_FD");
  const char* pspText = std::getenv("DOS_PSP");
  if (!fdText || !pspText) return 3;
  void* p = mmap(nullptr, 1u << 20, PROT_READ | PROT_WRITE, MAP_SHARED, std::atoi(fdText), 0);
  if (p == MAP_FAILED) return 4;
  memory = static_cast<uint8_t*>(p);
  uint32_t psp = static_cast<uint32_t>(std::strtoul(pspText, nullptr, 16)) << 4;
  uint32_t block = uint32_t{Word(psp + 0x6C)} << 4;

  unsigned run = Word(block);
  memory[block] = static_cast<uint8_t>(run + 1);
  memory[block + 1] = static_cast<uint8_t>((run + 1) >> 8);

  std::ostringstream log;
  log << "run=" << run << " argv0=" << argv[0] << " arena=" << fdText << " psp=" << pspText
      << " count=" << unsigned{memory[psp + 0x80]}
      << " tail=" << Escaped(memory + psp + 0x81, memory[psp + 0x80] + 1u)
      << " fcb1=" << Hex(memory + psp + 0x5C, 16) << " fcb2=" << Hex(memory + psp + 0x6C, 16)
      << " display=" << Device(Word(block + 0x16)) << " pointer=" << Device(Word(block + 0x18))
      << " again=" << unsigned{memory[block + 0x14]} << " other=" << unsigned{memory[block + 0x15]}
      << "\n";
  if (const char* logPath = std::getenv("LAUNCH_CHILD_LOG")) {
    std::ofstream(logPath, std::ios::app) << log.str();
    logFd = open(logPath, O_WRONLY | O_APPEND);
  }
  Apply(block, PlanLine(run));
  return 0;
}
