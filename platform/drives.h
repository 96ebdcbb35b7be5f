#pragma once
// DOS drives, the current drive and directory, and the resolution of DOS
// file names to host paths without regard to case.
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace platform {

// The drive (0 for A:, 1 for B:, ...) with the deepest mapped directory that
// holds the working directory; 2 (C:) when none does.
int GetCurrentDrive();

// Host directory of drive 0..25, or nothing when the drive is not mapped.
std::optional<std::string> DriveRoot(int drive);

// Drops the cached drive map and current directory (tests change both).
void ResetDrives();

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
std::optional<ResolvedName> ResolveDosName(std::string_view dosName, bool forCreate,
                                           FileError* error = nullptr);

}  // namespace platform
