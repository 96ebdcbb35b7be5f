// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#include "platform/side_file.h"

#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

// "KVSAVE2\n", device, inode, old length, new length, old bytes, new bytes,
// then the FNV-1a checksum of everything before it.
constexpr std::string_view kMagic = "KVSAVE2\n";
constexpr size_t kNumbers = 4;
// Both contents start at offset 40: 8 bytes of magic and four numbers of 8 bytes.
constexpr size_t kHeader = kMagic.size() + kNumbers * 8;
constexpr size_t kCheck = 8;

// The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
// change the sum. The multiplication wraps modulo 2^64, as FNV-1a expects.
uint64_t Checksum(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// Low byte first whatever the host's byte order: 0x0102 is stored as 02 01 and six zeros.
void PutNumber(std::string* out, uint64_t n) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

// Reads from the high byte down to undo PutNumber. There is no bounds check, so the caller must
// know that at + 8 lies within text.
uint64_t NumberAt(std::string_view text, size_t at) {
  uint64_t n = 0;
  for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(text[at + i]);
  return n;
}

// Without a slash, npos + 1 wraps to 0 and the whole path is the name.
std::string BaseOf(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

// The side file shares the folder, so a bare "A" gives "./.A.saving" and "/A" gives "/.A.saving".
std::string SideFileName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  return folder + "/." + BaseOf(path) + ".saving";
}

std::string SideFileContents(const struct stat& file, std::string_view before,
                             std::string_view after) {
  std::string side(kMagic);
  PutNumber(&side, file.st_dev);
  PutNumber(&side, file.st_ino);
  PutNumber(&side, before.size());
  PutNumber(&side, after.size());
  side += before;
  side += after;
  // The sum is computed before PutNumber appends to side, so it covers exactly the bytes ahead of
  // it.
  PutNumber(&side, Checksum(side));
  return side;
}

uint64_t LargestSideFile() {
  return kHeader + 2 * kLargestSideSave + kCheck;
}

std::optional<SideFileRecord> ParseSideFile(std::string_view bytes) {
  // The length test comes first: it keeps the subtraction below from wrapping and each NumberAt
  // within bytes.
  if (bytes.size() < kHeader + kCheck || !bytes.starts_with(kMagic)) return {};
  const size_t body = bytes.size() - kCheck;
  if (NumberAt(bytes, body) != Checksum(bytes.substr(0, body))) return {};
  const uint64_t before = NumberAt(bytes, kMagic.size() + 16);
  const uint64_t after = NumberAt(bytes, kMagic.size() + 24);
  // Each length is bounded before the sum is formed, so huge values cannot wrap round to a
  // matching total. Equality with body also rules out surplus bytes and keeps both substr calls in
  // range.
  if (before > kLargestSideSave || after > kLargestSideSave || kHeader + before + after != body) {
    return {};
  }
  SideFileRecord record;
  record.device = NumberAt(bytes, kMagic.size());
  record.inode = NumberAt(bytes, kMagic.size() + 8);
  record.before = bytes.substr(kHeader, before);
  record.after = bytes.substr(kHeader + before, after);
  return record;
}

// The first failed test gives the reason. A symbolic link is seen only when side came from lstat,
// since fstat describes an opened file.
std::string Distrust(const struct stat& side, const struct stat& file, bool weMayWrite) {
  if (S_ISLNK(side.st_mode)) return "it is a symbolic link";
  if (S_ISDIR(side.st_mode)) return "it is a folder";
  if (!S_ISREG(side.st_mode)) return "it is not a regular file";
  if (side.st_nlink != 1) return "it has " + std::to_string(side.st_nlink) + " links";
  // Leaves the group and other write bits that side has and file lacks: 0664 beside 0644 leaves
  // 020 and is refused, beside 0664 it leaves 0 and passes.
  if ((side.st_mode & 022 & ~file.st_mode) != 0) {
    return "group or others may write it, who may not write the file";
  }
  const bool anyone = (file.st_mode & S_IWOTH) != 0;
  const bool owner = side.st_uid == 0 || side.st_uid == file.st_uid || anyone ||
                     (side.st_uid == ::geteuid() && weMayWrite);
  if (!owner) {
    return "its owner (user " + std::to_string(side.st_uid) + ") may not write the file";
  }
  if (side.st_dev != file.st_dev) return "it is on another file system";
  if (static_cast<uint64_t>(side.st_size) > LargestSideFile()) return "it is larger than any save";
  return {};
}

Replay Compare(std::string_view now, const struct stat& file, const SideFileRecord& side) {
  if (side.device != static_cast<uint64_t>(file.st_dev) ||
      side.inode != static_cast<uint64_t>(file.st_ino)) {
    return Replay::kChanged;
  }
  // Tested before the old contents, so a save that changed nothing counts as ended.
  if (now == side.after) return Replay::kAfter;
  if (now == side.before) return Replay::kBefore;
  // The overwrite reserves the longer length, writes the new bytes beyond
  // the old end, then the new bytes from the start, then cuts to the new
  // length: a file cut short in between is that long, and each byte is the
  // old one, the new one, or (beyond the old end) still zero.
  const std::string& before = side.before;
  const std::string& after = side.after;
  if (now.size() != std::max(before.size(), after.size())) return Replay::kChanged;
  // With "abcd" before and "xy" after, "xbcd" is torn but "qbcd" is changed. With "ab" before and
  // "wxyz" after, "ab" and two zero bytes is torn, as the zeros count as old.
  for (size_t i = 0; i < now.size(); ++i) {
    const char c = now[i];
    const bool old = i < before.size() ? c == before[i] : c == '\0';
    const bool fresh = i < after.size() && c == after[i];
    if (!old && !fresh) return Replay::kChanged;
  }
  return Replay::kTorn;
}

std::string LeftAloneText(const SideFileReport& report) {
  return report.path + " left alone: " + report.reason;
}

}  // namespace platform
