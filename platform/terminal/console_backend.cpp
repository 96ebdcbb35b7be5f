/*
 * Routes key reads and screen output to the backend set by the caller, or else to a terminal one
 * made on first use and kept.
 */
#include "platform/terminal/console_backend.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/console_restorer.h"
#include "platform/fd_io.h"
#include "platform/terminal/terminal.h"

namespace platform {
namespace {

ConsoleBackend* chosen = nullptr;
std::unique_ptr<ConsoleBackend> terminal;
bool active = false;

}  // namespace

void SetConsoleBackend(ConsoleBackend* backend) {
  chosen = backend;
  active = false;
}

ConsoleBackend& Backend() {
  active = true;
  SetConsoleRestorer(RestoreConsole);
  if (chosen) return *chosen;
  if (!terminal) terminal = MakeTerminalBackend();
  return *terminal;
}

int ReadKeyCode() {
  ScreenBuffer& screen = Screen();
  screen.used = true;
  return Backend().WaitKey(screen);
}

void WriteStdout(std::string_view bytes) {
  ScreenBuffer& screen = Screen();
  // Without a chosen backend, bytes bypass the screen until something is drawn or a key is read.
  if (screen.used || chosen) {
    for (char c : bytes) screen.Teletype(static_cast<uint8_t>(c));
    return;
  }
  WriteAll(STDOUT_FILENO, bytes);
}

void RestoreConsole() {
  if (!active) return;
  if (chosen) {
    chosen->Restore();
  } else if (terminal) {
    terminal->Restore();
  }
}

void EndProgram(int status) {
  // A screen drawn without a key read may have no backend yet; Backend() makes one here to show
  // it.
  if (Screen().used || active) Backend().Close(Screen());
  std::exit(status);
}

}  // namespace platform
