// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/platform/scratch_dir.h"

namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (fds[0] >= 0) close(fds[0]);
    fds[0] = -1;
  }
  void CloseWrite() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
};

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

std::span<std::byte> Bytes(std::string& s) {
  return std::as_writable_bytes(std::span(s));
}

volatile sig_atomic_t signalsTaken = 0;
void TakeSignal(int) {
  signalsTaken = signalsTaken + 1;
}

// True once thread `tid` sleeps in the kernel (state S in /proc) while the
// pipe whose reading end is `fd` holds `held` bytes: blocked in its read of
// an empty pipe or its write to a full one. False once it has finished.
bool BlockedOnPipe(pid_t tid, int fd, int held, const std::atomic<bool>& finished) {
  while (!finished) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t end = line.rfind(')');
    int waiting = -1;
    if (end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S' &&
        ioctl(fd, FIONREAD, &waiting) == 0 && waiting == held) {
      return true;
    }
    std::this_thread::yield();
  }
  return false;
}

// Installed without SA_RESTART, so that a blocked call fails with EINTR or
// returns what it moved so far.
struct InterruptingSignal {
  struct sigaction previous {};
  InterruptingSignal() {
    struct sigaction take {};
    take.sa_handler = TakeSignal;
    sigaction(SIGUSR1, &take, &previous);
    signalsTaken = 0;
  }
  ~InterruptingSignal() { sigaction(SIGUSR1, &previous, nullptr); }
  // Signals the thread and returns once its handler has run.
  static void Interrupt(std::thread& thread) {
    sig_atomic_t before = signalsTaken;
    pthread_kill(thread.native_handle(), SIGUSR1);
    while (signalsTaken == before) std::this_thread::yield();
  }
};

TEST(FdIo, WriteAllWaitsOutAFullNonBlockingPipe) {
  Pipe p;
  ASSERT_EQ(fcntl(p.fds[1], F_SETFL, O_NONBLOCK), 0);
  // Far more than a pipe holds, so that writes come back short and then
  // with EAGAIN while the reader takes small pieces.
  const std::string sent = Pattern(1 << 20);
  std::string got;
  std::thread reader([&] {
    char piece[1000];
    for (ssize_t n; (n = read(p.fds[0], piece, sizeof piece)) > 0;) got.append(piece, n);
  });
  EXPECT_TRUE(platform::WriteAll(p.fds[1], sent));
  p.CloseWrite();
  reader.join();
  EXPECT_EQ(got, sent);
}

TEST(FdIo, WriteAllReportsWhyItStopped) {
  Pipe p;
  p.CloseRead();
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  errno = 0;
  EXPECT_FALSE(platform::WriteAll(p.fds[1], "lost"));
  EXPECT_EQ(errno, EPIPE);
  sigaction(SIGPIPE, &previous, nullptr);

  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  errno = 0;
  EXPECT_FALSE(platform::WriteAll(full, "no room"));
  EXPECT_EQ(errno, ENOSPC);
  close(full);
}

TEST(FdIo, ReadFullGathersPiecesUntilFullOrTheEnd) {
  Pipe p;
  const std::string sent = Pattern(10000);
  std::thread writer([&] {
    for (size_t at = 0; at < sent.size(); at += 333) {
      ASSERT_TRUE(platform::WriteAll(p.fds[1], std::string_view(sent).substr(at, 333)));
    }
    p.CloseWrite();
  });
  std::string first(6000, '\0');
  std::string rest(6000, '\0');
  EXPECT_EQ(platform::ReadFull(p.fds[0], Bytes(first)), 6000);
  EXPECT_EQ(platform::ReadFull(p.fds[0], Bytes(rest)), 4000);  // the end came first
  writer.join();
  EXPECT_EQ(first + rest.substr(0, 4000), sent);
  EXPECT_EQ(platform::ReadFull(p.fds[0], Bytes(rest)), 0);
}

TEST(FdIo, AtAPositionTheDescriptorsOwnStaysPut) {
  char name[] = "/tmp/kv-fd-io-XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  unlink(name);
  ASSERT_TRUE(platform::WriteAll(fd, "0123456789"));
  ASSERT_TRUE(platform::WriteAll(fd, "ab", 6));
  ASSERT_EQ(lseek(fd, 0, SEEK_CUR), 10);
  ASSERT_EQ(lseek(fd, 2, SEEK_SET), 2);
  std::string four(4, '\0');
  EXPECT_EQ(platform::ReadFull(fd, Bytes(four), 5), 4);
  EXPECT_EQ(four, "5ab8");
  EXPECT_EQ(platform::ReadFull(fd, Bytes(four), 8), 2);
  EXPECT_EQ(four.substr(0, 2), "89");
  EXPECT_EQ(platform::ReadFull(fd, Bytes(four)), 4);
  EXPECT_EQ(four, "2345");
  close(fd);

  errno = 0;
  EXPECT_EQ(platform::ReadFull(-1, Bytes(four)), -1);
  EXPECT_EQ(errno, EBADF);
}

