#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include "platform/fd_io.h"
#include "platform/textfile.h"

namespace platform {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Everything a handler touches is prepared before the handlers go in.
char restoreBytes[512];
size_t restoreLength = 0;
termios savedModes;
int savedInput = -1;
int savedOutput = -1;
volatile sig_atomic_t guarded = 0;
int resizePipe[2] = {-1, -1};

void Restore() {
  if (!guarded) return;
  guarded = 0;
  WriteAll(savedOutput, std::string_view(restoreBytes, restoreLength));
  while (tcsetattr(savedInput, TCSADRAIN, &savedModes) < 0 && errno == EINTR) {
  }
}

void OnEndingSignal(int sig) {
  RemovePendingTemporaryFile();
  Restore();
  _exit(128 + sig);
}

void OnResize(int) {
  int saved = errno;
  if (resizePipe[1] >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = ::write(resizePipe[1], &b, 1);
  }
  errno = saved;
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // While one handler restores the terminal, no other ending signal cuts in.
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = sig == SIGWINCH ? SA_RESTART : 0;
  sigaction(sig, &action, nullptr);
}

}  // namespace

void GuardTerminal(int inputFd, int outputFd, const termios& modes, std::string_view bytes) {
  if (resizePipe[0] < 0 && pipe2(resizePipe, O_NONBLOCK | O_CLOEXEC) < 0) {
    resizePipe[0] = resizePipe[1] = -1;
  }
  restoreLength = bytes.size() < sizeof restoreBytes ? bytes.size() : sizeof restoreBytes;
  std::memcpy(restoreBytes, bytes.data(), restoreLength);
  savedModes = modes;
  savedInput = inputFd;
  savedOutput = outputFd;
  guarded = 1;
  for (int sig : kEndingSignals) SetHandler(sig, OnEndingSignal);
  SetHandler(SIGWINCH, OnResize);
}

void GiveBackTerminal() {
  // A signal in the middle would find the terminal half given back.
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  Restore();
  for (int sig : kEndingSignals) SetHandler(sig, SIG_DFL);
  SetHandler(SIGWINCH, SIG_DFL);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

int ResizeFd() {
  return resizePipe[0];
}

bool TakeResize() {
  if (resizePipe[0] < 0) return false;
  bool any = false;
  char buffer[64];
  while (::read(resizePipe[0], buffer, sizeof buffer) > 0) any = true;
  return any;
}

}  // namespace platform
