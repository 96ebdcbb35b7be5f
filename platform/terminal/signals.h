// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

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
#include <string_view>

#include "platform/signal_guard.h"

namespace platform {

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
