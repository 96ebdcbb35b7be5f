// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
#include "config/session/config_session.h"

namespace config {

// Escape in the main menu: shows what is missing or the summary, saves on request.
void ExitScreen(ConfigSession& s);

}  // namespace config
