// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
#include "config/session/config_session.h"

namespace config {

// Draws the summary of the configuration; reads no key.
void ConfigSummaryScreen(ConfigSession& s);

}  // namespace config
