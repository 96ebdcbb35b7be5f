// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
#include <memory>

#include "platform/console.h"
#include "platform/signal_guard.h"

namespace platform {

// The terminal backend, described by terminfo. It takes over the terminal on first use;
// without a terminal on standard input and output it reports so on standard
// error and ends the program with exit status 2. Its signal handlers work
// on signals, which outlives it.
std::unique_ptr<ConsoleBackend> MakeTerminalBackend(SignalGuard& signals);

}  // namespace platform
