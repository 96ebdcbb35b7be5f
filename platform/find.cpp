// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/drives.h"

namespace platform {
namespace {

constexpr size_t kNamePart = 8;
constexpr size_t kExtPart = 3;

// Characters that a DOS file name cannot hold: controls, blank, DEL and
// the DOS separators and wildcards. A table, since every name of a folder
// is looked at.
constexpr std::array<bool, 256> kForbiddenNameChar = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c <= ' '; ++c) table[c] = true;
  table[127] = true;
  for (unsigned char c : std::string_view("\"*+,./:;<=>?[\\]|")) table[c] = true;
  return table;
}();

bool IsForbiddenNameChar(unsigned char c) {
  return kForbiddenNameChar[c];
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

// A pattern component widened once per search into its two fixed fields.
struct CompiledPattern {
  std::array<char, kNamePart> name;
  std::array<char, kExtPart> ext;
};

CompiledPattern Compile(std::string_view pattern) {
  std::string_view name, ext;
  SplitAtDot(pattern, &name, &ext);
  return {WidenPattern<kNamePart>(name), WidenPattern<kExtPart>(ext)};
}

// A host name whose parts fit the pattern's fields; at most 8 + 1 + 3
// characters then. The pattern goes first: most names of a large folder
// fail it at their extension.
bool FitsPattern(std::string_view name, const CompiledPattern& pattern) {
  size_t dot = name.find('.');
  std::string_view name8 = name.substr(0, dot);
  std::string_view ext3 = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  return PartMatches(ext3, pattern.ext) && PartMatches(name8, pattern.name);
}

// A name that fits a pattern and is a valid 8.3 name.
bool IsValidFittingName(std::string_view name) {
  size_t dot = name.find('.');
  return IsValidPart(name.substr(0, dot), kNamePart) &&
         (dot == std::string_view::npos || IsValidPart(name.substr(dot + 1), kExtPart));
}

constexpr size_t kMaxName = kNamePart + 1 + kExtPart;
constexpr size_t kTrimAfter = 4096;  // matches
// The first read of a folder keeps all its matches while they are few. Of
// more, it keeps only the first ones in order: more than any list of the
// program shows (100 printer drivers), so that a list costs one read of the
// folder and a few names of memory however large the folder is. A search
// read on past them reads the folder once more for all the rest.
constexpr size_t kKeepAll = 4096;
constexpr size_t kFirstWindow = 128;
constexpr size_t kAllMatches = SIZE_MAX;
// What one read of the directory takes from the kernel, as readdir does.
constexpr size_t kDirectoryChunk = 32 * 1024;

// A match as the directory read keeps it: the 12 bytes of its upper-case
// name, NUL-padded, as two numbers that order as the bytes do (its first
// byte the highest), so that ordering names takes two compares inline; and
// which of its characters are lower case on the host.
struct Listed {
  uint64_t head = 0;     // bytes 0 to 7
  uint32_t tail = 0;     // bytes 8 to 11
  uint16_t lowered = 0;  // bit i: character i is lower case on the host
};

template <typename Word>
Word LoadBigEndian(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (sizeof word == 8) {
      word = __builtin_bswap64(word);
    } else {
      word = __builtin_bswap32(word);
    }
  }
  return word;
}

// A host name of at most 12 characters as a match; nothing for a longer
// one, which no 8.3 name is.
std::optional<Listed> ListedOf(const char* name) {
  char upper[kMaxName] = {};
  Listed listed;
  size_t i = 0;
  for (; i < kMaxName && name[i] != 0; ++i) {
    upper[i] = AsciiUpper(name[i]);
    if (upper[i] != name[i]) listed.lowered = static_cast<uint16_t>(listed.lowered | 1u << i);
  }
  if (name[i] != 0) return std::nullopt;
  listed.head = LoadBigEndian<uint64_t>(upper);
  listed.tail = LoadBigEndian<uint32_t>(upper + 8);
  return listed;
}

bool SameUpper(const Listed& a, const Listed& b) {
  return a.head == b.head && a.tail == b.tail;
}

// Ascending upper-case names; host names that differ only in case come in
// byte order, so the first of them is the one that opening the name opens.
struct ListedOrder {
  bool operator()(const Listed& a, const Listed& b) const {
    if (a.head != b.head) return a.head < b.head;
    if (a.tail != b.tail) return a.tail < b.tail;
    uint16_t differ = a.lowered ^ b.lowered;
    return differ != 0 && (a.lowered & (differ & -differ)) == 0;
  }
};

