// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/ascii.h"

namespace platform {
namespace {

constexpr int kDriveCount = 26;
constexpr int kDriveC = 2;

// The host directory as the rest of the layer compares it: absolute, through
// its symbolic links, no trailing slash (except for "/" itself).
std::string CanonicalDirectory(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) return resolved;
  std::string result = path;
  if (result.empty() || result.front() != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) result = std::string(cwd) + "/" + result;
  }
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

std::vector<std::string> SplitHostPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) parts.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// A directory below a drive root: `parts` can never climb above `root`.
struct Location {
  int drive = kDriveC;
  std::string root;
  std::vector<std::string> parts;

  std::string Path() const {
    std::string path = root;
    for (const std::string& part : parts) {
      if (path.empty() || path.back() != '/') path += '/';
      path += part;
    }
    return path;
  }
};

// The deepest mapped drive that holds the process's current directory.
// When none does, the current directory acts as the root of drive C:, so
// that ".." never climbs above it. Nothing when the current directory
// cannot be named (removed, or deeper than a path can be), with the host
// error in *err: names that start there then fail, rather than start at "/".
std::optional<Location> CurrentLocation(DriveTable& drives, int* err) {
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) {
    *err = errno == ERANGE ? ENAMETOOLONG : errno;
    return std::nullopt;
  }
  const std::string current = cwd;
  Location here;
  size_t best = 0;
  bool found = false;
  for (int d = 0; d < kDriveCount; ++d) {
    const std::optional<std::string>& mapped = drives.Root(d);
    if (!mapped) continue;
    const std::string& root = *mapped;
    bool inside = root == "/" || current == root ||
                  (current.size() > root.size() && current.compare(0, root.size(), root) == 0 &&
                   current[root.size()] == '/');
    if (!inside || (found && root.size() <= best)) continue;
    found = true;
    best = root.size();
    here.drive = d;
    here.root = root;
  }
  if (!found) {
    here.root = current;
    return here;
  }
  here.parts = SplitHostPath(std::string_view(current).substr(here.root == "/" ? 0 : best));
  return here;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

struct Match {
  std::string hostName;
  bool found = false;
  bool isDirectory = false;
  int err = 0;  // a host error other than "not there"
};

enum class Kind { kMissing, kDirectory, kRegular, kOther };

Kind KindOf(const std::string& path, int* err = nullptr) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (err) *err = errno == ENOENT ? 0 : errno;
    return Kind::kMissing;
  }
  if (S_ISDIR(st.st_mode)) return Kind::kDirectory;
  return S_ISREG(st.st_mode) ? Kind::kRegular : Kind::kOther;
}

// One component in one directory: the exact spelling first, else the first
// entry in byte order that differs from it only in ASCII case. With
// wantFile, a regular file wins over other entries of the same name, so
// that the file opened is the one a file search lists (a regular mice.pns
// beside a FIFO MICE.PNS).
// The names of dir that differ from name only in ASCII case: from one
// pass over the folder, or from the pass kept earlier. False with errno
// when the folder cannot be read (a missing one has no names).
bool SameButCase(const std::string& dir, const std::string& name, DriveTable::FolderNames* kept,
                 std::vector<std::string>* candidates) {
  const std::vector<std::string>* all = nullptr;
  std::vector<std::string> read;
  if (kept != nullptr) {
    auto it = kept->find(dir);
    if (it != kept->end()) all = &it->second;
  }
  if (all == nullptr) {
    if (DIR* d = ::opendir(dir.c_str())) {
      while (dirent* entry = ::readdir(d)) {
        std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        // Without a scope to keep them in, only the names this look-up wants.
        if (kept != nullptr || AsciiSameIgnoringCase(candidate, name)) read.emplace_back(candidate);
      }
      ::closedir(d);
    } else if (errno != ENOENT) {
      return false;
    }
    if (kept == nullptr) {
      *candidates = std::move(read);
      return true;
    }
    std::vector<std::string>& keep = (*kept)[dir];
    keep = std::move(read);
    all = &keep;
  }
  for (const std::string& candidate : *all) {
    if (AsciiSameIgnoringCase(candidate, name)) candidates->push_back(candidate);
  }
  return true;
}

Match MatchComponent(const std::string& dir, const std::string& name, bool wantFile,
                     DriveTable::FolderNames* kept) {
  Match match;
  const std::string base = dir.back() == '/' ? dir : dir + "/";
  int err = 0;
  const Kind exact = KindOf(base + name, &err);
  if (exact == Kind::kRegular || (exact != Kind::kMissing && !wantFile)) {
    match.hostName = name;
    match.found = true;
    match.isDirectory = exact == Kind::kDirectory;
    return match;
  }
  if (err != 0) {
    match.err = err;
    return match;
  }
  std::vector<std::string> candidates;
  if (!SameButCase(dir, name, kept, &candidates)) {
    match.err = errno;
    return match;
  }
  std::sort(candidates.begin(), candidates.end());
  std::optional<std::pair<std::string, Kind>> first;
  if (exact != Kind::kMissing) first.emplace(name, exact);
  for (const std::string& candidate : candidates) {
    Kind kind = KindOf(base + candidate);
    if (wantFile && kind == Kind::kRegular) {
      first.emplace(candidate, kind);
      break;
    }
    if (!first) first.emplace(candidate, kind);
    if (!wantFile) break;
  }
  if (first) {
    match.hostName = first->first;
    match.found = true;
    match.isDirectory = first->second == Kind::kDirectory;
  }
  return match;
}

