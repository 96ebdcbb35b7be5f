// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "platform/fd_io.h"
#include "platform/file_lock.h"
#include "platform/save_target.h"
#include "platform/side_file.h"
#include "platform/signal_guard.h"

namespace platform {

namespace {

constexpr int kTemporaryAttempts = 100;

// The temporary file of the save in progress goes where the signal
// handlers find it, when they are in.
void NoteTemporaryFile(const char* path) {
  SignalGuard* guard = ActiveSignalGuard();
  if (guard == nullptr) return;
  // The handler must never see the name half written.
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  guard->temporaryPending = 0;
  if (path != nullptr && std::strlen(path) < sizeof guard->pendingTemporary) {
    std::strcpy(guard->pendingTemporary, path);
    guard->temporaryPending = 1;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Writes all of bytes from offset on; a write that stops short without a
// host error counts as a full device (WriteAll reports it as ENOSPC).
FileError WriteAt(int fd, std::string_view bytes, off_t offset) {
  return WriteAll(fd, bytes, offset) ? FileError::kNone : ClassifyErrno(errno);
}

std::string BaseOf(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

// ".KVCONFIG.FIL.<uid>.tmp": the leading dot keeps it out of every file
// search, and the user number makes it this user's own name, which the next
// save of this user removes by name should a kill have left it.
std::string OwnTemporary(const std::string& dir, const std::string& base) {
  return dir + "/." + base + "." + std::to_string(::geteuid()) + ".tmp";
}

// A name nobody can have guessed, for when another user holds ours.
std::string UnguessableTemporary(const std::string& dir, const std::string& base) {
  std::random_device device;
  uint64_t n = (static_cast<uint64_t>(device()) << 32) | device();
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(n));
  return dir + "/." + base + ".x" + hex + ".tmp";
}

// What a save of this user killed outright left under this user's name.
void RemoveOwnLeftover(const std::string& name) {
  struct stat st;
  if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
    ::unlink(name.c_str());
  }
}

// The extended attributes of a file (the ACL among them) by name.
bool ListAttributes(const std::string& path, int fd, std::vector<std::string>* names) {
  names->clear();
  for (;;) {
    ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::llistxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;  // a file system without them has none
    std::vector<char> list(static_cast<size_t>(size));
    ssize_t got = fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                          : ::llistxattr(path.c_str(), list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // it grew meanwhile
    if (got < 0) return false;
    for (size_t i = 0; i < static_cast<size_t>(got);) {
      std::string name(list.data() + i);
      i += name.size() + 1;
      if (!name.empty()) names->push_back(std::move(name));
    }
    return true;
  }
}

// The new file gets exactly the old one's extended attributes: the old ones
// copied, any that the new file got of its own (a default ACL of the
// directory) removed.
bool CopyAttributes(const std::string& from, int to) {
  std::vector<std::string> names, own;
  if (!ListAttributes(from, -1, &names) || !ListAttributes({}, to, &own)) return false;
  for (const std::string& name : own) {
    bool kept = false;
    for (const std::string& n : names) kept = kept || n == name;
    if (!kept && ::fremovexattr(to, name.c_str()) != 0) return false;
  }
  for (const std::string& name : names) {
    ssize_t size = ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    std::vector<char> value(static_cast<size_t>(size));
    size = ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
    if (size < 0) return false;
    if (::fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(size), 0) != 0) {
      return false;
    }
  }
  return true;
}

// Owner and group first (a change of owner clears the set-user-ID bits and
// file capabilities), then the attributes, then the mode. False when any of
// them cannot be kept.
bool KeepWhatTheFileWas(const SaveTarget& target, int fd) {
  struct stat now;
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_uid != target.old.st_uid || now.st_gid != target.old.st_gid) &&
      ::fchown(fd, target.old.st_uid, target.old.st_gid) != 0) {
    return false;
  }
  if (!CopyAttributes(target.path, fd)) return false;
  return ::fchmod(fd, target.old.st_mode & 07777) == 0;
}

// The same file still stands under the name (or still none), so that the
// rename never replaces what was not checked.
bool TargetUnchanged(const SaveTarget& target) {
  struct stat now;
  if (::lstat(target.path.c_str(), &now) != 0) return !target.exists && errno == ENOENT;
  return target.exists && now.st_dev == target.old.st_dev && now.st_ino == target.old.st_ino;
}

// In place: the new length is reserved while the old contents stand, the
// part beyond the old length is written before anything of the old is
// overwritten, and a failure until then gives the old length back. So a
// full device leaves the old file byte for byte.
FileError WriteInPlace(const SaveTarget& target, std::string_view bytes, bool* touched) {
  *touched = false;
  int fd = OpenRetrying(target.path, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return ClassifyErrno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_dev != target.old.st_dev || st.st_ino != target.old.st_ino) {
    CloseFd(fd);
    return FileError::kFileInUse;
  }
  const off_t oldSize = st.st_size;
  const off_t newSize = static_cast<off_t>(bytes.size());
  FileError error = FileError::kNone;
  if (newSize > 0) {
    int err;
    do {
      err = ::fallocate(fd, 0, 0, newSize) == 0 ? 0 : errno;
    } while (err == EINTR);
    // A file system without fallocate still gets the growth written first.
    if (err != 0 && err != EOPNOTSUPP && err != ENOSYS) error = ClassifyErrno(err);
  }
  if (error == FileError::kNone && newSize > oldSize) {
    error = WriteAt(fd, bytes.substr(static_cast<size_t>(oldSize)), oldSize);
  }
  if (error != FileError::kNone) {
    // Whatever was reserved or written beyond the old end goes again.
    while (::ftruncate(fd, oldSize) != 0 && errno == EINTR) {
    }
    CloseFd(fd);
    return error;
  }
  *touched = true;
  error = WriteAt(fd, bytes.substr(0, static_cast<size_t>(std::min(oldSize, newSize))), 0);
  if (error == FileError::kNone && ::ftruncate(fd, newSize) != 0) error = ClassifyErrno(errno);
  if (error == FileError::kNone && ::fsync(fd) != 0) error = ClassifyErrno(errno);
  int err = CloseFd(fd);
  if (error == FileError::kNone && err != 0) error = ClassifyErrno(err);
  return error;
}

void SyncFolder(const std::string& dir) {
  int dirFd = OpenRetrying(dir, O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    CloseFd(dirFd);
  }
}

// The signals that end a program wait while an overwrite runs, so that the
// only kill that can cut one short is one no program can hold off; the side
// file is there for that.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    ForEachOutsideEndingSignal([&](int sig) { sigaddset(&ending, sig); });
    sigaddset(&ending, SIGTSTP);
    sigprocmask(SIG_BLOCK, &ending, &previous_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// The whole of the file at path, as long as it is still the one that was
// seen (device and inode) and holds no more than most bytes.
std::optional<std::string> SameFileBytes(const std::string& path, const struct stat& seen,
                                         uint64_t most) {
  int fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return {};
  struct stat st;
  std::optional<std::string> bytes;
  if (::fstat(fd, &st) == 0 && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino &&
      static_cast<uint64_t>(st.st_size) <= most) {
    std::string held(static_cast<size_t>(st.st_size) + 1, '\0');
    ssize_t n = ReadFull(fd, std::as_writable_bytes(std::span(held.data(), held.size())));
    if (n == st.st_size) {
      held.resize(static_cast<size_t>(n));
      bytes = std::move(held);
    }
  }
  CloseFd(fd);
  return bytes;
}

// What the file holds now, when the side file can keep it.
std::optional<std::string> CurrentBytes(const SaveTarget& target) {
  return SameFileBytes(target.path, target.old, kLargestSideSave);
}

// Writes the side file. *without when the save goes on without one: the
// folder takes no new file, the device has no room for it, the contents are
// larger than a side file keeps, or another's file holds its name.
FileError WriteSideFile(const SaveTarget& target, std::string_view bytes, bool* without) {
  *without = true;
  std::optional<std::string> before;
  if (bytes.size() <= kLargestSideSave) before = CurrentBytes(target);
  if (!before) return FileError::kNone;
  const std::string side = SideFileName(target.path);
  // Whatever stands there now is no side file this save may trust (a
  // trusted one stops the save before it begins); it goes if it may.
  struct stat there;
  if (::lstat(side.c_str(), &there) == 0 && ::unlink(side.c_str()) != 0) return FileError::kNone;
  int fd = OpenRetrying(side, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK,
                        target.old.st_mode & 0644);
  if (fd < 0) {
    int err = errno;
    bool noNewFile = err == EACCES || err == EPERM || err == EROFS || err == ENOSPC ||
                     err == EDQUOT || err == EEXIST;
    return noNewFile ? FileError::kNone : ClassifyErrno(err);
  }
  *without = false;
  FileError error = WriteAt(fd, SideFileContents(target.old, *before, bytes), 0);
  if (error == FileError::kNone && ::fsync(fd) != 0) error = ClassifyErrno(errno);
  int err = CloseFd(fd);
  if (error == FileError::kNone && err != 0) error = ClassifyErrno(err);
  if (error != FileError::kNone) {
    ::unlink(side.c_str());
    // No room for it is no room for a new file.
    *without = error == FileError::kDeviceFull;
    return *without ? FileError::kNone : error;
  }
  SyncFolder(FolderOf(target.path));
  return FileError::kNone;
}

// A save in place: side file, overwrite with the ending signals held, side
// file gone. A folder that takes no new file, or a device without room for
// the side file, gets the overwrite alone, with the signals held: refusing
// would leave such a file unsaveable, and the overwrite still reserves its
// room before it touches the old contents.
FileError SaveInPlace(const SaveTarget& target, std::string_view bytes) {
  // The lock keeps a reader from finishing the side file while this
  // overwrite runs; a caller that holds it already, or another program that
  // does, leaves it to that one.
  FileLock lock;
  lock.Acquire(target.path, 0, {}, FinishInterruptedSaveLocked);
  bool without = true;
  FileError error = WriteSideFile(target, bytes, &without);
  if (error != FileError::kNone) return error;
  bool touched = false;
  {
    EndingSignalsHeld held;
    error = WriteInPlace(target, bytes, &touched);
  }
  // An overwrite that failed after it began leaves the side file for the
  // next reader, which finishes it.
  if (!without && (error == FileError::kNone || !touched)) {
    ::unlink(SideFileName(target.path).c_str());
    SyncFolder(FolderOf(target.path));
  }
  return error;
}

// A new file when every temporary name is taken: there is no old file that
// a kill could tear, and a failure takes the new one away again.
FileError WriteNewFile(const std::string& path, std::string_view bytes) {
  int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0666);
  if (fd < 0) return ClassifyErrno(errno);
  FileError error = WriteAt(fd, bytes, 0);
  if (error == FileError::kNone && ::fsync(fd) != 0) error = ClassifyErrno(errno);
  int err = CloseFd(fd);
  if (error == FileError::kNone && err != 0) error = ClassifyErrno(err);
  if (error != FileError::kNone) ::unlink(path.c_str());
  return error;
}

enum class Outcome { kDone, kInPlace, kNewInPlace };

// The name a temporary file goes under: this user's own first, then names
// nobody can have guessed. make creates the entry under the name given
// (open or link) and answers errno, 0 when it was made.
template <typename Make>
int NameTemporary(const std::string& dir, const std::string& base, std::string* temporary,
                  Make make) {
  int err = EEXIST;
  for (int attempt = 0; attempt < kTemporaryAttempts && err == EEXIST; ++attempt) {
    *temporary = attempt == 0 ? OwnTemporary(dir, base) : UnguessableTemporary(dir, base);
    // Named before it exists: a signal that comes while the call runs is
    // handled right after it, and must find the name; nothing stands
    // under it that is not this save's own (O_EXCL, link), so whatever
    // the handler removes is never another's.
    NoteTemporaryFile(temporary->c_str());
    err = make(*temporary);
    if (err != 0) NoteTemporaryFile(nullptr);
  }
  return err;
}

// Links an unnamed file in under name.
int LinkUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  // Without /proc the superuser may still link it by its descriptor.
  if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno;
}

