// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The device selection screens of the main menu.
#include "config/session/config_session.h"

namespace config {

void PickDisplayDriver(ConfigSession& s);
void PickPointerDevice(ConfigSession& s);
void PickPlotter(ConfigSession& s);
void PickPrinter(ConfigSession& s);

}  // namespace config
