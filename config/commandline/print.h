#pragma once
// config --print: every field of KVCONFIG.FIL, one per line or as one JSON
// object.
#include <string>

#include "config/commandline/field_report.h"

namespace config {

std::string PrintText(const ConfigurationReport& report);
std::string PrintJson(const ConfigurationReport& report);

}  // namespace config
