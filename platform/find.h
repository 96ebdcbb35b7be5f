// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// DOS find first / find next over the 43-byte find record.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/drives.h"

namespace platform {

inline constexpr int kFindRecordSize = 43;
inline constexpr int kFindAttrOffset = 21;
inline constexpr int kFindTimeOffset = 22;
inline constexpr int kFindDateOffset = 24;
inline constexpr int kFindSizeOffset = 26;
inline constexpr int kFindNameOffset = 30;
inline constexpr int kFindNameSize = 13;

// The searches under way: a find record names its search here. Moved, not
// copied, with the records that name it.
class FindTable {
 public:
  FindTable();
  ~FindTable();
  FindTable(FindTable&&) noexcept;
  FindTable& operator=(FindTable&&) noexcept;

  struct Searches;
  Searches& searches() { return *searches_; }

 private:
  std::unique_ptr<Searches> searches_;
};

// Reads the folder that pattern names and fills record with the first of
// its matches; false when there is none. A match is a regular file whose
// host name does not start with a dot, passes IsValidDosName and
// MatchesDosPattern against the pattern's last part; matches come sorted by
// their upper-case names, one for names that differ only in case. The bytes
// before kFindAttrOffset carry the search on to FindNext. Of a folder with
// more than 4096 matches, the first 128 come from one read of the folder
// and a search read on past them reads it once more, for all the rest.
//
// With kNameOnly, for a list that reads each file itself, a match is
// handed out without a look at the file: its attribute, time and size are
// those of an empty file of the first DOS day.
enum class FindDetail { kWhole, kNameOnly };
bool FindFirst(FindTable& table, DriveTable& drives, const char* pattern, uint8_t* record,
               FindDetail detail = FindDetail::kWhole);
// The host path of the match that the table's last FindFirst or FindNext
// handed out, under its own spelling: a list that reads the file at once
// opens it without looking the name up again.
const std::string& LastFoundHostPath(FindTable& table);
// After a FindFirst that found nothing: the host's reason when the folder
// could not be read (EMFILE, EACCES, EIO ...), kept in the record; 0 when
// it holds no match, is missing or is no folder, as DOS finds nothing there.
int FindFailure(const uint8_t* record);
// Fills record with the next match of the search it carries; false at the
// end.
bool FindNext(FindTable& table, uint8_t* record);
// Gives back what the search that record carries holds, for a search left
// before its end; FindNext with the record then finds nothing more. A
// search read to its end has given it back already.
void FindClose(FindTable& table, uint8_t* record);

// The 8.3 wildcard rule on one name: `name` and `pattern` are single
// components ("*.SCN", "A?.*").
bool MatchesDosPattern(std::string_view name, std::string_view pattern);
// A host name that is a valid DOS 8.3 name.
bool IsValidDosName(std::string_view name);

}  // namespace platform
