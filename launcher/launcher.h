// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// LAUNCHER: loads the display driver and pointer device driver files named
// at the end of KVCONFIG.FIL into conventional memory and runs KVMAIN.EXE,
// again or after another program, as the child asks through LaunchBlock.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/session.h"
#include "platform/printable.h"

namespace launcher {

// The DOS display-string service: the text up to its first "$" on
// standard output.
void DisplayString(std::string_view text);
void ShowLauncherMessage(LauncherMessage message);
// Names from files are shown through platform::Printable, so that they
// cannot send control bytes to the terminal.
using platform::Printable;
// One line on standard error: "kvlauncher: " + what + ": " + reason.
// Names are shown with Printable.
void ReportOnStderr(std::string_view what, std::string_view reason);

// A driver that KVCONFIG.FIL must name, and the main menu choice of the
// configuration program that chooses it.
struct DriverChoice {
  std::string_view what;
  int menuChoice;
};
inline constexpr DriverChoice kDisplayChoice{.what = "display driver", .menuChoice = 1};
inline constexpr DriverChoice kPointerChoice{.what = "pointer driver", .menuChoice = 2};
// "no display driver is configured; choose one in kvconfig, choice 1".
std::string NotConfigured(const DriverChoice& choice);
// That text as one line on standard error, after "kvlauncher: ".
void ReportNotConfigured(const DriverChoice& choice);

// From the data segment to the end of the run loop. The exit status: 1
// after an error message or when the first start of KVMAIN.EXE fails,
// 128 + the signal that ended a child, else 0.
int RunLauncher(LauncherSession& session);
// `launcher --check`: the same steps up to the first start, which it only
// looks for; says on standard output what it found. 0 when a real start
// would load both files and find KVMAIN.EXE, else 1.
int CheckLauncher(LauncherSession& session, bool json = false);

// Takes the data segment and zeroes it. False when there is no memory.
bool SetUpDataSegment(LauncherSession& session);
// The parameter block, the file-control-block area and the command tail,
// written again from the session before a start.
void WriteStartData(const LauncherSession& session);
// Linear address of an offset in the data segment (data_segment.h).
uint32_t LauncherData(const LauncherSession& session, uint32_t offset);

// Reads the end of KVCONFIG.FIL and takes the two names from it.
std::optional<Failure> FindDeviceNames(LauncherSession& session);

// Resolves and opens a device file and takes its size, without loading it.
DeviceFile OpenDeviceFile(platform::DriveTable& drives, std::string_view dosName);
void CloseDeviceFile(DeviceFile& file);
// Loads a device file whole into a block of its own, closed again after.
DeviceFile LoadDeviceFile(platform::Platform& platform, std::string_view dosName);

// The command tail for the first start, for the other program, and the
// plain one that follows it; each also written into the data segment.
void SetDefaultTail(LauncherSession& session);
void SetTailFromOwnCommandLine(LauncherSession& session);
void SetTailForOtherProgram(LauncherSession& session, std::string_view otherArgs);
// Writes the session's tail into the data segment.
void PutTail(const LauncherSession& session);
// The tail as the data segment holds it: the text after the count byte.
std::string LauncherTail(const LauncherSession& session);

// The program and argument text that the child asked for, when both lie
// inside LaunchBlock.
bool OtherProgramRequest(const LauncherSession& session, std::string* path, std::string* otherArgs);

int RunLoop(LauncherSession& session);

}  // namespace launcher
