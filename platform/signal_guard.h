// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the signal handlers work on: what takes and gives back the terminal,
// what the handlers keep, and the temporary file of a save in progress.
// The console owns one; the handlers (platform/terminal/signals.h) and the
// fatal report reach it through the one process-wide pointer that remains.
#include <termios.h>

#include <climits>
#include <csignal>
#include <cstddef>
#include <exception>
#include <string_view>

namespace platform {

class Console;

struct TerminalModes {
  termios saved;  // the modes found, given back
  termios raw;    // the modes the program works in
};

// Everything in it is prepared before the handlers go in, so that a
// handler only reads it.
struct SignalGuard {
  SignalGuard() = default;
  // No longer reached: its fault stack, its pipe and the terminate handler
  // it found are given back.
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  struct Bytes {
    char data[512];
    size_t length = 0;
    void Set(std::string_view bytes);
    std::string_view View() const { return {data, length}; }
  };
  Bytes startBytes;
  Bytes restoreBytes;
  TerminalModes modes{};
  int input = -1;
  int output = -1;
  volatile sig_atomic_t guarded = 0;  // the handlers are in
  volatile sig_atomic_t taken = 0;    // the terminal is in the program's modes
  // The dispositions found when the handlers went in, given back with the
  // terminal; a signal the caller ignored stays ignored meanwhile.
  struct sigaction found[NSIG] {};
  sigset_t ignoredAtStart{};
  int resizePipe[2] = {-1, -1};
  bool terminateSet = false;
  std::terminate_handler previousTerminate = nullptr;
  // A fault from a stack overflow still finds room to give the terminal back.
  alignas(16) char faultStack[64 * 1024];
  // The temporary file of the save in progress, removed when a signal ends
  // the program.
  char pendingTemporary[PATH_MAX];
  volatile sig_atomic_t temporaryPending = 0;
  // The console whose terminal the fatal report gives back.
  Console* console = nullptr;
};

// The guard that the handlers and the fatal report work on, or nullptr.
// A signal handler is called with the signal's number only, and a fatal
// file error is met at any depth of the program, with a file at hand and
// no console: neither has another way to the state it must reach than
// this one process-wide pointer. It is set when a console's backend is
// first used or when a guard's handlers go in, and cleared when the guard
// is gone.
SignalGuard* ActiveSignalGuard();
void SetActiveSignalGuard(SignalGuard* guard);

// The signals whose default action ends the program: those sent to it from
// outside, and those of its own faults. XFSZ is one, but the programs ignore
// it from the start, so that a write past the file size limit is that file's
// error.
inline constexpr int kOutsideEndingSignals[] = {
    SIGINT,    SIGTERM, SIGHUP, SIGQUIT,   SIGPIPE, SIGALRM, SIGUSR1,
    SIGUSR2,   SIGIO,   SIGPWR, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
inline constexpr int kFaultSignals[] = {SIGTRAP, SIGSYS, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// f(sig) for every signal sent from outside that ends the program, the
// real-time ones included.
template <typename F>
void ForEachOutsideEndingSignal(F f) {
  for (int sig : kOutsideEndingSignals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

}  // namespace platform
