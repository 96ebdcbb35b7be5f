// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
#include <span>

#include "config/console/messages.h"
#include "config/session/config_session.h"

namespace config {

void SettingsMenu(ConfigSession& s);
// The lines SettingsMenu draws before its prompt.
std::span<const PlacedMsg> SettingsMenuLines();

}  // namespace config
