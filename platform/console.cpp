// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/console.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/fd_io.h"

namespace platform {
void Console::UseTerminal(std::unique_ptr<ConsoleBackend> terminal) {
  terminal_ = std::move(terminal);
}

void Console::SetBackend(ConsoleBackend* backend) {
  chosen_ = backend;
  // A mark left from the former backend would let Restore call one that was not used yet.
  active_ = false;
}

ConsoleBackend& Console::Backend() {
  active_ = true;
  signals.console = this;
  SetActiveSignalGuard(&signals);
  if (chosen_) return *chosen_;
  if (!terminal_) {
    // Only a program that draws no screen goes without a terminal backend.
    WriteAll(STDERR_FILENO, "This program has no terminal to show its screens on.\n");
    std::exit(2);
  }
  return *terminal_;
}

int Console::ReadKeyCode(bool clicksTaken) {
  screen.used = true;
  if (!clickKeys_.empty()) {
    int key = clickKeys_.front();
    clickKeys_.pop_front();
    return key;
  }
  for (;;) {
    int key = Backend().WaitKey(screen);
    if (key == kNoTerminal) EndProgram(2);
    std::optional<MouseEvent> event = AsMouse(key);
    if (!event) return key;
    if (!clicksTaken) continue;
    std::string_view keys = clicks.KeysFor(*event);
    if (keys.empty()) continue;
    for (char c : keys.substr(1)) clickKeys_.push_back(static_cast<uint8_t>(c));
    return static_cast<uint8_t>(keys.front());
  }
}

void Console::EndClicks() {
  clicks.Clear();
  clickKeys_.clear();
}

int Console::ReadKeyCodeIfAny() {
  screen.used = true;
  for (;;) {
    int key = Backend().KeyIfAny(screen);
    if (key == kNoTerminal) EndProgram(2);
    if (!AsMouse(key)) return key;
  }
}

void Console::DiscardTypeAhead() {
  screen.used = true;
  clickKeys_.clear();
  Backend().DiscardTypeAhead();
}

void Console::WriteStdout(std::string_view bytes) {
  // A set backend is enough to send output to the screen buffer, even before the first key.
  if (screen.used || chosen_) {
    for (char c : bytes) screen.Teletype(static_cast<uint8_t>(c));
    return;
  }
  WriteAll(STDOUT_FILENO, bytes);
}

void Console::Restore() {
  if (!active_) return;
  if (chosen_) {
    chosen_->Restore();
  } else if (terminal_) {
    terminal_->Restore();
  }
}

void Console::EndProgram(int status) {
  // A program that used neither screen nor backend keeps its status without needing a terminal.
  if ((screen.used || active_) && !Backend().Close(screen)) status = 2;
  std::exit(status);
}

void RestoreConsoleIfTaken() {
  SignalGuard* guard = ActiveSignalGuard();
  if (guard != nullptr && guard->console != nullptr) guard->console->Restore();
}

}  // namespace platform
