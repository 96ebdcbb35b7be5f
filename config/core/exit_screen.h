#pragma once
#include "config/session/config_session.h"

namespace config {

// Escape in the main menu: shows what is missing or the summary, saves on request.
void ExitScreen(ConfigSession& s);

}  // namespace config
