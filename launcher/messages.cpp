// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <string>

#include "launcher/launcher.h"
#include "platform/fd_io.h"
#include "platform/printable.h"

namespace launcher {
namespace {

struct MessageText {
  LauncherMessage message;
  bool error;  // printed behind CR LF "ERROR "
  std::string_view text;
};

constexpr MessageText kMessages[] = {
    // KVCONFIG.FIL missing or unreadable.
    {.message = LauncherMessage::kConfigFile, .error = true, .text = "reading KVCONFIG.FIL.\r\n$"},
    // A device file missing or unreadable.
    {.message = LauncherMessage::kDeviceFile, .error = true, .text = "reading device file.\r\n$"},
    // No block large enough for a device file.
    {.message = LauncherMessage::kMemory,
     .error = true,
     .text = "allocating memory for DEVICE file.\r\n$"},
    // No two "$" lines at the end of KVCONFIG.FIL.
    {.message = LauncherMessage::kOldConfig,
     .error = false,
     .text = "\r\nOld KVCONFIG.FIL.  Please run new CONFIG.EXE.\r\n$"},
};

}  // namespace

// A failed write is dropped: the launcher goes on, also when a pipe closed.
void DisplayString(std::string_view text) {
  size_t end = text.find('$');
  if (end != std::string_view::npos) text = text.substr(0, end);
  platform::WriteAll(platform::kStandardOutput, text);
}

void ReportOnStderr(std::string_view what, std::string_view reason) {
  std::string line = "kvlauncher: ";
  line += Printable(what);
  line += ": ";
  line += reason;
  line += '\n';
  platform::WriteAll(platform::kStandardError, line);
}

std::string NotConfigured(const DriverChoice& choice) {
  return "no " + std::string(choice.what) + " is configured; choose one in kvconfig, choice " +
         std::to_string(choice.menuChoice);
}

void ReportNotConfigured(const DriverChoice& choice) {
  platform::WriteAll(platform::kStandardError, "kvlauncher: " + NotConfigured(choice) + "\n");
}

void ShowLauncherMessage(LauncherMessage message) {
  for (const MessageText& m : kMessages) {
    if (m.message != message) continue;
    if (m.error) DisplayString("\r\nERROR $");
    DisplayString(m.text);
  }
}

}  // namespace launcher
