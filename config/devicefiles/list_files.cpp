// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/devicefiles/list_files.h"

#include <algorithm>
#include <string>

#include "platform/dos_error.h"

namespace config {

namespace {

// The record count begins the last line before the first record; the file
// is left at the first record.
int ReadRecordCount(platform::TextFile& file, int linesBeforeFirst) {
  for (int i = 1; i < linesBeforeFirst; ++i) file.SkipLine();
  const int announced = file.ReadInt();
  file.SkipLine();
  return announced;
}

}  // namespace

void PrepareSearchPattern(DeviceSearch& search) {
  search.searchPattern.fill(0);
  std::string_view name = search.workName.view();
  std::copy_n(name.begin(), std::min(name.size(), search.searchPattern.size() - 1),
              search.searchPattern.begin());
}

bool SearchFor(const DeviceFiles& files, std::string_view prefix, std::string_view pattern,
               platform::FindDetail detail) {
  DeviceSearch& search = files.search;
  search.workName = prefix;
  search.workName.Append(pattern);
  PrepareSearchPattern(search);
  return platform::FindFirst(files.searches, files.drives, search.searchPattern.data(),
                             search.findRecord.data(), detail);
}

std::string SearchFailure(const DeviceSearch& search) {
  const int err = platform::FindFailure(search.findRecord.data());
  if (err == 0) return {};
  return platform::FileErrorText(platform::ClassifyErrno(err), search.workName.view());
}

void TakeFoundName(DeviceSearch& search) {
  search.workName = search.driverPath.view();
  auto field = search.findRecord.begin() + platform::kFindNameOffset;
  std::string name;
  for (int i = 0; i < platform::kFindNameSize; ++i) {
    if (field[i] > 32) name.push_back(static_cast<char>(field[i]));
  }
  search.workName.Append(name);
  // A shorter name that find next writes later then stands alone: the zero
  // after it and the blanks behind are skipped, being no higher than 32.
  std::fill_n(field, platform::kFindNameSize, uint8_t{32});
}

void EndSearch(const DeviceFiles& files) {
  platform::FindClose(files.searches, files.search.findRecord.data());
}

int ReadListNames(platform::TextFile& file, DeviceSearch& search, int linesBeforeFirst,
                  int linesPerRecord) {
  if (!OpenTrapped(file, search.workName.view(), kListFileLimit)) return 0;
  int announced = ReadRecordCount(file, linesBeforeFirst);
  int limit = std::clamp(announced, 0, DeviceSearch::kMaxListNames);
  int count = 0;
  while (count < limit && !file.Failed() && !file.Eof()) {
    search.lineName = file.ReadLine(30);
    search.listNames[++count] = search.lineName.view();
    for (int i = 1; i < linesPerRecord; ++i) file.SkipLine();
  }
  return count;
}

std::vector<std::string> ReadListNamesPastTable(platform::TextFile& file,
                                                const DeviceSearch& search, int linesBeforeFirst,
                                                int linesPerRecord) {
  std::vector<std::string> names;
  if (!OpenTrapped(file, search.workName.view(), kListFileLimit)) return names;
  const int announced = ReadRecordCount(file, linesBeforeFirst);
  for (int i = 0; i < DeviceSearch::kMaxListNames * linesPerRecord; ++i) file.SkipLine();
  for (int k = DeviceSearch::kMaxListNames; k < announced && !file.Failed() && !file.Eof(); ++k) {
    names.push_back(file.ReadLine(30));
    for (int i = 1; i < linesPerRecord; ++i) file.SkipLine();
  }
  file.Close();
  return names;
}

bool OpenTrapped(platform::TextFile& file, std::string_view name, uint64_t sizeLimit) {
  if (file.IsOpen()) file.Close();
  // Outside a trap scope a file that cannot be read would end the program:
  // such a call is refused, and leaves the setting as it found it.
  if (!file.TrapErrors()) return false;
  file.Assign(name);
  file.ClearStatus();
  return file.Reset(sizeLimit);
}

void SeekListLine(platform::TextFile& file, int linesToSkip) {
  const std::string name = file.Name();  // Assign replaces what Name() refers to
  if (!OpenTrapped(file, name, kListFileLimit)) return;
  for (int i = 0; i < linesToSkip; ++i) file.SkipLine();
}

int ListNamesOf(const DeviceFiles& files, const ListFileLayout& list) {
  if (!SearchFor(files, files.search.driverPath.view(), list.name)) return -1;
  return ReadListNames(files.file, files.search, list.linesBeforeFirst, list.linesPerRecord);
}

std::vector<std::string> NamesPastListOf(const DeviceFiles& files, const ListFileLayout& list) {
  return ReadListNamesPastTable(files.file, files.search, list.linesBeforeFirst,
                                list.linesPerRecord);
}

void SeekListEntry(platform::TextFile& file, const ListFileLayout& list, int entry) {
  SeekListLine(file, list.linesBeforeFirst + list.linesPerRecord * (entry - 1));
}

}  // namespace config
