#pragma once
#include "config/core/config_session.h"

void SettingsMenu(ConfigSession& s);
