#pragma once
// Saving a file whole: what a name finally points at, and how its new
// contents get there without harming anything else.
//
// A symbolic link is followed to the end of its chain and the link stays a
// link; a chain that ends nowhere creates the file at its end. Only a
// regular file is ever replaced: a directory is an Operation error, a
// device, FIFO or socket an Unknown device error, and either stays as it
// was. A regular file is replaced atomically (a temporary file beside it,
// fsync, rename, fsync of the directory) keeping its owner, group, mode,
// ACL and extended attributes. Where the replacement cannot keep them (no
// right to chown, more than one hard link, a rename refused with EBUSY or
// EXDEV, a directory that takes no new file) the file is written in place,
// after its new length has been reserved, so that a full device leaves the
// old contents whole.
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace platform {

struct SaveTarget {
  std::string path;     // the end of the name's link chain
  bool exists = false;  // a regular file stands there
  struct stat old {};   // that file, when it exists
};

// Follows hostPath's link chain to where a save must land.
FileError FindSaveTarget(const std::string& hostPath, SaveTarget* target);

// Makes bytes the whole contents of the target's file. Temporary files that
// earlier saves of the same file left behind (their process killed) are
// removed first.
FileError SaveWholeFile(const SaveTarget& target, std::string_view bytes);

// Removes the temporary file of a save in progress, if any, so that a save
// cut short by an ending signal leaves nothing behind. Safe in a signal
// handler.
void RemovePendingTemporaryFile();

}  // namespace platform
