// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the device selection screens share: the driver path prompt, the
// search pattern and found names, the wait notice, the line-record list
// files and the numbered, paged choice.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/console/console_session.h"
#include "config/console/counted_string.h"
#include "config/console/messages.h"
#include "config/session/config_session.h"
#include "config/session/device_search.h"
#include "platform/find.h"
#include "platform/textfile.h"

namespace config {

// Reads a path (upper case, at most 60 characters) and gives it a trailing "\".
void ReadDriverPath(ConsoleSession& s, CountedString<60>& path);
// workName into searchPattern, zero-terminated.
void PrepareSearchPattern(DeviceSearch& search);
// Looks for the first file matching prefix + pattern: workName and
// searchPattern hold the name searched for, findRecord the first match.
bool SearchFor(ConfigSession& s, std::string_view prefix, std::string_view pattern,
               platform::FindDetail detail = platform::FindDetail::kWhole);
// The file error of a search that could not read its folder, as the error
// report names it (class + " error in file " + the name searched for);
// empty when it found nothing because nothing is there.
std::string SearchFailure(const DeviceSearch& search);
// Says that the last search found nothing: message at (row, col), or, when
// the folder could not be read, the search's file error there in red.
void ShowNothingFound(ConfigSession& s, int message, int row, int col);
// A path screen's lines in order, the one after the title (which says that
// nothing was found) shown by ShowNothingFound.
void ShowPathScreen(ConfigSession& s, std::span<const PlacedMsg> pathScreen);
// workName := driverPath + the name in findRecord; the name field is blanked.
void TakeFoundName(DeviceSearch& search);
// A list that stops reading the search in findRecord (its table is full)
// gives the search back, so that what the list keeps is its table alone.
void EndSearch(ConfigSession& s);
void ShowWaitNotice(ConsoleSession& s, int row);

enum class ListKind { kDisplayDrivers, kPointerDevices, kPlotters, kPrinterDrivers, kPrinterModes };

// The numbered, paged choice over `count` entries of the kind's table.
// Returns the chosen entry number, or 0 when cancelled with Escape.
int ChooseFromList(ConfigSession& s, ListKind kind, int count);

// Opens `name` for reading on file with the status cleared; whatever file
// was open before is closed first. The caller's platform::TrapErrors scope
// traps the open and the reads that follow and gives the setting back when
// it ends; without one, nothing is opened (false). A file larger than
// sizeLimit does not open (platform::TextFile::Reset).
bool OpenTrapped(platform::TextFile& file, std::string_view name, uint64_t sizeLimit);
// The list files (MICE.PNS, PLOTTERS.XYD) are read whole; one of more than
// 1 MiB (100 records of a few short lines each take some 10 KB) reads as a
// Line too long error, as a file that cannot be opened.
inline constexpr uint64_t kListFileLimit = 1 << 20;

// Opens workName as a line-record list file on the session's text file and
// reads the record names into listNames; returns how many were read.
int ReadListNames(ConfigSession& s, int linesBeforeFirst, int linesPerRecord);
// The record names of the list file workName past the kMaxListNames that
// ReadListNames keeps, as far as the file announces and holds records: the
// names a full list leaves out. The file is closed after.
std::vector<std::string> ReadListNamesPastTable(ConfigSession& s, int linesBeforeFirst,
                                                int linesPerRecord);
// Reopens the list file from its start and skips the given number of lines.
void SeekListLine(platform::TextFile& file, int linesToSkip);

// The list files of the pointer device and plotter screens: looks for
// driverPath + listName, asks once for a path (the path screen's messages,
// then the input) when it is not there, reads the record names and lets the
// user choose. Returns the chosen record, or 0 when the file was not found
// or the choice was cancelled; the list file stays open only for a choice.
int ChooseFromListFile(ConfigSession& s, std::string_view listName,
                       std::span<const PlacedMsg> pathScreen, ListKind kind, int linesBeforeFirst,
                       int linesPerRecord);

}  // namespace config
