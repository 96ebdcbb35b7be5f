#pragma once
// The signals while the program has the terminal.
// - Every signal whose default action ends the program (INT, TERM, HUP,
//   QUIT, USR1, ALRM, XCPU, the real-time ones ..., the faults SEGV, BUS,
//   FPE, ILL, ABRT, and an uncaught exception, which aborts): the terminal
//   is given back, a pending save's temporary file removed, and the program
//   ends by the same signal with its default action, so that the parent
//   sees what happened.
// - TSTP, TTIN, TTOU: the terminal is given back, then the program stops;
//   CONT takes the terminal again and asks for the whole screen to be drawn
//   anew (through the resize descriptor).
// - WINCH: noted for the next wait for a key.
// A signal of the first two kinds that the caller ignored (nohup, a
// background job) stays ignored; giving the terminal back puts back every
// disposition as the caller left it.
// A terminal that is not the program's controlling one is taken all the
// time: no job control reaches it.
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <exception>
#include <string_view>

namespace platform {

struct TerminalModes {
  termios saved;  // the modes found, given back
  termios raw;    // the modes the program works in
};

// What takes and gives back the terminal and what the handlers keep, all
// prepared before the handlers go in. The terminal backend owns one; while
// its handlers are in, they reach it through the one process-wide pointer
// that signals.cpp keeps.
struct SignalGuard {
  SignalGuard() = default;
  // Gives the terminal and the signals back if they are still taken.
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
  std::terminate_handler previousTerminate = nullptr;
  // A fault from a stack overflow still finds room to give the terminal back.
  alignas(16) char faultStack[64 * 1024];
};

// Keeps in guard what takes and gives back the terminal (the modes for
// input fd, the bytes for output fd), installs the handlers, which reach
// guard from now on, and takes the terminal.
void GuardTerminal(SignalGuard& guard, int inputFd, int outputFd, const TerminalModes& modes,
                   std::string_view startBytes, std::string_view restoreBytes);

// Gives the terminal back once (later calls do nothing) and puts the
// signal dispositions back as they were found.
void GiveBackTerminal(SignalGuard& guard);

// True while the terminal is in the program's modes: not before it was
// taken, after it was given back or while the program is stopped or in the
// background.
bool TerminalTaken(const SignalGuard& guard);

// Ends the program as the ending signal sig would: the terminal given back,
// a pending temporary file removed, the signal's default action. A signal
// the caller ignored cannot end it: it exits with status 128 + sig, the
// status a shell gives for an end by that signal.
[[noreturn]] void EndBySignal(SignalGuard& guard, int sig);

// A descriptor that becomes readable when the window size changed or the
// program was continued after a stop: the screen is to be drawn again.
int ResizeFd(const SignalGuard& guard);
// Empties the resize descriptor; true when a change had been signalled.
bool TakeResize(SignalGuard& guard);

}  // namespace platform