TEST(FdIo, ASignalDuringABlockedReadIsNotAnError) {
  InterruptingSignal signal;
  Pipe p;
  std::atomic<pid_t> tid{0};
  std::atomic<bool> finished{false};
  std::string got(3, '\0');
  ssize_t n = 0;
  std::thread reader([&] {
    tid = static_cast<pid_t>(syscall(SYS_gettid));
    n = platform::ReadFull(p.fds[0], Bytes(got));
    finished = true;
  });
  while (tid == 0) std::this_thread::yield();
  for (char c : std::string("abc")) {
    if (!BlockedOnPipe(tid, p.fds[0], 0, finished)) break;
    // The byte only once the handler has run, so that the read has been
    // interrupted rather than satisfied.
    InterruptingSignal::Interrupt(reader);
    EXPECT_TRUE(platform::WriteAll(p.fds[1], std::string(1, c)));
  }
  p.CloseWrite();
  reader.join();
  EXPECT_EQ(signalsTaken, 3);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(got, "abc");
}

TEST(FdIo, ASignalDuringABlockedWriteIsNotAnError) {
  InterruptingSignal signal;
  Pipe p;
  const int capacity = fcntl(p.fds[1], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  // Twice what the pipe holds: the first write stops when it is full, and
  // a signal then cuts it short; the writes after it have moved nothing when
  // the next signals come, so they fail with EINTR.
  const std::string sent = Pattern(2 * static_cast<size_t>(capacity));
  std::atomic<pid_t> tid{0};
  std::atomic<bool> finished{false};
  bool written = false;
  std::thread writer([&] {
    tid = static_cast<pid_t>(syscall(SYS_gettid));
    written = platform::WriteAll(p.fds[1], sent);
    p.CloseWrite();  // the reading below ends here, whatever was written
    finished = true;
  });
  while (tid == 0) std::this_thread::yield();
  for (int i = 0; i < 3; ++i) {
    if (!BlockedOnPipe(tid, p.fds[0], capacity, finished)) break;
    InterruptingSignal::Interrupt(writer);
  }
  std::string got(sent.size(), '\0');
  EXPECT_EQ(platform::ReadFull(p.fds[0], Bytes(got)), static_cast<ssize_t>(sent.size()));
  writer.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(signalsTaken, 3);
  EXPECT_EQ(got, sent);
}

TEST(FdIo, ReadToEndTakesEverythingOrStopsPastTheLimit) {
  const std::string sent = Pattern(10000);
  for (size_t limit : {size_t{20000}, size_t{10000}, size_t{999}}) {
    SCOPED_TRACE(limit);
    Pipe p;
    std::thread writer([&] {
      for (size_t at = 0; at < sent.size(); at += 333) {
        ASSERT_TRUE(platform::WriteAll(p.fds[1], std::string_view(sent).substr(at, 333)));
      }
      p.CloseWrite();
    });
    writer.join();  // the pipe holds it all, and its end
    std::string got = "before:";
    EXPECT_EQ(platform::ReadToEnd(p.fds[0], got, limit + 7), 0);
    if (limit >= sent.size()) {
      EXPECT_EQ(got, "before:" + sent);
    } else {
      // Stopped by the first read that went past the limit.
      EXPECT_GT(got.size(), limit + 7);
      EXPECT_EQ(got, "before:" + sent.substr(0, got.size() - 7));
    }
  }
  std::string none;
  EXPECT_EQ(platform::ReadToEnd(-1, none, 100), EBADF);
}

TEST(FdIo, IsTerminalTellsATerminalFromAPipe) {
  Pipe p;
  EXPECT_FALSE(platform::IsTerminal(p.fds[0]));
  EXPECT_FALSE(platform::IsTerminal(-1));
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  EXPECT_TRUE(platform::IsTerminal(master));
  close(master);
}

using FolderOpenErrorTest = ScratchDirTest;

// A folder that opens, or nothing at all, is no error; what is there but
// cannot be read as a folder says why.
TEST_F(FolderOpenErrorTest, OnlyAFolderThatIsThereAndCannotBeOpenedIsAnError) {
  Put("FILE.TXT", "abc");
  MakeDir("ADIR");
  const struct {
    const char* name;
    int error;
  } cases[] = {{"ADIR", 0}, {"MISSING", 0}, {"FILE.TXT", ENOTDIR}, {"FILE.TXT/X", ENOTDIR}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::FolderOpenError((dir / c.name).string()), c.error) << c.name;
  }
}

using OpenRegularToReadTest = ScratchDirTest;

// Only a regular file opens; the rest is told apart as the callers word it:
// the host's refusal, a directory, or another kind of file.
TEST_F(OpenRegularToReadTest, OnlyARegularFileOpens) {
  Put("FILE.TXT", "abc");
  MakeDir("ADIR");
  ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0666), 0);
  std::filesystem::create_symlink("/dev/null", dir / "NULL");
  struct Case {
    const char* name;
    bool otherKind;
    int error;
    std::string reason;
  };
  const Case cases[] = {
      {"FILE.TXT", false, 0, ""},
      {"ADIR", true, EISDIR, std::strerror(EISDIR)},
      {"PIPE", true, 0, "Not a regular file"},
      {"NULL", true, 0, "Not a regular file"},
      {"MISSING", false, ENOENT, std::strerror(ENOENT)},
      {"FILE.TXT/X", false, ENOTDIR, std::strerror(ENOTDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ReadableFile file = platform::OpenRegularToRead((dir / c.name).string());
    EXPECT_EQ(file.fd >= 0, c.reason.empty());
    EXPECT_EQ(file.otherKind, c.otherKind);
    EXPECT_EQ(file.error, c.error);
    EXPECT_EQ(file.reason, c.reason);
    if (file.fd >= 0) {
      EXPECT_EQ(file.size, 3u);
      EXPECT_NE(fcntl(file.fd, F_GETFD) & FD_CLOEXEC, 0);
      close(file.fd);
    }
  }
}

}  // namespace
