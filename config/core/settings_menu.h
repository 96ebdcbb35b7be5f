#pragma once
#include "config/core/config_session.h"

namespace config {

void SettingsMenu(ConfigSession& s);

}  // namespace config