// The atomic replacement; kInPlace when it cannot keep what the file was.
// The new contents are written to an unnamed file (where the file system
// makes one), linked in beside the file only once whole and synced, and
// renamed over it: a save killed before the link leaves nothing, one killed
// after it leaves this user's own name, which the next save removes by name.
// So no save ever needs to read the folder.
FileError Replace(const SaveTarget& target, std::string_view bytes, Outcome* outcome) {
  *outcome = Outcome::kDone;
  const std::string dir = FolderOf(target.path);
  const std::string base = BaseOf(target.path);
  RemoveOwnLeftover(OwnTemporary(dir, base));
  std::string temporary;
  // 0666 through the umask, as any new file gets.
  int fd = OpenRetrying(dir, O_TMPFILE | O_WRONLY, 0666);
  int err = fd < 0 ? errno : 0;
  const bool unnamed = fd >= 0;
  if (!unnamed && (err == EOPNOTSUPP || err == EISDIR || err == EINVAL)) {
    err = NameTemporary(dir, base, &temporary, [&](const std::string& name) {
      fd = OpenRetrying(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
      return fd < 0 ? errno : 0;
    });
  }
  if (fd < 0) {
    // A directory that takes no new file: an existing file that may itself
    // be written is written in place.
    bool noNewFile =
        err == EACCES || err == EPERM || err == ENOSPC || err == EDQUOT || err == EEXIST;
    if (target.exists && noNewFile) *outcome = Outcome::kInPlace;
    // No old file to keep: the new one is written where it belongs.
    if (!target.exists && err == EEXIST) *outcome = Outcome::kNewInPlace;
    return ClassifyErrno(err, err != ENOENT);
  }
  auto drop = [&](FileError error) {
    if (fd >= 0) CloseFd(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
    NoteTemporaryFile(nullptr);
    return error;
  };
  if (target.exists && !KeepWhatTheFileWas(target, fd)) {
    *outcome = Outcome::kInPlace;
    return drop(FileError::kNone);
  }
  FileError error = WriteAt(fd, bytes, 0);
  if (error == FileError::kNone && ::fsync(fd) != 0) error = ClassifyErrno(errno);
  if (error != FileError::kNone) return drop(error);
  if (unnamed) {
    err = NameTemporary(dir, base, &temporary,
                        [&](const std::string& name) { return LinkUnnamed(fd, name); });
    if (err != 0) {
      temporary.clear();
      if (target.exists && err == EEXIST) *outcome = Outcome::kInPlace;
      if (!target.exists && err == EEXIST) *outcome = Outcome::kNewInPlace;
      return drop(ClassifyErrno(err));
    }
  }
  err = CloseFd(fd);
  fd = -1;
  if (err != 0) return drop(ClassifyErrno(err));
  if (!TargetUnchanged(target)) return drop(FileError::kFileInUse);
  if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
    err = errno;
    // A bind-mounted file cannot be renamed over; it can be written.
    if (target.exists && (err == EBUSY || err == EXDEV)) *outcome = Outcome::kInPlace;
    return drop(ClassifyErrno(err));
  }
  NoteTemporaryFile(nullptr);
  // The rename is only lasting once the directory is on disk too; the file
  // is already in place, so a failure here is not an error of the save.
  SyncFolder(dir);
  return FileError::kNone;
}

// Reads a side file that lstat found, as long as it is still the same one.
std::optional<std::string> SideBytes(const std::string& name, const struct stat& seen) {
  return SameFileBytes(name, seen, LargestSideFile());
}

// The file's side file, when there is one: whether it may be trusted, and
// what the file holds beside it.
struct SideLook {
  bool present = false;
  std::string path;
  std::string distrust;  // empty: trusted
  std::optional<SideFileRecord> record;
  Replay replay = Replay::kChanged;
  SaveTarget target;
};

SideLook LookAtSideFile(const std::string& path) {
  SideLook look;
  if (FindSaveTarget(path, &look.target) != FileError::kNone || !look.target.exists) return look;
  look.path = SideFileName(look.target.path);
  struct stat side;
  if (::lstat(look.path.c_str(), &side) != 0) return look;
  look.present = true;
  const bool weMayWrite = ::faccessat(AT_FDCWD, look.target.path.c_str(), W_OK, AT_EACCESS) == 0;
  look.distrust = Distrust(side, look.target.old, weMayWrite);
  if (!look.distrust.empty()) return look;
  std::optional<std::string> bytes = SideBytes(look.path, side);
  if (bytes) look.record = ParseSideFile(*bytes);
  if (!look.record) return look;
  std::optional<std::string> now = CurrentBytes(look.target);
  if (!now) {
    look.replay = Replay::kChanged;
    return look;
  }
  look.replay = Compare(*now, look.target.old, *look.record);
  return look;
}

SideFileReport LeftAlone(const SideLook& look, std::string reason, bool blocks, int error = 0) {
  return {.kind = SideFileReport::Kind::kLeftAlone,
          .path = look.path,
          .reason = std::move(reason),
          .blocks = blocks,
          .error = error};
}

}  // namespace

