#pragma once
// The steps of printer selection: the list of printer driver files, the list
// of the chosen file's modes, and the reading of the chosen mode.
#include <cstdint>

#include "config/settings/settings.h"

// What the steps hand on to each other.
struct PrinterSteps {
  int16_t modeCount = 0;  // M of the chosen driver file; 0 = one mode, no list
  int linesToSkip = 0;    // from the mode count line to the chosen mode
  bool done = false;      // the loop between the two lists is over
  void Reset() { *this = PrinterSteps{}; }
};

extern PrinterSteps printerSteps;

// The printer driver list; the chosen entry number, or 0 with `done` set
// when it was left with Escape.
int ChoosePrinterDriver();
// The mode list of driver entry `entry`; leaves workName on the driver file.
// Sets `done` (false: back to the driver list) and `linesToSkip`.
void ChoosePrinterMode(int entry);
// Reads the chosen mode of the file named by workName into the settings.
void LoadPrinterMode();
// One code sequence from the program's text file.
void ReadCodeSequence(PrinterCode& code);
