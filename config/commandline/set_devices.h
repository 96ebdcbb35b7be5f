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

// One way a device of a list can be chosen, and the record the choice
// leaves (before any answer is taken): a pointer device by each of its
// variants, a printer by each of its modes.
struct DeviceWay {
  std::string name;  // as the list shows it
  std::string file;  // a printer's driver file name
  std::string sub;   // the variant or mode; empty for a plotter, a printer of one mode
  Settings settings;
};

// Every way of choosing a device of device field name ("pointerName",
// "plotterName", "printerName") in the folders --set looks in, from the
// session's settings; --schema describes what each choice asks and gives.
std::vector<DeviceWay> DeviceWays(ConfigSession& s, std::string_view name);

}  // namespace config