SideFileReport FinishInterruptedSaveLocked(const std::string& path) {
  SideLook look = LookAtSideFile(path);
  if (!look.present) return {};
  if (!look.distrust.empty()) return LeftAlone(look, look.distrust, false);
  SideFileReport report;
  report.kind = SideFileReport::Kind::kRemoved;
  report.path = look.path;
  if (look.replay == Replay::kTorn) {
    bool touched = false;
    EndingSignalsHeld held;
    FileError error = WriteInPlace(look.target, look.record->after, &touched);
    // A failure leaves the side file for another try, and no save goes on
    // over a file torn so.
    if (error != FileError::kNone) {
      return LeftAlone(
          look, "it cannot be finished (" + std::string(FileErrorClassName(error)) + " error)",
          true, EIO);
    }
    report.kind = SideFileReport::Kind::kFinished;
  }
  // Cut short itself, stale, or done: it goes. One that cannot go would be
  // met again by the next save in place, which could then keep no side
  // file of its own.
  if (::unlink(look.path.c_str()) != 0) {
    int err = errno;
    return LeftAlone(look, std::string("it cannot be removed (") + std::strerror(err) + ")", true,
                     err);
  }
  SyncFolder(FolderOf(look.target.path));
  return report;
}

SideFileReport FinishInterruptedSave(const std::string& path) {
  SideLook look = LookAtSideFile(path);
  if (!look.present) return {};
  // Never used: said, and nothing waits for it.
  if (!look.distrust.empty()) return LeftAlone(look, look.distrust, false);
  // Only an overwrite that is due waits for the lock (its writer may still
  // be at work); a stale side file is removed when the lock is free at once.
  const bool due = look.record && look.replay == Replay::kTorn;
  FileLock lock;
  FileError error =
      lock.Acquire(path, due ? FileLock::kDefaultWait : 0, {}, FinishInterruptedSaveLocked);
  if (error == FileError::kFileInUse && due) {
    return LeftAlone(look, "the file is in use by another program", false);
  }
  return lock.SideFile();
}

