// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#pragma once
// The side file of a save in place (".KVCONFIG.FIL.saving" beside the file):
// what the file held before the overwrite, what it is to hold, and the file
// both are for, under a checksum, synced before the file itself is touched.
//
// A side file lies in a folder that others may write too, so it is used
// only when whoever made it could have written the file itself (Distrust
// below), and replayed only over an overwrite that was cut short: a file
// that holds, byte for byte, either what it held before or what it was to
// hold (Compare). A file already equal to the new contents, equal to the
// old ones, or changed in any other way since is never written from it, so
// that no side file undoes a save made after it.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The largest contents a save in place keeps a side file of; the file the
// programs save is far smaller.
inline constexpr size_t kLargestSideSave = 256 * 1024;

// The side file's host path for the file at path.
std::string SideFileName(const std::string& path);

// The side file's bytes for a save of file from before to after.
std::string SideFileContents(const struct stat& file, std::string_view before,
                             std::string_view after);

// The largest side file a save writes: its header and both contents.
uint64_t LargestSideFile();

struct SideFileRecord {
  uint64_t device = 0;
  uint64_t inode = 0;
  std::string before, after;
};

// A whole side file's record; nothing for one cut short or not one at all.
std::optional<SideFileRecord> ParseSideFile(std::string_view bytes);

// Why the side file (its lstat or fstat) beside file may not be used, in a
// few words; empty when whoever made it could have written file:
// a regular file with one link, writable by group or others only where file
// is too, owned by the superuser, by file's owner, by this user when this
// user may write file, or by anyone when anyone may, on file's file system,
// no larger than a save makes it.
std::string Distrust(const struct stat& side, const struct stat& file, bool weMayWrite);

enum class Replay {
  kBefore,   // the file is as it was before: the overwrite never began
  kAfter,    // the overwrite ended
  kTorn,     // cut short: each byte either side's, the new contents are due
  kChanged,  // written since, or for another file: the side file is stale
};
Replay Compare(std::string_view now, const struct stat& file, const SideFileRecord& side);

// What a program found beside the file it opened, for it to say.
struct SideFileReport {
  enum class Kind { kNone, kFinished, kRemoved, kLeftAlone };
  Kind kind = Kind::kNone;
  std::string path;     // the side file
  std::string reason;   // kLeftAlone: why, in a few words
  bool blocks = false;  // a trusted side file that still stands: no save may go on
  int error = 0;        // then the host's reason
};

// "<path> left alone: <reason>", for a report of kind kLeftAlone.
std::string LeftAloneText(const SideFileReport& report);

}  // namespace platform
