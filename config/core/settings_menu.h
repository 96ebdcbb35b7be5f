#pragma once
#include "config/session/config_session.h"

namespace config {

void SettingsMenu(ConfigSession& s);

}  // namespace config
