// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Everything the configuration program holds while it runs. main() owns the
// one session (a command without the screens makes its own) and RunConfig
// hands it, or the part that is needed, to each screen.
#include <optional>

#include "config/console/console_session.h"
#include "config/session/device_search.h"
#include "config/session/main_state.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"

namespace config {

// The console state and the message catalogue come from ConsoleSession, so
// that the console layer's functions take the session as it is.
struct ConfigSession : ConsoleSession {
  using ConsoleSession::ConsoleSession;
  Settings settings;
  // The record as read from KVCONFIG.FIL at the start: a save keeps what
  // another program changed since. Empty until the start has read it.
  std::optional<Settings> asRead;
  MainState mainState;
  DeviceSearch deviceSearch;
  // The program's one text file: the message file, the list and driver
  // files, the viewed texts and KVCONFIG.FIL are read and written through it
  // in turn.
  platform::TextFile textFile{platform.drives};
};

}  // namespace config
