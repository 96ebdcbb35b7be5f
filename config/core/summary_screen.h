#pragma once
#include "config/core/config_session.h"

// Draws the summary of the configuration; reads no key.
void ConfigSummaryScreen(ConfigSession& s);
