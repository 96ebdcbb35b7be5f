// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The settings editor screens.
#include "config/session/config_session.h"

namespace config {

void KeyAssignmentMenu(ConfigSession& s);
void PointerButtonScreen(ConfigSession& s);
void FunctionKeyScreen(ConfigSession& s);
void DirectoryScreen(ConfigSession& s);
void ColourScreen(ConfigSession& s);
void UnitsScreen(ConfigSession& s);
void DrawingLimitsScreen(ConfigSession& s);
void GridScreen(ConfigSession& s);
void ScreenSizeScreen(ConfigSession& s);
void SerialPortScreen(ConfigSession& s);
void FillScreen(ConfigSession& s);
void DisplayOptionsScreen(ConfigSession& s);
void ViewTypeScreen(ConfigSession& s);

}  // namespace config
