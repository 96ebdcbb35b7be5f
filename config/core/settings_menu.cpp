// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The settings submenu: choice 6 of the main menu, leading to the editors
// of the drawing defaults.
#include "config/core/settings_menu.h"

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/session/main_state.h"

namespace config {

namespace {

constexpr PlacedMsg kMenuLines[] = {
    {10, 4, 12},    // heading
    {11, 10, 20},   // 1 function key and pointer button codes
    {12, 11, 20},   // 2 directories
    {13, 12, 20},   // 3 colours
    {14, 13, 20},   // 4 units, numbers and drawing limits
    {15, 14, 20},   // 5 grid, snap and tolerance
    {130, 15, 20},  // 6 serial ports
    {443, 16, 20},  // 7 fill, border, dither and light source
    {444, 17, 20},  // 8 display options and view type
    {18, 18, 18},   // 9 back
};

constexpr int kBackChoice = 9;

// The editors of choices 1 to 8.
constexpr void (*kEditors[])(ConfigSession&) = {
    KeyAssignmentMenu, DirectoryScreen,  ColourScreen, UnitsScreen,
    GridScreen,        SerialPortScreen, FillScreen,   DisplayOptionsScreen,
};

}  // namespace

std::span<const PlacedMsg> SettingsMenuLines() {
  return kMenuLines;
}

void SettingsMenu(ConfigSession& s) {
  bool done = false;
  do {
    DrawFramedScreen(s);
    ShowMsgsAt(s, kMenuLines);
    s.mainState.menuChoice = AskChoice(s, 22, 10, 1, kBackChoice, std::span(kMenuLines).subspan(1));
    if (s.mainState.menuChoice == kBackChoice) s.console.escapePressed = true;
    if (s.console.escapePressed) {
      done = true;
    } else {
      kEditors[s.mainState.menuChoice - 1](s);
    }
  } while (!done);
}

}  // namespace config
