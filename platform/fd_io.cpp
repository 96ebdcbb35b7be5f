// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/fd_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

// Turns single system calls on a descriptor into whole operations. The transfer loops advance past
// short counts and repeat interrupted calls, while the path opens go through OpenRetrying, which
// adds close-on-exec. OpenRegularToRead builds on OpenNoWait and checks the file's kind both
// before and after opening. Nothing is kept between calls: a failure travels in errno, in the
// returned number or in ReadableFile, so errno has to be read before another call changes it.
bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> at) {
  for (off_t done = 0; !bytes.empty();) {
    // pwrite leaves the descriptor's position alone, so the offset must grow by hand: of 10 bytes
    // for offset 100, if 4 are taken, the next call writes 6 at 104.
    ssize_t n = at ? ::pwrite(fd, bytes.data(), bytes.size(), *at + done)
                   : ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The result of poll is not needed: the loop writes again, and that write reports a real
      // failure.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    done += n;
  }
  return true;
}

bool WriteStandardOutput(std::string_view program, std::string_view text) {
  if (WriteAll(kStandardOutput, text)) return true;
  std::string line(program);
  // The reason goes into the line before the second WriteAll, which may change errno.
  line.append(": standard output: ").append(std::strerror(errno)).append("\n");
  WriteAll(kStandardError, line);
  return false;
}

std::optional<uint64_t> FileSizeLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::nullopt;
  return static_cast<uint64_t>(limit.rlim_cur);
}

ssize_t ReadFull(int fd, std::span<std::byte> buffer, std::optional<off_t> at) {
  size_t done = 0;
  while (done < buffer.size()) {
    std::byte* into = buffer.data() + done;
    size_t want = buffer.size() - done;
    ssize_t n =
        at ? ::pread(fd, into, want, *at + static_cast<off_t>(done)) : ::read(fd, into, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // The end of the file is no error: the caller sees a count below the buffer's size.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int ReadToEnd(int fd, std::string& bytes, size_t limit) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.append(buffer, static_cast<size_t>(n));
    // Checked after the append, so bytes can pass the limit by up to one buffer; what it held on
    // entry counts too.
    if (bytes.size() > limit) return 0;
  }
}

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

int CloseFd(int fd) {
  return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

int OpenRetrying(const std::string& hostPath, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(hostPath.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenNoWait(const std::string& hostPath) {
  return OpenRetrying(hostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY);
}

int FolderOpenError(const std::string& hostPath) {
  int fd = OpenRetrying(hostPath, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  CloseFd(fd);
  return 0;
}

namespace {

// Whether what the name leads to may be read: false, with the reason, for
// anything but a regular file.
bool IsRegular(const struct stat& st, ReadableFile& file) {
  if (S_ISREG(st.st_mode)) return true;
  // For a FIFO or device error stays 0, so error alone does not tell that the file was refused.
  file.otherKind = true;
  file.error = S_ISDIR(st.st_mode) ? EISDIR : 0;
  file.reason = file.error != 0 ? std::strerror(file.error) : "Not a regular file";
  return false;
}

void Refused(int error, ReadableFile& file) {
  file.error = error;
  file.reason = std::strerror(error);
}

}  // namespace

ReadableFile OpenRegularToRead(const std::string& hostPath) {
  ReadableFile file;
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) {
    Refused(errno, file);
    return file;
  }
  if (!IsRegular(st, file)) return file;
  int fd = OpenNoWait(hostPath);
  if (fd < 0) {
    Refused(errno, file);
    return file;
  }
  // The name may have been changed between the two looks.
  if (::fstat(fd, &st) != 0) {
    Refused(errno, file);
  } else if (IsRegular(st, file)) {
    file.fd = fd;
    // The size comes from the opened descriptor, not from the earlier look at the name.
    file.size = static_cast<uint64_t>(st.st_size);
    return file;
  }
  ::close(fd);
  // Here fd was never stored in file, so the caller gets -1 and the reason.
  return file;
}

}  // namespace platform
