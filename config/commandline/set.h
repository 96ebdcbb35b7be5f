#pragma once
// config --set NAME=VALUE ...: changes fields of KVCONFIG.FIL as the screens
// would and saves it through the exit screen's writer, all the pairs or
// none.
#include <string>
#include <vector>

#include "config/session/config_session.h"

namespace config {

struct SetOutcome {
  int status = 0;       // 0 saved, 1 refused (nothing written)
  std::string message;  // one line: what was saved, or why nothing was
};

// Reads KVCONFIG.FIL in the current directory into the session as the
// program does, makes every change of pairs ("NAME=VALUE") in it and saves.
SetOutcome SetConfiguration(ConfigSession& s, const std::vector<std::string>& pairs);

}  // namespace config
