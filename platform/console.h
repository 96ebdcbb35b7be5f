// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The one seam between the programs and the user's terminal, and the screen
// the programs draw on. The real backend is the terminal as terminfo
// describes it, which the entry point hands in; tests put a scripted
// keyboard in its place and read the screen buffer directly.
#include <deque>
#include <memory>
#include <string_view>

#include "platform/click_map.h"
#include "platform/screen.h"
#include "platform/signal_guard.h"

namespace platform {

// What WaitKey gives when there is no terminal to wait on; the backend has
// said why on standard error, and the program ends with status 2.
inline constexpr int kNoTerminal = -1;
// What KeyIfAny gives when no key has been typed.
inline constexpr int kNoKey = -2;

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Brings the display up to date with the buffer, then waits for one key
  // press and returns its PC key code (see keys.h), a mouse event on the
  // screen's cells (MouseCode, mouse.h), or kNoTerminal.
  virtual int WaitKey(const ScreenBuffer& screen) = 0;
  // Brings the display up to date and returns a key that has been typed,
  // without waiting for one: kNoKey when there is none (a backend without a
  // keyboard of its own never has one), kNoTerminal as WaitKey.
  virtual int KeyIfAny(const ScreenBuffer&) { return kNoKey; }
  // Drops every key typed so far and not yet read.
  virtual void DiscardTypeAhead() {}
  // Last update and release of the terminal when the program ends; false
  // when there was no terminal to show it on.
  virtual bool Close(const ScreenBuffer& screen) = 0;
  // Restores the terminal at once (fatal errors, signals); no drawing.
  virtual void Restore() = 0;
};

// The program's screen and the backend that shows it. One in the program's
// Platform.
class Console {
 public:
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The terminal, which the entry point makes; it is taken over on first use.
  void UseTerminal(std::unique_ptr<ConsoleBackend> terminal);
  // A backend in place of the terminal (tests, benchmarks); nullptr goes
  // back to the terminal.
  void SetBackend(ConsoleBackend* backend);
  ConsoleBackend& Backend();

  // BIOS interrupt 16h function 00h. A mouse event gives the keys that
  // clicks maps it to, one a call, and nothing where it maps to none; with
  // clicksTaken false (the reader holds typed characters) every mouse event
  // is dropped. Keys of a click not read yet still come first.
  int ReadKeyCode(bool clicksTaken = true);
  // The read that clicks were declared for is over: the map is emptied and
  // keys of a click that it did not read are dropped.
  void EndClicks();
  // A key typed and not yet read, taken from the keyboard buffer; kNoKey
  // when there is none (BIOS interrupt 16h functions 01h and 00h). Mouse
  // events are no keys here: they are dropped.
  int ReadKeyCodeIfAny();
  // Empties the keyboard buffer (DOS interrupt 21h function 0Ch), so that
  // no key typed before a question answers it.
  void DiscardTypeAhead();
  // DOS standard output (interrupt 21h functions 02h/40h on handle 1): onto
  // the screen through the teletype route once the program uses the screen,
  // else to the host's standard output, so that programs without a screen
  // work without a terminal.
  void WriteStdout(std::string_view bytes);
  // Normal end of a program: last screen update, terminal restored, exit
  // status.
  [[noreturn]] void EndProgram(int status);
  // Restores the terminal if it was taken over; safe to call more than once.
  void Restore();

  ScreenBuffer screen;
  ClickMap clicks;
  // What the terminal backend's signal handlers work on; declared before
  // the backend, which uses it until it is gone.
  SignalGuard signals;

 private:
  ConsoleBackend* chosen_ = nullptr;
  std::unique_ptr<ConsoleBackend> terminal_;
  bool active_ = false;  // a backend was used since it was set
  std::deque<int> clickKeys_;
};

// The fatal report's way to give the terminal back: restores the console
// whose backend was used last, if it is still there (ActiveSignalGuard).
void RestoreConsoleIfTaken();

}  // namespace platform
