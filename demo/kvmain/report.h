// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the stand-in tells the user on the terminal: what the launcher handed
// over, read back from memory, with the device file names that KVCONFIG.FIL
// gives. Every line fits an 80-column terminal.
#include "demo/kvmain/hand_over.h"

namespace kvmain {

void ShowHandOver(platform::DriveTable& drives, const HandOver& handOver);
// Why there is no question: standard input (or, with inputIsTerminal,
// standard output) is not a terminal.
void ShowNoTerminal(bool inputIsTerminal);

}  // namespace kvmain
