// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "demo/kvmain/report.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "package/config_file.h"
#include "package/config_tail.h"
#include "platform/drives.h"

namespace kvmain {

namespace {

constexpr size_t kColumns = 80;

// A line cut to the terminal's width, a cut one ending in "...".
void PrintLine(const std::string& line) {
  if (line.size() < kColumns) {
    std::printf("%s\n", line.c_str());
  } else {
    // The longest line printed is 79 characters: one of 79 goes out whole, one of 80 is cut to 76
    // and three dots.
    std::printf("%s...\n", line.substr(0, kColumns - 4).c_str());
  }
}

struct DeviceNames {
  std::string display;
  std::string pointer;
};

// The two "$" lines at the end of KVCONFIG.FIL name the device files, found
// as the launcher finds them; none when it would find none.
DeviceNames ConfiguredNames(platform::DriveTable& drives) {
  DeviceNames found;
  std::optional<platform::ResolvedName> config =
      platform::ResolveDosName(drives, package::kConfigFileName, false);
  package::ConfigTail tail{};
  if (!config || !package::ReadConfigTail(config->hostPath, tail).empty() ||
      !package::ScanDeviceNames(tail, &found.display, &found.pointer)) {
    return {};
  }
  return found;
}

std::string FileSize(platform::DriveTable& drives, const std::string& dosName) {
  std::optional<platform::ResolvedName> host = platform::ResolveDosName(drives, dosName, false);
  std::error_code ec;
  if (!host || !host->exists) return "not found here";
  // With ec the call reports a failure, such as a file gone since the lookup, instead of throwing.
  uintmax_t size = std::filesystem::file_size(host->hostPath, ec);
  if (ec) return "size unknown";
  return std::to_string(size) + " bytes";
}

void ShowDevice(platform::DriveTable& drives, const char* what, const std::string& name,
                const DeviceBlock& device) {
  if (name.empty()) {
    PrintLine(std::string("  ") + what + ": (" + std::string(package::kConfigFileName) +
              " names none)");
  } else {
    PrintLine(std::string("  ") + what + ": " + Quoted(name) + ", " + FileSize(drives, name));
  }
  char buf[kColumns];
  std::snprintf(buf, sizeof buf, "      in memory at segment %04X, in a block of %u bytes",
                device.segment, device.bytes);
  PrintLine(buf);
  std::ostringstream first;
  first << "      first bytes:";
  for (uint8_t b : device.first) {
    std::snprintf(buf, sizeof buf, " %02X", b);
    first << buf;
  }
  PrintLine(first.str());
}

}  // namespace

void ShowHandOver(platform::DriveTable& drives, const HandOver& handOver) {
  const DeviceNames names = ConfiguredNames(drives);
  // The run is counted from 0, so the first one is shown as 1.
  PrintLine("KVMAIN stand-in, run " + std::to_string(handOver.run + 1) +
            " since the launcher started. The launcher handed over:");
  PrintLine("  Command line: " + Quoted(handOver.tail) + " (" +
            std::to_string(handOver.tail.size()) + " characters)");
  char buf[kColumns];
  std::snprintf(buf, sizeof buf, "  LaunchBlock: at segment %04X", handOver.blockSegment);
  PrintLine(buf);
  ShowDevice(drives, "Display driver", names.display, handOver.display);
  ShowDevice(drives, "Pointer driver", names.pointer, handOver.pointer);
  std::fflush(stdout);
}

void ShowNoTerminal(bool inputIsTerminal) {
  // This goes to standard error because standard output may be the stream that is redirected.
  std::fprintf(stderr,
               "kvmain-demo: standard %s is not a terminal, so there is no one to ask what\n"
               "to do next, and the package ends. To run it without a terminal, set\n"
               "KVMAIN_DEMO_PLAN to a file with one answer a line: end, again, or\n"
               "other PROGRAM ARGUMENTS.\n",
               inputIsTerminal ? "output" : "input");
}

}  // namespace kvmain
