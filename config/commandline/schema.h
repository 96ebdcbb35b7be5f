// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// kvconfig --schema and --list: what --apply and --set take, from the one
// field table: a JSON Schema (draft 2020-12) and its text form.
#include <string>

#include "config/session/config_session.h"

namespace config {

// The schema of the object --apply takes in the current directory: device
// names are those found here, and each field's value as the file here
// holds it is taken too, as --apply leaves a value given as it is alone.
std::string ConfigurationSchema(ConfigSession& s);

// The fields --set takes, one a line, with what each takes.
std::string SettableList();

}  // namespace config
