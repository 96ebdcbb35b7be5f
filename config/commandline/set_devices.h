#pragma once
// config --set: the devices, chosen by the name of their list entry or
// driver file as the selection screens list them, and the answers that the
// screens ask for after a choice.
#include <map>
#include <string>

#include "config/session/config_session.h"

namespace config {

// The names among a --set's pairs that this part takes.
bool IsDeviceName(std::string_view name);

// Makes the device choices of pairs (name to value) in the session's
// settings as the screens make them, and takes their answers; empty when
// done, else "NAME=VALUE: why" for the first refused pair.
std::string SetDevices(ConfigSession& s, const std::map<std::string, std::string>& pairs);

}  // namespace config
