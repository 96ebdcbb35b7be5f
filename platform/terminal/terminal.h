#pragma once
#include <memory>

#include "platform/console.h"

namespace platform {

// The terminal backend, described by terminfo. It takes over the terminal on first use;
// without a terminal on standard input and output it reports so on standard
// error and ends the program with exit status 2.
std::unique_ptr<ConsoleBackend> MakeTerminalBackend();

}  // namespace platform
