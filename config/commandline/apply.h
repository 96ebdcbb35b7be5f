// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// kvconfig --apply FILE: a configuration as JSON, the whole output of
// --print --json or a plain {name: value} object, made KVCONFIG.FIL here.
#include <string>

#include "config/commandline/set.h"

namespace config {

// Applies the JSON text to KVCONFIG.FIL in the current directory; every
// change or none; with dryRun every check and nothing written.
SetOutcome ApplyConfiguration(ConfigSession& s, const std::string& json, bool dryRun = false);

}  // namespace config
