// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The body of the configuration program, from the start-up steps to the end
// of the main loop. Returns the exit status.
#include <span>
#include <string_view>

#include "config/console/messages.h"
#include "config/session/config_session.h"

namespace config {

int RunConfig(ConfigSession& s);
void MainMenu(ConfigSession& s);
// The lines MainMenu draws before its prompt.
std::span<const PlacedMsg> MainMenuLines();
// The first word of a command tail: leading blanks and '$' skipped, up to
// the next blank, cut to 20 characters.
std::string_view FirstWord(std::string_view tail);

}  // namespace config