FileError LockForUpdate(DriveTable& drives, std::string_view dosName, FileLock& lock,
                        const std::function<bool()>& keepWaiting, bool finish) {
  FileError error = FileError::kNone;
  std::optional<ResolvedName> name = ResolveDosName(drives, dosName, true, &error);
  if (!name) return error;
  return lock.Acquire(name->hostPath, FileLock::kDefaultWait, keepWaiting,
                      finish ? FinishInterruptedSaveLocked : nullptr);
}

SideFileReport FinishInterruptedSave(DriveTable& drives, std::string_view dosName, bool write) {
  std::optional<ResolvedName> name = ResolveDosName(drives, dosName, false);
  if (!name || !name->exists) return {};
  return write ? FinishInterruptedSave(name->hostPath) : SideFileLeftAlone(name->hostPath);
}

FileError SaveAllowed(const SaveTarget& target) {
  const std::string& path = target.exists ? target.path : FolderOf(target.path);
  const int mode = target.exists ? W_OK : W_OK | X_OK;
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? FileError::kNone
                                                                    : ClassifyErrno(errno);
}

FileError SaveWholeFile(const SaveTarget& target, std::string_view bytes) {
  // A second name of the file would keep the old contents after a rename.
  if (target.exists && target.old.st_nlink > 1) return SaveInPlace(target, bytes);
  Outcome outcome = Outcome::kDone;
  FileError error = Replace(target, bytes, &outcome);
  if (outcome == Outcome::kInPlace) return SaveInPlace(target, bytes);
  if (outcome == Outcome::kNewInPlace) return WriteNewFile(target.path, bytes);
  return error;
}

SideFileReport SideFileLeftAlone(const std::string& path) {
  SideLook look = LookAtSideFile(path);
  if (!look.present || look.distrust.empty()) return {};
  return LeftAlone(look, look.distrust, false);
}

std::optional<std::string> PendingSaveBytes(const std::string& path) {
  SideLook look = LookAtSideFile(path);
  if (!look.present || !look.distrust.empty() || !look.record || look.replay != Replay::kTorn) {
    return std::nullopt;
  }
  return look.record->after;
}

void RemovePendingTemporaryFile() {
  SignalGuard* guard = ActiveSignalGuard();
  if (guard != nullptr && guard->temporaryPending) ::unlink(guard->pendingTemporary);
}

}  // namespace platform
