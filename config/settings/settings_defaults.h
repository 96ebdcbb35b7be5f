// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The configuration used when there is no KVCONFIG.FIL.
#include "config/settings/settings.h"

namespace config {

// Sets the built-in defaults and clears the four device flags; fields that
// have no default keep what they hold.
void ApplyDefaults(Settings& s);

// The printer name and the fill, border, dither, light source and palette
// values, which files of the older format do not hold.
void ApplyFillDefaults(Settings& s);

}  // namespace config
