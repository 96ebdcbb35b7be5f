// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#include "platform/save_target.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform {
namespace {

// As many links as the kernel itself follows before ELOOP.
constexpr int kMaxLinkHops = 40;

}  // namespace

std::string FolderOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

FileError FindSaveTarget(const std::string& hostPath, SaveTarget* target) {
  *target = SaveTarget{};
  std::string path = hostPath;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return ClassifyErrno(errno);
      target->path = path;  // the chain ends nowhere: the file is made here
      return FileError::kNone;
    }
    if (S_ISLNK(st.st_mode)) {
      char link[PATH_MAX];
      ssize_t n = ::readlink(path.c_str(), link, sizeof link);
      if (n < 0) return ClassifyErrno(errno);
      if (static_cast<size_t>(n) >= sizeof link) return FileError::kFileName;
      std::string next(link, static_cast<size_t>(n));
      if (next.empty()) return FileError::kFileName;
      // A relative link is relative to the directory that holds it.
      path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
      continue;
    }
    if (S_ISDIR(st.st_mode)) return FileError::kOperation;
    if (!S_ISREG(st.st_mode)) return FileError::kUnknownDevice;
    target->path = path;
    target->exists = true;
    target->old = st;
    return FileError::kNone;
  }
  return ClassifyErrno(ELOOP);
}

}  // namespace platform
