// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What a save keeps of another program's changes: the exit screen saves
// over a KVCONFIG.FIL that may have changed since the session read it.
#include "config/settings/settings.h"

namespace config {

// Takes into session every field that disk holds otherwise than asRead (the
// file as the session read it), unless the session changed that field
// itself. The fields of one device choice go together: when the session
// changed any of them, all of them stay the session's.
void KeepOtherChanges(const Settings& asRead, const Settings& disk, Settings& session);

}  // namespace config
