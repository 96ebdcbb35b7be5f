#include "platform/console.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/fd_io.h"

namespace platform {
void Console::UseTerminal(std::unique_ptr<ConsoleBackend> terminal) {
  terminal_ = std::move(terminal);
}

void Console::SetBackend(ConsoleBackend* backend) {
  chosen_ = backend;
  active_ = false;
}

ConsoleBackend& Console::Backend() {
  active_ = true;
  signals.console = this;
  Reach(&signals);
  if (chosen_) return *chosen_;
  if (!terminal_) {
    // Only a program that draws no screen goes without a terminal backend.
    WriteAll(STDERR_FILENO, "This program has no terminal to show its screens on.\n");
    std::exit(2);
  }
  return *terminal_;
}

int Console::ReadKeyCode() {
  screen.used = true;
  int key = Backend().WaitKey(screen);
  if (key == kNoTerminal) EndProgram(2);
  return key;
}

int Console::ReadKeyCodeIfAny() {
  screen.used = true;
  int key = Backend().KeyIfAny(screen);
  if (key == kNoTerminal) EndProgram(2);
  return key;
}

void Console::DiscardTypeAhead() {
  screen.used = true;
  Backend().DiscardTypeAhead();
}

void Console::WriteStdout(std::string_view bytes) {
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
  if ((screen.used || active_) && !Backend().Close(screen)) status = 2;
  std::exit(status);
}

void RestoreConsoleIfTaken() {
  SignalGuard* guard = ReachedGuard();
  if (guard != nullptr && guard->console != nullptr) guard->console->Restore();
}

}  // namespace platform
