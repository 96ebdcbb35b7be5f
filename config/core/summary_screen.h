#pragma once
#include "config/core/config_session.h"

namespace config {

// Draws the summary of the configuration; reads no key.
void ConfigSummaryScreen(ConfigSession& s);

}  // namespace config