// The host spelling of a match.
std::string HostName(const Listed& listed) {
  std::string name;
  for (int i = 0; i < static_cast<int>(kMaxName); ++i) {
    uint64_t word = i < 8 ? listed.head : listed.tail;
    int shift = i < 8 ? 8 * (7 - i) : 8 * (11 - i);
    char c = static_cast<char>(word >> shift);
    if (c == 0) break;
    if (listed.lowered & (1u << i)) c = static_cast<char>(c + 32);
    name.push_back(c);
  }
  return name;
}

// The sorted names of a search are kept front-coded: each name is one byte
// saying how much of the previous name's part before the dot it keeps, how
// many characters follow, and whether the extension is the previous one;
// then those characters, and a new extension as its length and characters.
// A folder of numbered files costs about two bytes a name.
class NameList {
 public:
  void Append(std::string_view host) {
    std::string_view name, ext;
    SplitAtDot(host, &name, &ext);
    size_t shared = 0;
    while (shared < name.size() && shared < lastName_.size() && name[shared] == lastName_[shared]) {
      ++shared;
    }
    bool newExt = ext != lastExt_;
    size_t tail = name.size() - shared;
    bytes_.push_back(
        static_cast<uint8_t>((shared * (kNamePart + 1) + tail) * 2 + (newExt ? 1 : 0)));
    bytes_.insert(bytes_.end(), name.begin() + static_cast<ptrdiff_t>(shared), name.end());
    if (newExt) {
      bytes_.push_back(static_cast<uint8_t>(ext.size()));
      bytes_.insert(bytes_.end(), ext.begin(), ext.end());
    }
    lastName_.assign(name);
    lastExt_.assign(ext);
    ++count_;
  }
  void Finish() {
    bytes_.shrink_to_fit();
    lastName_.clear();
    lastExt_.clear();
  }
  uint32_t size() const { return count_; }

  // Reads the names in order, from the first on.
  class Reader {
   public:
    // The next name (host spelling); the list must hold one more.
    std::string_view Next(const NameList& list) {
      uint8_t code = list.bytes_[at_++];
      bool newExt = code & 1;
      size_t shared = (code >> 1) / (kNamePart + 1);
      size_t tail = (code >> 1) % (kNamePart + 1);
      name_.resize(shared);
      name_.append(reinterpret_cast<const char*>(&list.bytes_[at_]), tail);
      at_ += tail;
      if (newExt) {
        size_t length = list.bytes_[at_++];
        ext_.assign(reinterpret_cast<const char*>(&list.bytes_[at_]), length);
        at_ += length;
        hasExt_ = length > 0;
      }
      text_ = name_;
      if (hasExt_) {
        text_ += '.';
        text_ += ext_;
      }
      ++index_;
      return text_;
    }
    uint32_t index() const { return index_; }  // names read so far

   private:
    size_t at_ = 0;
    uint32_t index_ = 0;
    std::string name_, ext_, text_;
    bool hasExt_ = false;
  };

 private:
  std::vector<uint8_t> bytes_;
  uint32_t count_ = 0;
  std::string lastName_, lastExt_;
};

