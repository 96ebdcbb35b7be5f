// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the device selection screens share: the driver path prompt, what a
// search that found nothing says, the wait notice, and the numbered, paged
// choice over a list (the searches and list files themselves are
// config/devicefiles/list_files.h).
#include <span>
#include <string_view>

#include "config/console/console_session.h"
#include "config/console/counted_string.h"
#include "config/console/messages.h"
#include "config/devicefiles/list_files.h"
#include "config/session/config_session.h"
#include "config/session/device_search.h"

namespace config {

// Reads a path (upper case, at most 60 characters) and gives it a trailing "\".
void ReadDriverPath(ConsoleSession& s, CountedString<60>& path);
// Says that the last search found nothing: message at (row, col), or, when
// the folder could not be read, the search's file error there in red.
void ShowNothingFound(ConfigSession& s, int message, int row, int col);
// A path screen's lines in order, the one after the title (which says that
// nothing was found) shown by ShowNothingFound.
void ShowPathScreen(ConfigSession& s, std::span<const PlacedMsg> pathScreen);
void ShowWaitNotice(ConsoleSession& s, int row);

enum class ListKind { kDisplayDrivers, kPointerDevices, kPlotters, kPrinterDrivers, kPrinterModes };

// The numbered, paged choice over `count` entries of the kind's table.
// Returns the chosen entry number, or 0 when cancelled with Escape.
int ChooseFromList(ConfigSession& s, ListKind kind, int count);

// The list files of the pointer device and plotter screens: looks for
// driverPath + the list's name, asks once for a path (the path screen's
// messages, then the input) when it is not there, reads the record names
// and lets the user choose. Returns the chosen record, or 0 when the file
// was not found or the choice was cancelled; the list file stays open only
// for a choice.
int ChooseFromListFile(ConfigSession& s, const ListFileLayout& list,
                       std::span<const PlacedMsg> pathScreen, ListKind kind);

}  // namespace config
