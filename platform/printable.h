// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Text from a file, a folder or a command line on its way to a terminal:
// every byte that a terminal could take for a control (C0, DEL, C1 in
// either encoding, bytes that are not UTF-8) is written as \xHH, so that a
// name cannot move the cursor, retitle the window or change colours.
#include <string>
#include <string_view>

namespace platform {

// Printable ASCII and the printable characters of well-formed UTF-8 stay as
// they are; with keepLineEnds, so does "\n" (a report's own line ends).
std::string Printable(std::string_view text, bool keepLineEnds = false);

// The Printable form of text as a JSON string, quotes and all.
std::string JsonQuoted(std::string_view text);

}  // namespace platform
