// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
#include <string_view>

#include "config/session/config_session.h"

namespace config {

// Shows the text file `name` page by page through the session's text file;
// false when it cannot be opened.
bool ShowTextFile(ConfigSession& s, std::string_view name);
void ViewReadMe(ConfigSession& s);
void ViewScnInfo(ConfigSession& s);

}  // namespace config
