// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstring>

#include "launcher/launcher.h"
#include "package/config_file.h"
#include "package/config_tail.h"
#include "platform/drives.h"
#include "platform/fd_io.h"
#include "platform/file_save.h"
#include "platform/printable.h"

namespace launcher {

// Resolves the configuration file's name, deals with an interrupted save, then reads the file's
// end into the session and scans it for both driver names. The first failing step returns its
// message and reason; an empty result means success.
std::optional<Failure> FindDeviceNames(LauncherSession& session) {
  std::optional<platform::ResolvedName> name =
      platform::ResolveDosName(session.platform.drives, package::kConfigFileName, false);
  // The drive rules leave the host's reason in errno when a name does not resolve.
  if (!name) return Failure{LauncherMessage::kConfigFile, std::strerror(errno)};
  // Set before the later steps can fail, so that CheckLauncher can still show the path beside
  // their reason.
  session.configPath = name->hostPath;
  // Must precede ReadConfigTail, which reads the file as this step leaves it.
  platform::SideFileReport side = platform::FinishInterruptedSave(name->hostPath);
  // Only a notice: the names are still read. Standard error keeps it out of the --check answer.
  if (side.kind == platform::SideFileReport::Kind::kLeftAlone) {
    platform::WriteAll(platform::kStandardError,
                       "kvlauncher: " + platform::Printable(platform::LeftAloneText(side)) + "\n");
  }
  std::string reason = package::ReadConfigTail(name->hostPath, session.configEnd);
  if (!reason.empty()) return Failure{LauncherMessage::kConfigFile, std::move(reason)};
  // Readable but without both names: a separate message, which CheckLauncher reports as "older
  // format".
  if (!package::ScanDeviceNames(session.configEnd, &session.displayDriverName,
                                &session.pointerDriverName)) {
    return Failure{LauncherMessage::kOldConfig, "no two \"$\" lines in its last 80 bytes"};
  }
  return std::nullopt;
}

}  // namespace launcher
