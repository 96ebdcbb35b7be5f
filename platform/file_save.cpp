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
#include <vector>

#include "platform/fd_io.h"

namespace platform {
namespace {

// As many links as the kernel itself follows before ELOOP.
constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryAttempts = 100;

// The temporary file of the save in progress, where a signal handler can
// find it.
char pendingTemporary[PATH_MAX];
volatile sig_atomic_t temporaryPending = 0;

void NoteTemporaryFile(const char* path) {
  // The handler must never see the name half written.
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  temporaryPending = 0;
  if (path != nullptr && std::strlen(path) < sizeof pendingTemporary) {
    std::strcpy(pendingTemporary, path);
    temporaryPending = 1;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Linux closes the descriptor even when close reports EINTR: no retry.
int CloseFd(int fd) {
  return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

// Writes all of bytes from offset on; a write that stops short without a
// host error counts as a full device (WriteAll reports it as ENOSPC).
FileError WriteAt(int fd, std::string_view bytes, off_t offset) {
  return WriteAll(fd, bytes, offset) ? FileError::kNone : ClassifyErrno(errno);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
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
FileError WriteInPlace(const SaveTarget& target, std::string_view bytes) {
  int fd = OpenRetrying(target.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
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
  error = WriteAt(fd, bytes.substr(0, static_cast<size_t>(std::min(oldSize, newSize))), 0);
  if (error == FileError::kNone && ::ftruncate(fd, newSize) != 0) error = ClassifyErrno(errno);
  if (error == FileError::kNone && ::fsync(fd) != 0) error = ClassifyErrno(errno);
  int err = CloseFd(fd);
  if (error == FileError::kNone && err != 0) error = ClassifyErrno(err);
  return error;
}

enum class Outcome { kDone, kInPlace };

// The atomic replacement; kInPlace when it cannot keep what the file was.
FileError Replace(const SaveTarget& target, std::string_view bytes, Outcome* outcome) {
  *outcome = Outcome::kDone;
  const std::string dir = DirectoryOf(target.path);
  const std::string base = BaseOf(target.path);
  std::string temporary;
  int fd = -1;
  int err = 0;
  for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
    temporary = dir + "/" + TemporaryName(base, ::getpid(), attempt);
    // Named before it exists: a signal that comes while the open runs is
    // handled right after it, and must find the name. The name holds our
    // process number, so whatever the handler removes is never another's.
    NoteTemporaryFile(temporary.c_str());
    // 0666 through the umask, as any new file gets.
    fd = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    err = fd < 0 ? errno : 0;
    if (fd < 0) NoteTemporaryFile(nullptr);
    if (fd < 0 && err != EEXIST) break;
  }
  if (fd < 0) {
    // A directory that takes no new file: an existing file that may itself
    // be written is written in place.
    bool noNewFile = err == EACCES || err == EPERM || err == ENOSPC || err == EDQUOT;
    if (target.exists && noNewFile) *outcome = Outcome::kInPlace;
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
  int dirFd = OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    CloseFd(dirFd);
  }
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
      path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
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

FileError SaveWholeFile(const SaveTarget& target, std::string_view bytes) {
  RemoveStaleTemporaries(DirectoryOf(target.path), BaseOf(target.path));
  // A second name of the file would keep the old contents after a rename.
  if (target.exists && target.old.st_nlink > 1) return WriteInPlace(target, bytes);
  Outcome outcome = Outcome::kDone;
  FileError error = Replace(target, bytes, &outcome);
  if (outcome == Outcome::kInPlace) return WriteInPlace(target, bytes);
  return error;
}

void RemovePendingTemporaryFile() {
  if (temporaryPending) ::unlink(pendingTemporary);
}

}  // namespace platform