// errno is left as the host's own reason, for messages that name it.
std::optional<ResolvedName> Failure(FileError* error, FileError why, int hostError = 0) {
  if (error) *error = why;
  errno = hostError != 0 ? hostError : ENOENT;
  return std::nullopt;
}

}  // namespace

const std::optional<std::string>& DriveTable::Root(int drive) {
  if (!loaded_) {
    for (int d = 0; d < kDriveCount; ++d) {
      char name[] = "DOS_DRIVE_?";
      name[sizeof name - 2] = static_cast<char>('A' + d);
      const char* value = std::getenv(name);
      if (value && *value) {
        roots_[d] = CanonicalDirectory(value);
      } else if (d == kDriveC && !value) {
        roots_[d].emplace(1, '/');  // a literal trips a false -Wrestrict of GCC 12
      } else {
        roots_[d].reset();
      }
    }
    loaded_ = true;
  }
  return roots_[drive];
}

int GetCurrentDrive(DriveTable& drives) {
  int err = 0;
  std::optional<Location> here = CurrentLocation(drives, &err);
  return here ? here->drive : kDriveC;
}

std::optional<std::string> DriveRoot(DriveTable& drives, int drive) {
  if (drive < 0 || drive >= kDriveCount) return std::nullopt;
  return drives.Root(drive);
}

std::optional<ResolvedName> ResolveDosName(DriveTable& drives, std::string_view dosName,
                                           bool forCreate, FileError* error) {
  if (error) *error = FileError::kNone;
  if (dosName.find('\0') != std::string_view::npos) return Failure(error, FileError::kFileName);

  int drive = -1;
  std::string_view rest = dosName;
  if (rest.size() >= 2 && rest[1] == ':' && AsciiUpper(rest[0]) >= 'A' &&
      AsciiUpper(rest[0]) <= 'Z') {
    drive = AsciiUpper(rest[0]) - 'A';
    rest.remove_prefix(2);
  }
  const bool fromRoot = !rest.empty() && IsSeparator(rest.front());
  Location where;
  if (drive >= 0 && fromRoot) {
    // A drive and its root: the current directory is not needed.
    std::optional<std::string> root = DriveRoot(drives, drive);
    if (!root) return Failure(error, FileError::kDeviceName);
    where = Location{drive, *root, {}};
  } else {
    int err = 0;
    std::optional<Location> here = CurrentLocation(drives, &err);
    if (!here) return Failure(error, ClassifyErrno(err, false));
    where = *here;
    if (drive >= 0 && drive != where.drive) {
      // Another drive's current directory is its root.
      std::optional<std::string> root = DriveRoot(drives, drive);
      if (!root) return Failure(error, FileError::kDeviceName);
      where = Location{drive, *root, {}};
    }
    if (fromRoot) {
      std::optional<std::string> root = DriveRoot(drives, where.drive);
      if (!root) return Failure(error, FileError::kDeviceName);
      where.root = *root;
      where.parts.clear();
    }
  }

  // Empty components (doubled or trailing separators) and "." name nothing.
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i <= rest.size()) {
    size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    std::string_view token = rest.substr(i, j - i);
    if (!token.empty() && token != ".") tokens.push_back(token);
    i = j + 1;
  }
  bool mustBeDirectory = !rest.empty() && IsSeparator(rest.back());

  ResolvedName result;
  result.exists = true;
  for (size_t t = 0; t < tokens.size(); ++t) {
    bool last = t + 1 == tokens.size();
    std::string_view token = tokens[t];
    if (token == "..") {
      if (!where.parts.empty()) where.parts.pop_back();
      continue;
    }
    // Dots at the end of a component only say it has no extension, so
    // "SCNINFO." opens the host file SCNINFO.
    while (!token.empty() && token.back() == '.') token.remove_suffix(1);
    if (token.empty()) return Failure(error, FileError::kFileName);
    std::string name(token);
    Match match = MatchComponent(where.Path(), name, last && !mustBeDirectory, drives.KeptPasses());
    if (match.err != 0) return Failure(error, ClassifyErrno(match.err, last), match.err);
    if (!match.found) {
      if (!last) return Failure(error, FileError::kFileName);
      if (!forCreate || mustBeDirectory) return Failure(error, FileError::kFileNotFound);
      where.parts.push_back(name);
      result.exists = false;
      break;
    }
    if ((!last || mustBeDirectory) && !match.isDirectory) {
      return Failure(error, FileError::kFileName);
    }
    where.parts.push_back(match.hostName);
  }
  result.hostPath = where.Path();
  return result;
}

}  // namespace platform
