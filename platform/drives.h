// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// DOS drives, the current drive and directory, and the resolution of DOS
// file names to host paths without regard to case.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"

namespace platform {

// Which host directory each drive letter stands for, from DOS_DRIVE_A to
// DOS_DRIVE_Z (C: is "/" unless set), read from the environment when first
// needed. One in the program's Platform.
class DriveTable {
 public:
  // The host directory of drive 0..25, or nothing when it is not mapped.
  const std::optional<std::string>& Root(int drive);
  // Drops what was read, so that the next use reads the environment again
  // (tests change it).
  void Reset() { loaded_ = false; }

  // The names of each folder that a case-blind look-up read, while a
  // KeepFolderPasses stands; nothing otherwise.
  using FolderNames = std::map<std::string, std::vector<std::string>>;
  FolderNames* KeptPasses() const { return kept_; }

 private:
  friend class KeepFolderPasses;
  bool loaded_ = false;
  std::array<std::optional<std::string>, 26> roots_;
  FolderNames* kept_ = nullptr;
};

// For one command or one save, which look up the same names several times:
// while it stands, a look-up that must search a folder case-blind (the name
// not there under its own spelling) reads that folder once, and every later
// such look-up in it takes the names from that one pass. A name found under
// its own spelling never reads the folder at all. Nested, the outer one
// holds.
class KeepFolderPasses {
 public:
  explicit KeepFolderPasses(DriveTable& drives) : drives_(drives) {
    if (drives.kept_ == nullptr) drives.kept_ = &names_;
  }
  ~KeepFolderPasses() {
    if (drives_.kept_ == &names_) drives_.kept_ = nullptr;
  }
  KeepFolderPasses(const KeepFolderPasses&) = delete;
  KeepFolderPasses& operator=(const KeepFolderPasses&) = delete;

 private:
  DriveTable& drives_;
  DriveTable::FolderNames names_;
};

// The drive (0 for A:, 1 for B:, ...) with the deepest mapped directory that
// holds the working directory; 2 (C:) when none does.
int GetCurrentDrive(DriveTable& drives);

// Host directory of drive 0..25, or nothing when the drive is not mapped.
std::optional<std::string> DriveRoot(DriveTable& drives, int drive);

struct ResolvedName {
  std::string hostPath;  // the host file (or, for a new file, where it goes)
  bool exists = false;   // the last component matched a host entry
};

// Resolves a DOS name (drive, "\" or "/" separators, "." and "..", trailing
// dot = no extension) to a host path, each component matched without regard
// to ASCII case (exact match first, else the first in byte order). With
// forCreate, a last component that does not exist yet keeps its spelling.
// On failure returns nothing and sets *error (Device name, File not found,
// File name ...), and errno to the host's reason (ELOOP for a loop of
// symbolic links, EMFILE, ... ; ENOENT when the name matched nothing).
std::optional<ResolvedName> ResolveDosName(DriveTable& drives, std::string_view dosName,
                                           bool forCreate, FileError* error = nullptr);

}  // namespace platform
