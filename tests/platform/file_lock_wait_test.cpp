// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
//
// The lock's wait with a caller that is asked between two looks at a lock
// another program holds: never asked while the lock is free, able to end
// the wait early, and the lock taken as soon as the other program lets go.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/file_lock.h"
#include "tests/platform/scratch_dir.h"

namespace {

using platform::FileError;

class FileLockWaitTest : public ScratchDirTest {};

TEST_F(FileLockWaitTest, TheCallerIsAskedOnlyWhileAnotherProgramHoldsTheLock) {
  struct Case {
    const char* what;
    bool held;
    int stopAt;     // the call that answers false (0: never)
    int releaseAt;  // the call at which the other program lets go (0: never)
    int waitMs;
    FileError result;
  };
  const Case cases[] = {
      {"free: no call", false, 0, 0, 10'000, FileError::kNone},
      {"stopped by the caller", true, 3, 0, 10'000, FileError::kFileInUse},
      {"the time limit", true, 0, 0, 50, FileError::kFileInUse},
      {"let go during the wait", true, 0, 2, 10'000, FileError::kNone},
  };
  Put("KVCONFIG.FIL", "earlier\r\n");
  const std::string path = (dir / "KVCONFIG.FIL").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    if (c.held) {
      ASSERT_EQ(::flock(other, LOCK_EX), 0);
    }
    int calls = 0;
    platform::FileLock lock;
    FileError result = lock.Acquire(path, c.waitMs, [&] {
      ++calls;
      if (calls == c.releaseAt) ::flock(other, LOCK_UN);
      return calls != c.stopAt;
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(lock.Held(), c.result == FileError::kNone);
    // Asked at every look while held; exactly up to the one that stops it.
    if (!c.held) {
      EXPECT_EQ(calls, 0);
    } else if (c.stopAt) {
      EXPECT_EQ(calls, c.stopAt);
    } else {
      EXPECT_GE(calls, c.releaseAt ? c.releaseAt : 1);
    }
    lock.Release();
    ::close(other);
  }
}

// A lock handed on by a move stays held until its last owner lets go.
TEST_F(FileLockWaitTest, AMovedLockStaysHeld) {
  Put("KVCONFIG.FIL", "earlier\r\n");
  const std::string path = (dir / "KVCONFIG.FIL").string();
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  const auto heldElsewhere = [&] {
    if (::flock(other, LOCK_EX | LOCK_NB) != 0) return true;
    ::flock(other, LOCK_UN);
    return false;
  };
  platform::FileLock last;
  {
    platform::FileLock first;
    ASSERT_EQ(first.Acquire(path), FileError::kNone);
    platform::FileLock moved(std::move(first));
    EXPECT_TRUE(moved.Held());
    last = std::move(moved);
  }
  EXPECT_TRUE(last.Held());
  EXPECT_TRUE(heldElsewhere());
  last.Release();
  EXPECT_FALSE(heldElsewhere());
  ::close(other);
}

}  // namespace
