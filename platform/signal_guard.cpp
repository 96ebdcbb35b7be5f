// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/signal_guard.h"

#include <unistd.h>

#include <cstring>

namespace platform {
namespace {

// The pointer itself is volatile, not the guard, so each use reads it afresh.
SignalGuard* volatile reached = nullptr;

}  // namespace

SignalGuard* ActiveSignalGuard() {
  return reached;
}

void SetActiveSignalGuard(SignalGuard* guard) {
  reached = guard;
}

void SignalGuard::Bytes::Set(std::string_view bytes) {
  // Anything beyond the 512 bytes of data is cut off without notice.
  length = bytes.size() < sizeof data ? bytes.size() : sizeof data;
  std::memcpy(data, bytes.data(), length);
}

SignalGuard::~SignalGuard() {
  // A guard that another has replaced must leave the terminate handler and the fault stack alone.
  if (reached == this) {
    // No handler may find the guard half gone.
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    reached = nullptr;
    if (terminateSet) std::set_terminate(previousTerminate);
    stack_t stack{};
    // The kernel must not keep using faultStack once its memory goes; a different alternate stack
    // stays in place.
    if (sigaltstack(nullptr, &stack) == 0 && stack.ss_sp == faultStack) {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
  }
  // Done for a replaced guard too; -1 marks an end that was never opened.
  for (int fd : resizePipe) {
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace platform
