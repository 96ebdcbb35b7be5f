// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// A length of the configuration, held in inches, shown at the write position
// in the unit of the metric setting.

#include "config/console/console_session.h"

namespace config {

void ShowLength(ConsoleSession& s, bool metric, float x);

}  // namespace config
