// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/settings/settings_defaults.h"

#include "config/settings/settings.h"

namespace config {

void ApplyDefaults(Settings& s) {
  s.metric = false;
  s.directoryPath1.Clear();
  s.directoryPath2.Clear();
  s.directoryPath3.Clear();

  s.screenXMax = 8.75f;
  s.screenYMax = 6.75f;
  s.xLimit = 36.0f;
  s.yLimit = 24.0f;
  s.gridSize = 1.0f;
  s.tolerance = 0.25f;

  s.lineColor = 1;
  s.textColor = 1;
  s.cursorColor = 10;
  s.symColor = 14;

  s.referencePoints = true;
  s.absoluteCoordinates = true;
  s.deltaCoordinates = false;
  s.snapGrid = false;
  s.displayGrid = false;
  s.videoMenu = true;
  s.statusLine = true;

  s.displayChosen = false;
  s.plotterChosen = false;
  s.pointerChosen = false;
  s.printerChosen = false;

  s.cursorOrientation = true;

  // Every code is cleared before the first four are set, so buttons 5 to 16 end up empty whatever
  // the record held.
  for (auto& code : s.pointerButtons) code.Clear();
  s.pointerButtons[0] = "PO";
  s.pointerButtons[1] = "PU";
  s.pointerButtons[2] = "NP";
  s.pointerButtons[3] = "NP";

  for (auto& code : s.functionKeys) code.Clear();
  s.functionKeys[0] = "TL";
  s.functionKeys[1] = "TK";
  s.functionKeys[2] = "TE";
  // Index 9 is key 10; keys 4 to 9 stay empty.
  s.functionKeys[9] = "SH";

  s.componentSnap = false;
  // Type 5 is feet and inches, so the label and the metric flag set above have to agree with it.
  s.unitsType = 5;
  s.unitLabel = "in";

  s.fractionValue = 16;
  s.fractionDisplay = false;
  s.decimalPrecision = 3;
  s.angleMinutes = false;
  s.viewType = 1;
  s.arcSides = 16;
  s.highlightAllSelected = true;

  s.plotterName = "NO PLOTTER";
  ApplyFillDefaults(s);
}

void ApplyFillDefaults(Settings& s) {
  s.printerName = "NO PRINTER";
  s.fillType = 'O';
  s.fillColor = 1;
  s.borderType = 'B';
  s.borderColor = 0;
  s.ditherBlack = 0;
  s.ditherWhite = 15;
  s.lightSource = true;
  s.paletteOption = 2;
}

}  // namespace config
