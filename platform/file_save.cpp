#include "platform/file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "platform/fd_io.h"
#include "platform/file_lock.h"
#include "platform/signal_guard.h"

namespace platform {

std::string FolderOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

namespace {

// As many links as the kernel itself follows before ELOOP.
constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryAttempts = 100;

int RandomNumber() {
  std::random_device device;
  return static_cast<int>(device() % 1'000'000'000u);
}

// The temporary file of the save in progress goes where the signal
// handlers find it, when they are in.
void NoteTemporaryFile(const char* path) {
  SignalGuard* guard = ReachedGuard();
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

// ".KVCONFIG.FIL.<pid>.<n>.tmp": the leading dot keeps it out of every file
// search, and the process number tells whose it is.
std::string TemporaryName(const std::string& base, pid_t pid, int attempt) {
  return "." + base + "." + std::to_string(pid) + "." + std::to_string(attempt) + ".tmp";
}

// The process number in a temporary file name of this base, or 0.
pid_t TemporaryOwner(std::string_view name, const std::string& base) {
  std::string prefix = "." + base + ".";
  if (!name.starts_with(prefix) || !name.ends_with(".tmp")) return 0;
  name.remove_prefix(prefix.size());
  name.remove_suffix(4);
  size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot > 9) return 0;
  auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(name.substr(0, dot)) || !digits(name.substr(dot + 1))) return 0;
  return static_cast<pid_t>(std::strtol(std::string(name.substr(0, dot)).c_str(), nullptr, 10));
}

// A save killed outright cannot tidy up; the next save of the same file
// does, for every process that no longer exists.
void RemoveStaleTemporaries(const std::string& dir, const std::string& base) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* entry = ::readdir(d)) {
    pid_t owner = TemporaryOwner(entry->d_name, base);
    if (owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (::fstatat(::dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode)) {
      continue;
    }
    ::unlinkat(::dirfd(d), entry->d_name, 0);
  }
  ::closedir(d);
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

// The side file of a save in place, beside the file: the whole new
// contents, their length and the file they are for, under a checksum, synced
// before the file itself is touched. An overwrite cut short by a kill is
// finished from it by the next program that reads or locks the file.
constexpr std::string_view kSideMagic = "KVSAVE1\n";
constexpr size_t kSideHeader = kSideMagic.size() + 3 * 8;
constexpr size_t kSideCheck = 8;
constexpr off_t kSideLimit = 64 * 1024 * 1024;

std::string SideName(const std::string& path) {
  return FolderOf(path) + "/." + BaseOf(path) + ".saving";
}

uint64_t Checksum(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

void PutNumber(std::string* out, uint64_t n) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

uint64_t NumberAt(std::string_view text, size_t at) {
  uint64_t n = 0;
  for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(text[at + i]);
  return n;
}

std::string SideContents(const struct stat& file, std::string_view bytes) {
  std::string side(kSideMagic);
  PutNumber(&side, file.st_dev);
  PutNumber(&side, file.st_ino);
  PutNumber(&side, bytes.size());
  side += bytes;
  PutNumber(&side, Checksum(side));
  return side;
}

// The new contents a whole side file holds for file; nothing from a side
// file cut short (its overwrite never began) or one for another file.
std::optional<std::string> SideBytes(std::string_view side, const struct stat& file) {
  if (side.size() < kSideHeader + kSideCheck || !side.starts_with(kSideMagic)) return {};
  const size_t body = side.size() - kSideCheck;
  if (NumberAt(side, body) != Checksum(side.substr(0, body))) return {};
  if (NumberAt(side, kSideMagic.size() + 16) != body - kSideHeader) return {};
  if (NumberAt(side, kSideMagic.size()) != static_cast<uint64_t>(file.st_dev) ||
      NumberAt(side, kSideMagic.size() + 8) != static_cast<uint64_t>(file.st_ino)) {
    return {};
  }
  return std::string(side.substr(kSideHeader, body - kSideHeader));
}

// The whole of a side file; false when there is none that reads.
bool ReadSideFile(const std::string& sideName, std::string* side) {
  int fd = OpenRetrying(sideName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kSideLimit;
  if (read) {
    side->resize(static_cast<size_t>(st.st_size));
    ssize_t n = ReadFull(fd, std::as_writable_bytes(std::span(side->data(), side->size())));
    read = n == st.st_size;
  }
  CloseFd(fd);
  return read;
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

// Writes the side file; *noNewFile when the folder takes none at all.
FileError WriteSideFile(const SaveTarget& target, std::string_view bytes, bool* noNewFile) {
  *noNewFile = false;
  const std::string side = SideName(target.path);
  int fd = OpenRetrying(side, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK,
                        target.old.st_mode & 0666);
  if (fd < 0) {
    int err = errno;
    *noNewFile = err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT;
    return ClassifyErrno(err);
  }
  struct stat st {};
  FileError error = ::fstat(fd, &st) != 0 ? ClassifyErrno(errno)
                    : S_ISREG(st.st_mode) ? FileError::kNone
                                          : FileError::kOperation;
  if (error == FileError::kNone) error = WriteAt(fd, SideContents(target.old, bytes), 0);
  if (error == FileError::kNone &&
      ::ftruncate(fd, static_cast<off_t>(kSideHeader + bytes.size() + kSideCheck)) != 0) {
    error = ClassifyErrno(errno);
  }
  if (error == FileError::kNone && ::fsync(fd) != 0) error = ClassifyErrno(errno);
  int err = CloseFd(fd);
  if (error == FileError::kNone && err != 0) error = ClassifyErrno(err);
  if (error != FileError::kNone) {
    if (S_ISREG(st.st_mode)) ::unlink(side.c_str());
    // No room for it is no room for a new file.
    *noNewFile = error == FileError::kDeviceFull;
    return error;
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
  lock.Acquire(target.path, 0);
  bool noNewFile = false;
  FileError error = WriteSideFile(target, bytes, &noNewFile);
  if (error != FileError::kNone && !noNewFile) return error;
  const bool side = error == FileError::kNone;
  bool touched = false;
  {
    EndingSignalsHeld held;
    error = WriteInPlace(target, bytes, &touched);
  }
  // An overwrite that failed after it began leaves the side file for the
  // next reader, which finishes it.
  if (side && (error == FileError::kNone || !touched)) {
    ::unlink(SideName(target.path).c_str());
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

// The atomic replacement; kInPlace when it cannot keep what the file was.
FileError Replace(const SaveTarget& target, std::string_view bytes, Outcome* outcome) {
  *outcome = Outcome::kDone;
  const std::string dir = FolderOf(target.path);
  const std::string base = BaseOf(target.path);
  std::string temporary;
  int fd = -1;
  int err = 0;
  for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
    // Numbers in order first; should another program hold those, numbers
    // nobody can have guessed.
    int number = attempt < kTemporaryAttempts / 2 ? attempt : RandomNumber();
    temporary = dir + "/" + TemporaryName(base, ::getpid(), number);
    // Named before it exists: a signal that comes while the open runs is
    // handled right after it, and must find the name. The name holds our
    // process number, so whatever the handler removes is never another's.
    NoteTemporaryFile(temporary.c_str());
    // 0666 through the umask, as any new file gets.
    fd = OpenRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    err = fd < 0 ? errno : 0;
    if (fd < 0) NoteTemporaryFile(nullptr);
    if (fd < 0 && err != EEXIST) break;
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
    ::unlink(temporary.c_str());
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

}  // namespace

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

FileError SaveAllowed(const SaveTarget& target) {
  const std::string& path = target.exists ? target.path : FolderOf(target.path);
  const int mode = target.exists ? W_OK : W_OK | X_OK;
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? FileError::kNone
                                                                    : ClassifyErrno(errno);
}

FileError SaveWholeFile(const SaveTarget& target, std::string_view bytes) {
  RemoveStaleTemporaries(FolderOf(target.path), BaseOf(target.path));
  // A second name of the file would keep the old contents after a rename.
  if (target.exists && target.old.st_nlink > 1) return SaveInPlace(target, bytes);
  Outcome outcome = Outcome::kDone;
  FileError error = Replace(target, bytes, &outcome);
  if (outcome == Outcome::kInPlace) return SaveInPlace(target, bytes);
  if (outcome == Outcome::kNewInPlace) return WriteNewFile(target.path, bytes);
  return error;
}

void FinishInterruptedSave(const std::string& path, bool locked) {
  if (!locked) {
    SaveTarget target;
    struct stat st;
    if (FindSaveTarget(path, &target) != FileError::kNone || !target.exists ||
        ::lstat(SideName(target.path).c_str(), &st) != 0) {
      return;
    }
    FileLock lock;  // it finishes the save once it holds the file
    lock.Acquire(path);
    return;
  }
  const std::string sideName = SideName(path);
  std::string side;
  if (!ReadSideFile(sideName, &side)) return;
  SaveTarget target;
  if (FindSaveTarget(path, &target) != FileError::kNone) return;
  std::optional<std::string> bytes;
  if (target.exists) bytes = SideBytes(side, target.old);
  if (bytes) {
    bool touched = false;
    EndingSignalsHeld held;
    // A failure leaves the side file for another try.
    if (WriteInPlace(target, *bytes, &touched) != FileError::kNone) return;
  }
  ::unlink(sideName.c_str());
  SyncFolder(FolderOf(path));
}

std::optional<std::string> PendingSaveBytes(const std::string& path) {
  SaveTarget target;
  std::string side;
  if (FindSaveTarget(path, &target) != FileError::kNone || !target.exists ||
      !ReadSideFile(SideName(target.path), &side)) {
    return std::nullopt;
  }
  return SideBytes(side, target.old);
}

void RemovePendingTemporaryFile() {
  SignalGuard* guard = ReachedGuard();
  if (guard != nullptr && guard->temporaryPending) ::unlink(guard->pendingTemporary);
}

}  // namespace platform
