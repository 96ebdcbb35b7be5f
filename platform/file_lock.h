// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The lock that every read-modify-write of a saved file holds from its read
// to its write, so that two programs never save over each other's changes.
//
// It is a flock on the file at the end of the name's link chain, or, while
// no file stands there yet, on the folder that will hold it. A flock belongs
// to the open file description: the reads and writes of the same file in
// between, which open and close it again, never drop it (a POSIX record
// lock would go with the first close), and every hard link and every path
// to the file meets the same lock. A rename save replaces the file the lock
// was on, so a waiter that gets the lock checks that the name still leads to
// the file it locked, and locks again when it does not.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos_error.h"
#include "platform/side_file.h"

namespace platform {

// What the holder does first with a file that stands, once the lock is
// held: finishing a save in place that a killed program left unfinished
// (FinishInterruptedSaveLocked of file_save.h), which the lock knows only
// by this.
using FinishUnderLock = SideFileReport (*)(const std::string& path);

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // A moved lock stays held, by its new owner alone: the old one closes
  // nothing.
  FileLock(FileLock&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), side_(std::move(other.side_)) {}
  FileLock& operator=(FileLock&& other) noexcept {
    if (this != &other) {
      Release();
      fd_ = std::exchange(other.fd_, -1);
      side_ = std::move(other.side_);
    }
    return *this;
  }

  // Locks hostPath for an update, waiting up to waitMilliseconds for
  // another program to let go; kFileInUse once that has passed. With
  // finish, that is run on the locked file first, so the holder always
  // reads a whole file. A trusted side file that it cannot finish or remove
  // would let a later read undo what the holder saves: the lock is then let
  // go, the error says why and SideFile() names it.
  // While another program holds the lock, between two looks at it,
  // keepWaiting is asked whether to go on (a screen shows the wait and reads
  // keys there); false ends the wait as the time limit does.
  FileError Acquire(const std::string& hostPath, int waitMilliseconds = kDefaultWait,
                    const std::function<bool()>& keepWaiting = {},
                    FinishUnderLock finish = nullptr);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // What the last Acquire found beside the file.
  const SideFileReport& SideFile() const { return side_; }

  static constexpr int kDefaultWait = 10'000;

 private:
  int fd_ = -1;
  SideFileReport side_;
};

}  // namespace platform
