// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the device files are read through: the host's drive table and find
// searches, the device search's names and tables, and the one text file.
// The screens and the commands both hand these over, never the session.
#include "config/session/config_session.h"
#include "config/session/device_search.h"
#include "platform/drives.h"
#include "platform/find.h"
#include "platform/textfile.h"

namespace config {

struct DeviceFiles {
  platform::DriveTable& drives;
  platform::FindTable& searches;
  DeviceSearch& search;
  platform::TextFile& file;
};

// The session's own: a screen or a command that holds the session takes
// its device files so.
inline DeviceFiles FilesOf(ConfigSession& s) {
  return {s.platform.drives, s.platform.searches, s.deviceSearch, s.textFile};
}

}  // namespace config
