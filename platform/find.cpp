#include "platform/find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/drives.h"

namespace platform {
namespace {

constexpr size_t kNamePart = 8;
constexpr size_t kExtPart = 3;

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Characters that a DOS file name cannot hold (besides controls and blank).
bool IsForbiddenNameChar(unsigned char c) {
  return c <= ' ' || c == 127 || std::strchr("\"*+,./:;<=>?[\\]|", c) != nullptr;
}

bool IsValidPart(std::string_view part, size_t maxLen) {
  if (part.empty() || part.size() > maxLen) return false;
  for (char c : part) {
    if (IsForbiddenNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A pattern part as DOS widens it into its fixed field: '*' fills the rest
// of the field with '?', anything after the '*' is ignored, and a part that
// ends early is padded with blanks.
template <size_t N>
std::array<char, N> WidenPattern(std::string_view part) {
  std::array<char, N> field;
  field.fill(' ');
  size_t i = 0;
  for (char c : part) {
    if (i == N) break;
    if (c == '*') {
      while (i < N) field[i++] = '?';
      break;
    }
    field[i++] = AsciiUpper(c);
  }
  return field;
}

template <size_t N>
bool PartMatches(std::string_view name, const std::array<char, N>& pattern) {
  for (size_t i = 0; i < N; ++i) {
    char c = i < name.size() ? AsciiUpper(name[i]) : ' ';
    if (pattern[i] != '?' && pattern[i] != c) return false;
  }
  return name.size() <= N;
}

void SplitAtDot(std::string_view text, std::string_view* name, std::string_view* ext) {
  size_t dot = text.find('.');
  *name = text.substr(0, dot);
  *ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  size_t second = ext->find('.');
  if (second != std::string_view::npos) *ext = ext->substr(0, second);
}

struct Found {
  std::string name;  // upper case
  uint32_t size = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint8_t attr = 0;
};

// Finished searches are kept in a few slots; a record names its slot and the
// slot's generation, so a record whose slot was taken by a later search
// simply finds nothing more.
struct Search {
  uint32_t generation = 0;
  std::vector<Found> results;
};

constexpr int kSlots = 16;
constexpr uint8_t kStateMark = 0x4B;

struct SearchTable {
  std::array<Search, kSlots> slots;
  uint32_t nextGeneration = 1;
  int nextSlot = 0;
};

SearchTable searches;

void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// DOS dates run from 1980 to 2107; times outside are held at the ends.
void PackDosTime(time_t when, uint16_t* time, uint16_t* date) {
  struct tm local;
  if (!::localtime_r(&when, &local) || local.tm_year < 80) {
    *time = 0;
    *date = (1 << 5) | 1;
    return;
  }
  if (local.tm_year > 80 + 127) {
    *time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    *date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    return;
  }
  *time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  *date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                local.tm_mday);
}

void FillRecord(const Found& found, uint8_t* record) {
  record[kFindAttrOffset] = found.attr;
  PutLE16(record + kFindTimeOffset, found.time);
  PutLE16(record + kFindDateOffset, found.date);
  PutLE32(record + kFindSizeOffset, found.size);
  std::memset(record + kFindNameOffset, 0, kFindNameSize);
  std::memcpy(record + kFindNameOffset, found.name.data(), found.name.size());
}

void SaveState(uint8_t* record, int slot, uint32_t generation, uint32_t next) {
  std::memset(record, 0, kFindAttrOffset);
  record[0] = kStateMark;
  record[1] = static_cast<uint8_t>(slot);
  PutLE32(record + 2, generation);
  PutLE32(record + 6, next);
}

// Splits a pattern into the directory it names and its last component.
void SplitPattern(std::string_view pattern, std::string_view* dir, std::string_view* last) {
  size_t cut = pattern.find_last_of("\\/");
  if (cut != std::string_view::npos) {
    *dir = pattern.substr(0, cut + 1);
    *last = pattern.substr(cut + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    *dir = pattern.substr(0, 2);
    *last = pattern.substr(2);
  } else {
    *dir = {};
    *last = pattern;
  }
}

std::vector<Found> ListMatches(const std::string& dirPath, std::string_view pattern) {
  std::vector<Found> results;
  DIR* d = ::opendir(dirPath.c_str());
  if (!d) return results;
  int dirFd = ::dirfd(d);
  while (dirent* entry = ::readdir(d)) {
    std::string_view name = entry->d_name;
    if (name.front() == '.') continue;  // hidden, and "." and ".."
    if (!IsValidDosName(name) || !MatchesDosPattern(name, pattern)) continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
      continue;
    }
    struct stat st;
    if (::fstatat(dirFd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    Found found;
    found.name.reserve(name.size());
    for (char c : name) found.name.push_back(AsciiUpper(c));
    found.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    PackDosTime(st.st_mtime, &found.time, &found.date);
    // Archive, as DOS reports a file written since the last backup, and
    // read-only when the owner may not write it.
    found.attr = static_cast<uint8_t>(0x20 | ((st.st_mode & S_IWUSR) ? 0 : 0x01));
    results.push_back(std::move(found));
  }
  ::closedir(d);
  std::stable_sort(results.begin(), results.end(),
                   [](const Found& a, const Found& b) { return a.name < b.name; });
  // Host names differing only in case are one DOS name, which opens one file.
  results.erase(std::unique(results.begin(), results.end(),
                            [](const Found& a, const Found& b) { return a.name == b.name; }),
                results.end());
  return results;
}

}  // namespace

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  std::string_view name8, ext3, patName, patExt;
  SplitAtDot(name, &name8, &ext3);
  SplitAtDot(pattern, &patName, &patExt);
  return PartMatches(name8, WidenPattern<kNamePart>(patName)) &&
         PartMatches(ext3, WidenPattern<kExtPart>(patExt));
}

bool IsValidDosName(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return IsValidPart(name, kNamePart);
  return IsValidPart(name.substr(0, dot), kNamePart) && IsValidPart(name.substr(dot + 1), kExtPart);
}

bool FindFirst(const char* pattern, uint8_t* record) {
  std::memset(record, 0, kFindAttrOffset);
  std::string_view dir, last;
  SplitPattern(pattern, &dir, &last);
  std::optional<ResolvedName> where = ResolveDosName(dir, false);
  if (!where || last.empty()) return false;
  std::vector<Found> results = ListMatches(where->hostPath, last);
  if (results.empty()) return false;

  FillRecord(results.front(), record);
  if (results.size() == 1) return true;
  int slot = searches.nextSlot;
  searches.nextSlot = (slot + 1) % kSlots;
  Search& search = searches.slots[slot];
  search.generation = searches.nextGeneration++;
  if (searches.nextGeneration == 0) searches.nextGeneration = 1;
  search.results = std::move(results);
  SaveState(record, slot, search.generation, 1);
  return true;
}

bool FindNext(uint8_t* record) {
  if (record[0] != kStateMark || record[1] >= kSlots) return false;
  int slot = record[1];
  uint32_t generation = GetLE32(record + 2);
  uint32_t next = GetLE32(record + 6);
  Search& search = searches.slots[slot];
  if (generation == 0 || search.generation != generation || next >= search.results.size()) {
    return false;
  }
  FillRecord(search.results[next], record);
  if (next + 1 == search.results.size()) {
    // The last match: the slot is free for the next search.
    search.generation = 0;
    search.results.clear();
    search.results.shrink_to_fit();
    std::memset(record, 0, kFindAttrOffset);
    return true;
  }
  PutLE32(record + 6, next + 1);
  return true;
}

}  // namespace platform
