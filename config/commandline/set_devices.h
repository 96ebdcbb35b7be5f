// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// kvconfig --set: the devices, chosen by the name of their list entry or
// driver file as the selection screens list them, and the answers that the
// screens ask for after a choice.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/commandline/outcome.h"
#include "config/session/config_session.h"

namespace config {

// Makes the device choices of pairs (name to value) in the session's
// settings as the screens make them, and takes their answers, or
// "NAME: why" for the first refused pair. With
// answersAgree, an answer the choice does not ask for is taken when it is
// what the choice leaves (--apply gives every field).
Outcome<> SetDevices(ConfigSession& s, const std::map<std::string, std::string>& pairs,
                     bool answersAgree = false);

// The names the selection screen of device field name lists in the
// folders --set looks in: display driver files as the file holds them,
// the names of the other lists. None for a field without such a screen.
std::vector<std::string> DeviceChoiceNames(ConfigSession& s, std::string_view name);

// The mode names of the printer named printer (by name or file name); none
// for a printer of one mode, or none found.
std::vector<std::string> PrinterModeNames(ConfigSession& s, const std::string& printer);

}  // namespace config
