#pragma once
// Everything the configuration program holds while it runs. RunConfig owns
// the one session and hands it, or the part that is needed, to each screen.
#include "config/console/console_session.h"
#include "config/core/main_state.h"
#include "config/devices/device_search.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"

namespace config {

// The console state and the message catalogue come from ConsoleSession, so
// that the console layer's functions take the session as it is.
struct ConfigSession : ConsoleSession {
  using ConsoleSession::ConsoleSession;
  Settings settings;
  MainState mainState;
  DeviceSearch deviceSearch;
  // The program's one text file: the message file, the list and driver
  // files, the viewed texts and KVCONFIG.FIL are read and written through it
  // in turn.
  platform::TextFile textFile{platform.drives};
};

}  // namespace config
