// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The end of KVCONFIG.FIL, as the launcher reads it: its last 80 bytes hold
// two lines, "$" + the display driver's file name and "$" + the pointer
// device driver's, each ended by CR LF. The configuration program writes
// them and checks them; the launcher takes the two names from them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace package {

inline constexpr size_t kConfigTailBytes = 80;
using ConfigTail = std::array<uint8_t, kConfigTailBytes>;

// Whether the two "$" lines of these names, with their line ends, fit in
// the tail.
bool TailLinesFit(std::string_view displayDriver, std::string_view pointerDriver);

// Finds the two names in the tail; each name's carriage return in `tail`
// becomes its zero byte.
bool ScanDeviceNames(ConfigTail& tail, std::string* first, std::string* second);

// Whether the launcher lines of these names end the whole file as a save
// writes them: the file ends with them (Ctrl+Z bytes after them aside), and
// no earlier pair of lines that both start with "$" stands before them. A
// save in place cut short where no side file could be made leaves the new
// end, launcher lines and all, before old bytes, whose launcher lines are
// then the ones the launcher reads.
bool LauncherLinesEndTheFile(std::string_view file, std::string_view display,
                             std::string_view pointer);

// Reads the last bytes of the host file into tail: a file shorter than the
// tail leaves it zero, as the 16-bit position past the end did. The host's
// reason when the file cannot be read, else "".
std::string ReadConfigTail(const std::string& hostPath, ConfigTail& tail);

}  // namespace package
