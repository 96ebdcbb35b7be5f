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

// Every signal whose default action ends the program, besides the real-time
// ones (ForEachEndingSignal). XFSZ is one, but the programs ignore it from
// the start, so that a write past the file size limit is that file's error.
constexpr int kEndingSignals[] = {
    SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
    SIGIO,     SIGPWR,  SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGTRAP, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGSEGV,   SIGBUS,  SIGFPE,    SIGILL,  SIGABRT,
};
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// Only noted, whatever the caller set: their default is to do nothing, and
// a screen waiting for a larger window must see the resize.
constexpr int kNoticeSignals[] = {SIGCONT, SIGWINCH};

template <typename F>
void ForEachEndingSignal(F f) {
  for (int sig : kEndingSignals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

// Everything a handler touches is prepared before the handlers go in.
struct Bytes {
  char data[512];
  size_t length = 0;
  void Set(std::string_view bytes) {
    length = bytes.size() < sizeof data ? bytes.size() : sizeof data;
    std::memcpy(data, bytes.data(), length);
  }
  std::string_view View() const { return {data, length}; }
};
Bytes startBytes;
Bytes restoreBytes;
TerminalModes modes;
int input = -1;
int output = -1;
volatile sig_atomic_t guarded = 0;  // the handlers are in
volatile sig_atomic_t taken = 0;    // the terminal is in the program's modes
// The dispositions found when the handlers went in, given back with the
// terminal; a signal the caller ignored stays ignored meanwhile.
struct sigaction found[NSIG];
sigset_t ignoredAtStart;
int resizePipe[2] = {-1, -1};
std::terminate_handler previousTerminate = nullptr;
// A fault from a stack overflow still finds room to give the terminal back.
alignas(16) char faultStack[64 * 1024];

void SetModes(const termios& wanted) {
  while (tcsetattr(input, TCSADRAIN, &wanted) < 0 && errno == EINTR) {
  }
}

// Both are safe in a signal handler; every signal of ours is blocked while
// either runs, SIGTTOU included, so that they work from the background too.
void Restore() {
  if (!taken) return;
  taken = 0;
  WriteAll(output, restoreBytes.View());
  SetModes(modes.saved);
}

// In the background the terminal is the shell's: it is taken once the
// program is brought to the foreground (the next CONT). A terminal that is
// not the controlling one has no foreground: no job control reaches it, and
// it is the program's all the time.
bool InForeground() {
  pid_t foreground = tcgetpgrp(input);
  return foreground == getpgrp() || (foreground < 0 && errno == ENOTTY);
}

bool Take() {
  if (!guarded || !InForeground()) return false;
  SetModes(modes.raw);
  if (!taken) WriteAll(output, startBytes.View());
  taken = 1;
  return true;
}

void AskForRedraw() {
  if (resizePipe[1] < 0) return;
  char b = 1;
  [[maybe_unused]] ssize_t n = ::write(resizePipe[1], &b, 1);
}

// Wanting the terminal in the background stops the program, as changing
// the terminal's modes from there would (the handlers block TTOU, so the
// kernel lets such a change through instead). Left running, a program that
// reads nothing until it is brought to the foreground would never hear of
// it: a shell continues only a stopped job. In an orphaned process group
// the stop does not happen and the program waits on as it is.
void StopInBackground() {
  if (guarded && !InForeground() && sigismember(&ignoredAtStart, SIGTTOU) != 1) raise(SIGTTOU);
}

// After a stop the screen may hold anything: it is drawn whole, once the
// terminal is the program's again.
void TakeAndRedraw() {
  if (Take()) AskForRedraw();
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
void Guard(int sig, void (*handler)(int), const sigset_t& mask, bool evenIfIgnored = false) {
  SetHandler(sig, handler, mask, &found[sig]);
  if (found[sig].sa_handler == SIG_IGN && !(found[sig].sa_flags & SA_SIGINFO)) {
    sigaddset(&ignoredAtStart, sig);
    if (!evenIfIgnored) sigaction(sig, &found[sig], nullptr);
  }
}

void GiveBack(int sig) {
  sigaction(sig, &found[sig], nullptr);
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
  Restore();
  DefaultAction(sig);
  // Not reached: every one of these signals ends the program by default.
  _exit(128 + sig);
}

void OnStopSignal(int sig) {
  int saved = errno;
  Restore();
  DefaultAction(sig);
  // Continued (or not stopped at all, as in an orphaned process group).
  SetHandler(sig, OnStopSignal, OurSignals());
  TakeAndRedraw();
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  TakeAndRedraw();
  StopInBackground();
  errno = saved;
}

void OnResize(int) {
  int saved = errno;
  AskForRedraw();
  errno = saved;
}

// An uncaught exception: the terminal first, so that the report of the
// previous handler is seen, which then aborts.
[[noreturn]] void OnTerminate() {
  RemovePendingTemporaryFile();
  Restore();
  if (previousTerminate) previousTerminate();
  std::abort();
}

}  // namespace

void GuardTerminal(int inputFd, int outputFd, const TerminalModes& wanted, std::string_view start,
                   std::string_view restore) {
  if (resizePipe[0] < 0 && pipe2(resizePipe, O_NONBLOCK | O_CLOEXEC) < 0) {
    resizePipe[0] = resizePipe[1] = -1;
  }
  stack_t stack{};
  stack.ss_sp = faultStack;
  stack.ss_size = sizeof faultStack;
  sigaltstack(&stack, nullptr);
  startBytes.Set(start);
  restoreBytes.Set(restore);
  modes = wanted;
  input = inputFd;
  output = outputFd;

  sigset_t ours = OurSignals(), previous;
  sigprocmask(SIG_BLOCK, &ours, &previous);
  if (!guarded) {
    sigemptyset(&ignoredAtStart);
    ForEachEndingSignal([&](int sig) { Guard(sig, OnEndingSignal, ours); });
    for (int sig : kStopSignals) Guard(sig, OnStopSignal, ours);
    Guard(SIGCONT, OnContinue, ours, true);
    Guard(SIGWINCH, OnResize, ours, true);
  }
  guarded = 1;
  std::terminate_handler before = std::set_terminate(OnTerminate);
  if (before != OnTerminate) previousTerminate = before;
  Take();
  StopInBackground();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void GiveBackTerminal() {
  // A signal in the middle would find the terminal half given back.
  sigset_t ours = OurSignals(), previous;
  sigprocmask(SIG_BLOCK, &ours, &previous);
  Restore();
  if (guarded) {
    ForEachEndingSignal(GiveBack);
    for (int sig : kStopSignals) GiveBack(sig);
    for (int sig : kNoticeSignals) GiveBack(sig);
  }
  guarded = 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool TerminalTaken() {
  return taken;
}

void EndBySignal(int sig) {
  sigset_t ours = OurSignals();
  sigprocmask(SIG_BLOCK, &ours, nullptr);
  if (sigismember(&ignoredAtStart, sig) == 1) {
    RemovePendingTemporaryFile();
    Restore();
    _exit(128 + sig);
  }
  OnEndingSignal(sig);
}

int ResizeFd() {
  return resizePipe[0];
}

bool TakeResize() {
  if (resizePipe[0] < 0) return false;
  bool any = false;
  char buffer[64];
  while (::read(resizePipe[0], buffer, sizeof buffer) > 0) any = true;
  return any;
}

}  // namespace platform
