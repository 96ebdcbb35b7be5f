// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Saving a file whole, at the end of its name's link chain
// (platform/save_target.h). SaveWholeFile prefers a replacement by rename: the bytes go to a
// hidden temporary file in the same directory, which takes over the old
// file's owner, group, extended attributes (ACLs among them) and mode, is
// synced, renamed over the old name, and the directory synced after it.
// When that would lose something (the owner cannot be given, the file has a
// second hard link, the rename is refused with EBUSY or EXDEV, or no new
// file can be made beside it) it rewrites the old file in place instead,
// reserving the new size first so that running out of space leaves the old
// contents untouched. A save in place writes the whole new contents to a
// side file beside the file first (".KVCONFIG.FIL.saving", synced,
// platform/side_file.h), then overwrites the file with the ending signals
// held, then removes the side file; when every temporary name is taken an
// existing file is saved in place too, and a new one written where it
// belongs. No save reads the folder.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/drives.h"
#include "platform/file_lock.h"
#include "platform/save_target.h"
#include "platform/side_file.h"

namespace platform {

// Whether a save of the target could begin, as far as that is known
// without writing: the file may be written, or, while there is none, its
// folder takes a new one.
FileError SaveAllowed(const SaveTarget& target);

// Makes bytes the whole contents of the target's file. A temporary file
// that an earlier save of this user left (its process killed) is removed
// by its name first.
FileError SaveWholeFile(const SaveTarget& target, std::string_view bytes);

// Finishes a save in place that a kill cut short, for the one file the
// programs save, when the program opens it: from a trusted side file beside
// the end of path's link chain, and only over a file torn by that save
// (platform/side_file.h); a trusted side file that is stale or cut short
// itself is removed. It takes the file's lock for that, waiting for it only
// when an overwrite is due; a side file that may not be trusted is never
// used, never waited for, and reported. No other file is ever finished.
SideFileReport FinishInterruptedSave(const std::string& path);

// The same under the file's lock, which the caller holds (FileLock).
SideFileReport FinishInterruptedSaveLocked(const std::string& path);

// FinishInterruptedSave for the file a DOS name stands for, when it stands;
// without write, only a side file that is left alone is reported, and
// nothing is written, removed or locked.
SideFileReport FinishInterruptedSave(DriveTable& drives, std::string_view dosName,
                                     bool write = true);

// Locks the file a DOS name stands for for an update (or, while there is
// none, the folder it will be made in), asking keepWaiting between looks as
// FileLock::Acquire does. Unless finish is false, for a holder that must
// write nothing at all, a save in place that a killed program left
// unfinished is finished first (FinishInterruptedSaveLocked), so that the
// holder always reads a whole file.
FileError LockForUpdate(DriveTable& drives, std::string_view dosName, FileLock& lock,
                        const std::function<bool()>& keepWaiting = {}, bool finish = true);

// The report of a side file beside path's file that FinishInterruptedSave
// would leave alone as untrusted, found without writing or locking; kNone
// for any other.
SideFileReport SideFileLeftAlone(const std::string& path);

// What FinishInterruptedSave would write over the file at the end of
// path's link chain, found without writing or removing anything: the new
// contents of a trusted side file over a file its overwrite left torn;
// nothing when it would write nothing.
std::optional<std::string> PendingSaveBytes(const std::string& path);

// Removes the temporary file of a save in progress, if any, so that a save
// cut short by an ending signal leaves nothing behind. Safe in a signal
// handler.
void RemovePendingTemporaryFile();

}  // namespace platform
