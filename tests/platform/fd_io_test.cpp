#include "platform/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>
#include <thread>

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

// True once thread `tid` sleeps in the kernel (state S in /proc) with the
// pipe emptied, that is blocked in its read; false once it has finished.
bool BlockedReading(pid_t tid, int fd, const std::atomic<bool>& finished) {
  while (!finished) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t end = line.rfind(')');
    int waiting = -1;
    if (end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S' &&
        ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0) {
      return true;
    }
    std::this_thread::yield();
  }
  return false;
}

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
  // Installed without SA_RESTART, so that the blocked read fails with EINTR.
  struct sigaction take {};
  struct sigaction previous {};
  take.sa_handler = TakeSignal;
  sigaction(SIGUSR1, &take, &previous);
  signalsTaken = 0;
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
    if (!BlockedReading(tid, p.fds[0], finished)) break;
    sig_atomic_t before = signalsTaken;
    pthread_kill(reader.native_handle(), SIGUSR1);
    // The byte only once the handler has run, so that the read has been
    // interrupted rather than satisfied.
    while (signalsTaken == before) std::this_thread::yield();
    EXPECT_TRUE(platform::WriteAll(p.fds[1], std::string(1, c)));
  }
  p.CloseWrite();
  reader.join();
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(signalsTaken, 3);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(got, "abc");
}

}  // namespace