// The folder a search read, open so that handing out a file costs one
// fstatat, without the path looked up again.
class FolderFd {
 public:
  FolderFd() = default;
  explicit FolderFd(int fd) : fd_(fd) {}
  FolderFd(FolderFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FolderFd& operator=(FolderFd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~FolderFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

// Unfinished searches are kept in a few slots; a record names its slot and
// the slot's generation, so a record whose slot was taken by a later search
// simply finds nothing more.
constexpr int kSlots = 16;
constexpr uint8_t kStateMark = 0x4B;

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

// The file is looked at only when it is handed out. One that has gone or
// changed into something else since the directory was read still has its
// name in the list: it is handed out as empty, from the first DOS day.
void FillRecord(const FolderFd& folder, std::string_view host, uint8_t* record, FindDetail detail) {
  char name[kMaxName + 1] = {};
  host.copy(name, kMaxName);
  struct stat st;
  uint32_t size = 0;
  uint16_t time = 0, date = (1 << 5) | 1;
  uint8_t attr = 0x20;
  if (detail == FindDetail::kWhole && ::fstatat(folder.get(), name, &st, 0) == 0 &&
      S_ISREG(st.st_mode)) {
    size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    PackDosTime(st.st_mtime, &time, &date);
    // Archive, as DOS reports a file written since the last backup, and
    // read-only when the owner may not write it.
    attr = static_cast<uint8_t>(0x20 | ((st.st_mode & S_IWUSR) ? 0 : 0x01));
  }
  record[kFindAttrOffset] = attr;
  PutLE16(record + kFindTimeOffset, time);
  PutLE16(record + kFindDateOffset, date);
  PutLE32(record + kFindSizeOffset, size);
  std::memset(record + kFindNameOffset, 0, kFindNameSize);
  for (size_t i = 0; i < host.size(); ++i) record[kFindNameOffset + i] = AsciiUpper(host[i]);
}

void SaveState(uint8_t* record, int slot, uint32_t generation, uint32_t next) {
  std::memset(record, 0, kFindAttrOffset);
  record[0] = kStateMark;
  record[1] = static_cast<uint8_t>(slot);
  PutLE32(record + 2, generation);
  PutLE32(record + 6, next);
}

// A find first that could not read its folder keeps the host's reason in
// the record, as DOS leaves its error code, so that a screen can tell "no
// such file" from a folder it cannot look into.
constexpr uint8_t kFailureMark = 0x45;

bool FoundNothing(uint8_t* record, int err) {
  // Not there, as DOS's file and path not found: a missing folder or a
  // file where a folder should be.
  if (err == ENOENT || err == ENOTDIR) return false;
  record[0] = kFailureMark;
  PutLE32(record + 1, static_cast<uint32_t>(err));
  return false;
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

// What one read of a folder keeps: its matches in order, from the first
// that comes after a given name on, at most a given number of them.
struct Window {
  NameList names;
  Listed last;             // its last name
  bool endsSearch = true;  // no match comes after its last name
  int readErrno = 0;       // the folder could not be read to its end
};

struct Search {
  uint32_t generation = 0;
  FolderFd folder;
  std::string folderPath;
  FindDetail detail = FindDetail::kWhole;
  CompiledPattern pattern;
  Window window;
  uint32_t windowStart = 0;  // the number of the window's first name in the search
  NameList::Reader reader;
};

// One read of the directory: names and entry types only; a file is stat'ed
// here only when the entry type does not say that it is a regular file.
// When the first ones are enough and the matches are many, only the first
// are kept, in a heap whose largest is at its front: most names of a large
// folder are dropped after one comparison with it.
Window ReadWindow(const FolderFd& folder, const CompiledPattern& pattern, const Listed* after,
                  bool firstEnough) {
  Window window;
  std::vector<Listed> found;
  size_t limit = kAllMatches;
  const int dirFd = folder.get();
  if (::lseek(dirFd, 0, SEEK_SET) != 0) {
    window.readErrno = errno;
    return window;
  }
  // No name is below the one of all NULs, where every match is wanted.
  const Listed bound = after ? *after : Listed{};
  const ListedOrder before;
  std::vector<char> entries(kDirectoryChunk);
  for (;;) {
    ssize_t got = ::getdents64(dirFd, entries.data(), entries.size());
    if (got < 0) window.readErrno = errno;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries.data() + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.') continue;  // hidden, and "." and ".."
      std::optional<Listed> listed = ListedOf(name);
      if (!listed || !FitsPattern(name, pattern)) continue;
      if (!(bound.head < listed->head ||
            (bound.head == listed->head && bound.tail < listed->tail))) {
        continue;
      }
      const bool full = found.size() == limit;
      if (full && !before(*listed, found.front())) {
        window.endsSearch = false;
        continue;
      }
      if (!IsValidFittingName(name)) continue;
      if (entry->d_type != DT_REG) {
        struct stat st;
        if ((entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) ||
            ::fstatat(dirFd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
          continue;
        }
      }
      if (full) {
        std::pop_heap(found.begin(), found.end(), before);
        found.back() = *listed;
        std::push_heap(found.begin(), found.end(), before);
        window.endsSearch = false;
      } else {
        found.push_back(*listed);
        if (firstEnough && found.size() > kKeepAll) {
          std::nth_element(found.begin(), found.begin() + (kFirstWindow - 1), found.end(), before);
          found.resize(kFirstWindow);
          std::make_heap(found.begin(), found.end(), before);
          limit = kFirstWindow;
          firstEnough = false;
          window.endsSearch = false;
        }
      }
    }
  }
  std::vector<char>().swap(entries);
  std::sort(found.begin(), found.end(), before);
  for (size_t i = 0; i < found.size(); ++i) {
    // Host names differing only in case are one DOS name, which opens one file.
    if (i > 0 && SameUpper(found[i], found[i - 1])) continue;
    window.names.Append(HostName(found[i]));
  }
  window.names.Finish();
  if (!found.empty()) window.last = found.back();
  // The unpacked names of a large folder were scratch memory: it goes back
  // to the system, so that what a search keeps grows with its packed names
  // only.
  if (found.size() > kTrimAfter) {
    std::vector<Listed>().swap(found);
    ::malloc_trim(0);
  }
  return window;
}

// Makes the search's window hold its name number index (from 0); false
// when the search has no such name.
bool BringIntoWindow(Search& search, uint32_t index) {
  if (index < search.windowStart) {
    search.window = ReadWindow(search.folder, search.pattern, nullptr, true);
    search.windowStart = 0;
    search.reader = {};
  }
  while (index >= search.windowStart + search.window.names.size()) {
    if (search.window.endsSearch) return false;
    const Listed after = search.window.last;
    search.windowStart += search.window.names.size();
    search.window = ReadWindow(search.folder, search.pattern, &after, false);
    search.reader = {};
  }
  return true;
}

}  // namespace

struct FindTable::Searches {
  std::array<Search, kSlots> slots;
  std::string lastFound;  // the host path of the match handed out last
  uint32_t nextGeneration = 1;
  int nextSlot = 0;
};

FindTable::FindTable() : searches_(std::make_unique<Searches>()) {}
FindTable::~FindTable() = default;
FindTable::FindTable(FindTable&&) noexcept = default;
FindTable& FindTable::operator=(FindTable&&) noexcept = default;

namespace {

void NoteFound(FindTable::Searches& searches, const std::string& folder, std::string_view host) {
  searches.lastFound.assign(folder);
  if (searches.lastFound.empty() || searches.lastFound.back() != '/') searches.lastFound += '/';
  searches.lastFound.append(host);
}

// A record whose search is still in its slot: that slot.
Search* SearchOf(FindTable::Searches& searches, const uint8_t* record) {
  if (record[0] != kStateMark || record[1] >= kSlots) return nullptr;
  Search& search = searches.slots[record[1]];
  uint32_t generation = GetLE32(record + 2);
  if (generation == 0 || search.generation != generation) return nullptr;
  return &search;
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

bool FindFirst(FindTable& table, DriveTable& drives, const char* pattern, uint8_t* record,
               FindDetail detail) {
  std::memset(record, 0, kFindAttrOffset);
  std::string_view dir, last;
  SplitPattern(pattern, &dir, &last);
  if (last.empty()) return false;
  std::optional<ResolvedName> where = ResolveDosName(drives, dir, false);
  if (!where) return FoundNothing(record, errno);
  FolderFd folder(::open(where->hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return FoundNothing(record, errno);
  CompiledPattern compiled = Compile(last);
  Window window = ReadWindow(folder, compiled, nullptr, true);
  if (window.readErrno != 0) return FoundNothing(record, window.readErrno);
  if (window.names.size() == 0) return false;

  FindTable::Searches& searches = table.searches();
  if (window.names.size() == 1 && window.endsSearch) {
    NameList::Reader reader;
    std::string_view host = reader.Next(window.names);
    FillRecord(folder, host, record, detail);
    NoteFound(searches, where->hostPath, host);
    return true;
  }
  int slot = searches.nextSlot;
  searches.nextSlot = (slot + 1) % kSlots;
  Search& search = searches.slots[slot];
  search = Search{};
  search.generation = searches.nextGeneration++;
  if (searches.nextGeneration == 0) searches.nextGeneration = 1;
  search.folder = std::move(folder);
  search.folderPath = where->hostPath;
  search.detail = detail;
  search.pattern = compiled;
  search.window = std::move(window);
  std::string_view host = search.reader.Next(search.window.names);
  FillRecord(search.folder, host, record, detail);
  NoteFound(searches, search.folderPath, host);
  SaveState(record, slot, search.generation, 1);
  return true;
}

bool FindNext(FindTable& table, uint8_t* record) {
  Search* search = SearchOf(table.searches(), record);
  if (!search) return false;
  uint32_t next = GetLE32(record + 6);
  if (!BringIntoWindow(*search, next)) {
    *search = Search{};
    std::memset(record, 0, kFindAttrOffset);
    return false;
  }
  const NameList& names = search->window.names;
  uint32_t inWindow = next - search->windowStart;
  // A record that is behind its search (a copy kept from earlier) reads the
  // names again from the start of the window.
  if (search->reader.index() > inWindow) search->reader = {};
  std::string_view host;
  do {
    host = search->reader.Next(names);
  } while (search->reader.index() <= inWindow);
  FillRecord(search->folder, host, record, search->detail);
  NoteFound(table.searches(), search->folderPath, host);
  if (search->window.endsSearch && inWindow + 1 == names.size()) {
    // The last match: the slot is free for the next search.
    *search = Search{};
    std::memset(record, 0, kFindAttrOffset);
    return true;
  }
  PutLE32(record + 6, next + 1);
  return true;
}

const std::string& LastFoundHostPath(FindTable& table) {
  return table.searches().lastFound;
}

int FindFailure(const uint8_t* record) {
  return record[0] == kFailureMark ? static_cast<int>(GetLE32(record + 1)) : 0;
}

void FindClose(FindTable& table, uint8_t* record) {
  if (Search* search = SearchOf(table.searches(), record)) *search = Search{};
  std::memset(record, 0, kFindAttrOffset);
}

}  // namespace platform
