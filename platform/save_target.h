// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#pragma once
// Where a save of a name lands: FindSaveTarget walks the name's symbolic
// links to the path that really gets written, so that the links themselves
// survive a save, and refuses what is not a regular file or nothing at all:
// a directory is kOperation, a device, FIFO or socket kUnknownDevice. The
// save (file_save.h) writes there, and the lock (file_lock.h) goes there.
#include <sys/stat.h>

#include <string>

#include "platform/dos_error.h"

namespace platform {

struct SaveTarget {
  std::string path;     // the end of the name's link chain
  bool exists = false;  // a regular file stands there
  struct stat old {};   // that file, when it exists
};

// The folder that holds what hostPath names: "." for a bare name.
std::string FolderOf(const std::string& hostPath);

// Follows hostPath's link chain to where a save must land.
FileError FindSaveTarget(const std::string& hostPath, SaveTarget* target);

}  // namespace platform
