#pragma once
#include "config/session/config_session.h"

namespace config {

// Draws the summary of the configuration; reads no key.
void ConfigSummaryScreen(ConfigSession& s);

}  // namespace config
