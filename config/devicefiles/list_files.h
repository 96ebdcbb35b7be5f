// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The searches for driver and list files and the reading of the line-record
// list files, without the screens: the selection screens and kvconfig --set
// both look for and read a device's files through these.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/devicefiles/device_files.h"
#include "config/session/device_search.h"
#include "platform/find.h"
#include "platform/textfile.h"

namespace config {

// workName into searchPattern, zero-terminated.
void PrepareSearchPattern(DeviceSearch& search);
// Looks for the first file matching prefix + pattern: workName and
// searchPattern hold the name searched for, findRecord the first match.
bool SearchFor(const DeviceFiles& files, std::string_view prefix, std::string_view pattern,
               platform::FindDetail detail = platform::FindDetail::kWhole);
// The file error of a search that could not read its folder, as the error
// report names it (class + " error in file " + the name searched for);
// empty when it found nothing because nothing is there.
std::string SearchFailure(const DeviceSearch& search);
// workName := driverPath + the name in findRecord; the name field is blanked.
void TakeFoundName(DeviceSearch& search);
// A list that stops reading the search in findRecord (its table is full)
// gives the search back, so that what the list keeps is its table alone.
void EndSearch(const DeviceFiles& files);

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

// A line-record list file: its name, the lines before its first record
// (the last of them begins with the record count) and the lines of a record.
struct ListFileLayout {
  std::string_view name;
  int linesBeforeFirst;
  int linesPerRecord;
};

// Opens workName as a line-record list file on file and reads the record
// names into listNames; returns how many were read.
int ReadListNames(platform::TextFile& file, DeviceSearch& search, int linesBeforeFirst,
                  int linesPerRecord);
// The record names of the list file workName past the kMaxListNames that
// ReadListNames keeps, as far as the file announces and holds records: the
// names a full list leaves out. The file is closed after.
std::vector<std::string> ReadListNamesPastTable(platform::TextFile& file,
                                                const DeviceSearch& search, int linesBeforeFirst,
                                                int linesPerRecord);
// Reopens the list file from its start and skips the given number of lines.
void SeekListLine(platform::TextFile& file, int linesToSkip);

// The same three for a list file of a known layout, looked for in the driver
// path: how many names it lists (-1 when it is not there), the names past
// those kept, and the start of entry (from 1).
int ListNamesOf(const DeviceFiles& files, const ListFileLayout& list);
std::vector<std::string> NamesPastListOf(const DeviceFiles& files, const ListFileLayout& list);
void SeekListEntry(platform::TextFile& file, const ListFileLayout& list, int entry);

}  // namespace config
