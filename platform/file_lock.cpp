// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/fd_io.h"
#include "platform/save_target.h"

namespace platform {
namespace {

// Holds an exclusive flock on the file a name leads to, or on its folder while the file does not
// exist. Acquire resolves the name, locks, then resolves it again; if the name now leads
// elsewhere, it drops that lock and starts over. Trying without blocking, with a pause of kPoll
// between tries, lets a deadline or keepWaiting end the wait.
constexpr auto kPoll = std::chrono::milliseconds(5);

// What the lock goes on: the file, or the folder while there is none.
int OpenLockable(const SaveTarget& target) {
  if (target.exists) return OpenNoWait(target.path);
  return OpenRetrying(FolderOf(target.path), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_DIRECTORY);
}

// The name still leads where it did when the lock was asked for.
bool SameTarget(const SaveTarget& locked, const SaveTarget& now) {
  if (locked.path != now.path || locked.exists != now.exists) return false;
  // A file replaced under the same path has another inode, and a lock on the old one would not
  // hold off those who open the new one.
  return !now.exists ||
         (locked.old.st_dev == now.old.st_dev && locked.old.st_ino == now.old.st_ino);
}

}  // namespace

FileError FileLock::Acquire(const std::string& hostPath, int waitMilliseconds,
                            const std::function<bool()>& keepWaiting, FinishUnderLock finish) {
  Release();
  side_ = {};
  // Set once outside the loop, so starting over does not extend the wait.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    SaveTarget target;
    FileError error = FindSaveTarget(hostPath, &target);
    if (error != FileError::kNone) return error;
    int fd = OpenLockable(target);
    if (fd < 0) return ClassifyErrno(errno);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      if (err == EINTR) continue;
      // With a wait of 0 the lock is still tried once before kFileInUse.
      if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline ||
          (keepWaiting && !keepWaiting())) {
        ::close(fd);
        return err == EWOULDBLOCK ? FileError::kFileInUse : ClassifyErrno(err);
      }
      std::this_thread::sleep_for(kPoll);
    }
    SaveTarget now;
    error = FindSaveTarget(hostPath, &now);
    if (error == FileError::kNone && SameTarget(target, now)) {
      // Stored before finish runs, so that Release can close it if side_ blocks.
      fd_ = fd;
      if (finish != nullptr && now.exists) side_ = finish(now.path);
      if (side_.blocks) {
        Release();
        return ClassifyErrno(side_.error);
      }
      return FileError::kNone;
    }
    ::close(fd);
    if (error != FileError::kNone) return error;
  }
}

void FileLock::Release() {
  // Closing gives up the lock; the -1 makes a repeated Release do nothing.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
