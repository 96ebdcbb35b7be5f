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
// on signals, which outlives it. With mouse set, it asks a terminal that
// understands them for SGR mouse reports (unless KV_NO_MOUSE is set to
// anything but nothing) and stops them on every way it gives the terminal
// back; without, the terminal keeps its own selection.
enum class MouseReports { kOff, kWanted };
std::unique_ptr<ConsoleBackend> MakeTerminalBackend(SignalGuard& signals,
                                                    MouseReports mouse = MouseReports::kOff);

}  // namespace platform
