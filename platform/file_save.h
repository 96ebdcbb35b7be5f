#pragma once
// Saving a file whole. FindSaveTarget walks the name's symbolic links to
// the path that really gets written, so that the links themselves survive a
// save, and refuses what is not a regular file or nothing at all: a
// directory is kOperation, a device, FIFO or socket kUnknownDevice.
//
// SaveWholeFile then prefers a replacement by rename: the bytes go to a
// hidden temporary file in the same directory, which takes over the old
// file's owner, group, extended attributes (ACLs among them) and mode, is
// synced, renamed over the old name, and the directory synced after it.
// When that would lose something (the owner cannot be given, the file has a
// second hard link, the rename is refused with EBUSY or EXDEV, or no new
// file can be made beside it) it rewrites the old file in place instead,
// reserving the new size first so that running out of space leaves the old
// contents untouched. A save in place writes the whole new contents to a
// side file beside the file first (".KVCONFIG.FIL.saving", synced), then
// overwrites the file with the ending signals held, then removes the side
// file; when every temporary name is taken an existing file is saved in
// place too, and a new one written where it belongs.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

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

// Whether a save of the target could begin, as far as that is known
// without writing: the file may be written, or, while there is none, its
// folder takes a new one.
FileError SaveAllowed(const SaveTarget& target);

// Makes bytes the whole contents of the target's file. Temporary files that
// earlier saves of the same file left behind (their process killed) are
// removed first.
FileError SaveWholeFile(const SaveTarget& target, std::string_view bytes);

// Finishes a save in place that a kill cut short: a whole side file beside
// the end of path's link chain, written for the file that stands there, is
// written over it; a side file cut short itself (the overwrite never began)
// or one for another file is removed. Every reader calls it before it reads.
// Without locked it first takes the file's lock (platform/file_lock.h),
// and only when there is a side file at all.
void FinishInterruptedSave(const std::string& path, bool locked = false);

// What FinishInterruptedSave would write over the file at the end of
// path's link chain, found without writing or removing anything: the bytes
// of a whole side file written for that file; nothing when it would write
// nothing.
std::optional<std::string> PendingSaveBytes(const std::string& path);

// Removes the temporary file of a save in progress, if any, so that a save
// cut short by an ending signal leaves nothing behind. Safe in a signal
// handler.
void RemovePendingTemporaryFile();

}  // namespace platform
