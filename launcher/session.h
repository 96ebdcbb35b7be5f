// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Everything the launcher keeps from its start to its end. main() owns the
// one session and hands it down by reference.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "package/config_tail.h"
#include "platform/exec.h"
#include "platform/platform.h"

namespace launcher {

enum class LauncherMessage { kConfigFile, kDeviceFile, kMemory, kOldConfig };

// Why a step failed: the message the launcher prints, and for a file the
// host's reason, for the line on standard error.
struct Failure {
  LauncherMessage message;
  std::string reason;
};

// One device file: where its name leads, how large it is and, once loaded,
// its block.
struct DeviceFile {
  std::string dosName;
  std::string hostPath;
  uint64_t size = 0;
  uint64_t paragraphs = 0;  // size / 16 + 1, what its block takes
  uint16_t segment = 0;     // 0 until loaded
  int handle = -1;          // open while it is read
  std::optional<Failure> failure;
};

struct LauncherSession {
  explicit LauncherSession(platform::Platform& platform) : platform(platform) {}
  // The program's platform, made by main.
  platform::Platform& platform;
  platform::InheritedSignals inherited{};  // as the caller left them, for every child
  uint16_t dataSegment = 0;                // LaunchBlock at offset 0, 0 without one
  std::string configPath;                  // the host file KVCONFIG.FIL led to
  package::ConfigTail configEnd{};         // its last 80 bytes
  std::string displayDriverName;           // the first "$" line
  std::string pointerDriverName;           // the second
  DeviceFile display;
  DeviceFile pointer;
  std::string tail;  // the command tail of the next start, from its " $"
};

}  // namespace launcher
