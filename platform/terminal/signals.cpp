// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <string_view>

#include "platform/fd_io.h"
#include "platform/textfile.h"

namespace platform {
namespace {

constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// Only noted, whatever the caller set: their default is to do nothing, and
// a screen waiting for a larger window must see the resize.
constexpr int kNoticeSignals[] = {SIGCONT, SIGWINCH};

// Every signal whose default action ends the program (signal_guard.h).
template <typename F>
void ForEachEndingSignal(F f) {
  ForEachOutsideEndingSignal(f);
  for (int sig : kFaultSignals) f(sig);
}

void SetModes(const SignalGuard& g, const termios& wanted) {
  while (tcsetattr(g.input, TCSADRAIN, &wanted) < 0 && errno == EINTR) {
  }
}

// Both are safe in a signal handler; every signal of ours is blocked while
// either runs, SIGTTOU included, so that they work from the background too.
void Restore(SignalGuard& g) {
  if (!g.taken) return;
  g.taken = 0;
  WriteAll(g.output, g.restoreBytes.View());
  SetModes(g, g.modes.saved);
}

// In the background the terminal is the shell's: it is taken once the
// program is brought to the foreground (the next CONT). A terminal that is
// not the controlling one has no foreground: no job control reaches it, and
// it is the program's all the time.
bool InForeground(const SignalGuard& g) {
  pid_t foreground = tcgetpgrp(g.input);
  return foreground == getpgrp() || (foreground < 0 && errno == ENOTTY);
}

bool Take(SignalGuard& g) {
  if (!g.guarded || !InForeground(g)) return false;
  SetModes(g, g.modes.raw);
  if (!g.taken) WriteAll(g.output, g.startBytes.View());
  g.taken = 1;
  return true;
}

void AskForRedraw(const SignalGuard& g) {
  if (g.resizePipe[1] < 0) return;
  char b = 1;
  [[maybe_unused]] ssize_t n = ::write(g.resizePipe[1], &b, 1);
}

// Wanting the terminal in the background stops the program, as changing
// the terminal's modes from there would (the handlers block TTOU, so the
// kernel lets such a change through instead). Left running, a program that
// reads nothing until it is brought to the foreground would never hear of
// it: a shell continues only a stopped job. In an orphaned process group
// the stop does not happen and the program waits on as it is.
void StopInBackground(const SignalGuard& g) {
  if (g.guarded && !InForeground(g) && sigismember(&g.ignoredAtStart, SIGTTOU) != 1) {
    raise(SIGTTOU);
  }
}

// After a stop the screen may hold anything: it is drawn whole, once the
// terminal is the program's again.
void TakeAndRedraw(SignalGuard& g) {
  if (Take(g)) AskForRedraw(g);
}

sigset_t OurSignals() {
  sigset_t ours;
  sigemptyset(&ours);
  ForEachEndingSignal([&](int sig) { sigaddset(&ours, sig); });
  for (int sig : kStopSignals) sigaddset(&ours, sig);
  for (int sig : kNoticeSignals) sigaddset(&ours, sig);
  return ours;
}

// mask: OurSignals(), made once by a caller that sets many.
void SetHandler(int sig, void (*handler)(int), const sigset_t& mask,
                struct sigaction* before = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  // While one handler takes or gives back the terminal, no other cuts in.
  action.sa_mask = mask;
  action.sa_flags = sig == SIGWINCH || sig == SIGCONT ? SA_RESTART : 0;
  if (sig == SIGSEGV || sig == SIGBUS) action.sa_flags |= SA_ONSTACK;
  sigaction(sig, &action, before);
}

// Keeps what the caller set for sig, and puts handler in unless the caller
// ignored sig (a notice signal is always noted). One call puts the handler
// in and reads what was there; an ignored signal gets SIG_IGN back at once.
// The caller has our signals blocked meanwhile, so none is handled in
// between, and one pending is dropped again by SIG_IGN.
void Guard(SignalGuard& g, int sig, void (*handler)(int), const sigset_t& mask,
           bool evenIfIgnored = false) {
  SetHandler(sig, handler, mask, &g.found[sig]);
  if (g.found[sig].sa_handler == SIG_IGN && !(g.found[sig].sa_flags & SA_SIGINFO)) {
    sigaddset(&g.ignoredAtStart, sig);
    if (!evenIfIgnored) sigaction(sig, &g.found[sig], nullptr);
  }
}

void GiveBack(const SignalGuard& g, int sig) {
  sigaction(sig, &g.found[sig], nullptr);
}

// Delivers sig with its default action: the program ends or stops here.
void DefaultAction(int sig) {
  SetHandler(sig, SIG_DFL, OurSignals());
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
}

[[noreturn]] void OnEndingSignal(int sig) {
  RemovePendingTemporaryFile();
  if (SignalGuard* g = ActiveSignalGuard()) Restore(*g);
  DefaultAction(sig);
  // Not reached: every one of these signals ends the program by default.
  _exit(128 + sig);
}

void OnStopSignal(int sig) {
  int saved = errno;
  SignalGuard* g = ActiveSignalGuard();
  if (g) Restore(*g);
  DefaultAction(sig);
  // Continued (or not stopped at all, as in an orphaned process group).
  SetHandler(sig, OnStopSignal, OurSignals());
  if (g) TakeAndRedraw(*g);
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  if (SignalGuard* g = ActiveSignalGuard()) {
    TakeAndRedraw(*g);
    StopInBackground(*g);
  }
  errno = saved;
}

void OnResize(int) {
  int saved = errno;
  if (SignalGuard* g = ActiveSignalGuard()) AskForRedraw(*g);
  errno = saved;
}

// An uncaught exception: the terminal first, so that the report of the
// previous handler is seen, which then aborts.
[[noreturn]] void OnTerminate() {
  RemovePendingTemporaryFile();
  SignalGuard* g = ActiveSignalGuard();
  if (g) Restore(*g);
  if (g && g->previousTerminate) g->previousTerminate();
  std::abort();
}

}  // namespace

void GuardTerminal(SignalGuard& g, int inputFd, int outputFd, const TerminalModes& wanted,
                   std::string_view start, std::string_view restore) {
  if (g.resizePipe[0] < 0 && pipe2(g.resizePipe, O_NONBLOCK | O_CLOEXEC) < 0) {
    g.resizePipe[0] = g.resizePipe[1] = -1;
  }
  stack_t stack{};
  stack.ss_sp = g.faultStack;
  stack.ss_size = sizeof g.faultStack;
  sigaltstack(&stack, nullptr);
  g.startBytes.Set(start);
  g.restoreBytes.Set(restore);
  g.modes = wanted;
  g.input = inputFd;
  g.output = outputFd;

  sigset_t ours = OurSignals(), previous;
  sigprocmask(SIG_BLOCK, &ours, &previous);
  // Another guard's handlers give way to this one's.
  if (SignalGuard* other = ActiveSignalGuard(); other != nullptr && other != &g) {
    GiveBackTerminal(*other);
    if (!g.terminateSet) g.previousTerminate = other->previousTerminate;
  }
  SetActiveSignalGuard(&g);
  if (!g.guarded) {
    sigemptyset(&g.ignoredAtStart);
    ForEachEndingSignal([&](int sig) { Guard(g, sig, OnEndingSignal, ours); });
    for (int sig : kStopSignals) Guard(g, sig, OnStopSignal, ours);
    Guard(g, SIGCONT, OnContinue, ours, true);
    Guard(g, SIGWINCH, OnResize, ours, true);
  }
  g.guarded = 1;
  std::terminate_handler before = std::set_terminate(OnTerminate);
  if (before != OnTerminate) g.previousTerminate = before;
  g.terminateSet = true;
  Take(g);
  StopInBackground(g);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void GiveBackTerminal(SignalGuard& g) {
  // A signal in the middle would find the terminal half given back.
  sigset_t ours = OurSignals(), previous;
  sigprocmask(SIG_BLOCK, &ours, &previous);
  Restore(g);
  if (g.guarded) {
    ForEachEndingSignal([&](int sig) { GiveBack(g, sig); });
    for (int sig : kStopSignals) GiveBack(g, sig);
    for (int sig : kNoticeSignals) GiveBack(g, sig);
  }
  g.guarded = 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool TerminalTaken(const SignalGuard& g) {
  return g.taken;
}

void EndBySignal(SignalGuard& g, int sig) {
  sigset_t ours = OurSignals();
  sigprocmask(SIG_BLOCK, &ours, nullptr);
  if (sigismember(&g.ignoredAtStart, sig) == 1) {
    RemovePendingTemporaryFile();
    Restore(g);
    _exit(128 + sig);
  }
  OnEndingSignal(sig);
}

int ResizeFd(const SignalGuard& g) {
  return g.resizePipe[0];
}

bool TakeResize(SignalGuard& g) {
  if (g.resizePipe[0] < 0) return false;
  bool any = false;
  char buffer[64];
  while (::read(g.resizePipe[0], buffer, sizeof buffer) > 0) any = true;
  return any;
}

}  // namespace platform
