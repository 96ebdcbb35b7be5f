// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the platform layer holds while a program runs. Each program's entry
// point makes the one Platform and hands it, or the one service that is
// needed, by reference to what uses it; tests make their own.
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/find.h"
#include "platform/memory.h"
#include "platform/program.h"

namespace platform {

struct Platform {
  DriveTable drives;     // what each drive letter stands for
  FindTable searches;    // the find first / find next searches under way
  MemoryRegion region;   // the shared first megabyte, made or handed down
  ProgramStart program;  // the program's prefix and command tail
  Console console;       // the screen and the backend that shows it
};

}  // namespace platform
