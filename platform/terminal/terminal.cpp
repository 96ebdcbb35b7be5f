// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/terminal/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fd_io.h"
#include "platform/key_decoder.h"
#include "platform/mouse.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/size_notice.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_painter.h"

namespace platform {
namespace {

constexpr int kCtrlC = 3;
// How often the window size is looked at where no WINCH tells of a change.
constexpr int kSizeCheckMs = 250;

// The notice for a window that is too small, from the top left corner of
// the cleared window.
std::string SizeNotice(const winsize& size) {
  std::string out;
  for (const std::string& line : SizeNoticeLines(size.ws_col, size.ws_row)) {
    if (!out.empty()) out += "\r\n";
    out += line;
  }
  return out;
}

void SayNoTerminal(std::string_view why) {
  std::string line(why);
  line += '\n';
  WriteAll(STDERR_FILENO, line);
}

class TerminalBackend final : public ConsoleBackend {
 public:
  TerminalBackend(SignalGuard& signals, MouseReports mouse) : signals_(signals), mouse_(mouse) {}
  ~TerminalBackend() override { Restore(); }

  int WaitKey(const ScreenBuffer& screen) override { return NextKey(screen, true); }

  int KeyIfAny(const ScreenBuffer& screen) override { return NextKey(screen, false); }

  void DiscardTypeAhead() override {
    if (!TakeOver()) return;
    // What the terminal has not handed over yet is read too (a Ctrl+C among
    // it still ends the program); a key sequence begun stays with the
    // decoder, so that its rest is not taken for keys of its own.
    for (;;) {
      pollfd fd{STDIN_FILENO, POLLIN, 0};
      int n = ::poll(&fd, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      ReadInput();
    }
    keys_.clear();
  }

  bool Close(const ScreenBuffer& screen) override {
    if (!TakeOver()) return false;
    Update(screen);
    Restore();
    return true;
  }

  void Restore() override {
    if (!active_) return;
    active_ = false;
    GiveBackTerminal(signals_);
  }

 private:
  // The next key: waited for, or, without wait, only one that has been
  // typed (kNoKey when there is none).
  int NextKey(const ScreenBuffer& screen, bool wait) {
    if (!TakeOver()) return kNoTerminal;
    // Keys typed ahead are answered before anything is drawn: the terminal
    // is brought up to date when the program really waits, so a burst of keys
    // sends only the screen it ends on.
    if (!fits_ || keys_.empty()) Update(screen);
    for (bool looked = false;; looked = true) {
      if (fits_ && !keys_.empty()) {
        int k = keys_.front();
        keys_.pop_front();
        return k;
      }
      if (!wait && looked) return kNoKey;
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {ResizeFd(signals_), POLLIN, 0}};
      int timeout = !wait                ? 0
                    : decoder_.Pending() ? kEscapeDelayMs
                    : sizeWatched_       ? kSizeCheckMs
                                         : -1;
      int n = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
      if (n < 0) {
        if (errno == EINTR) continue;
        Hangup();
      }
      if (n == 0) {
        // A lone Escape is one once no byte has followed it for the delay.
        if (decoder_.Pending() && (wait || std::chrono::steady_clock::now() - lastInput_ >=
                                               std::chrono::milliseconds(kEscapeDelayMs))) {
          Decoded([&](std::vector<int>& out) { decoder_.Expire(out); });
        }
        if (sizeWatched_ && SizeChanged()) {
          resized_ = true;
          Update(screen);
        }
        continue;
      }
      // Input first: keys typed before a resize belong to what was shown then.
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadInput();
      if (fds[1].fd >= 0 && (fds[1].revents & POLLIN) && TakeResize(signals_)) {
        resized_ = true;
        Update(screen);
      }
    }
  }

  // Reads what the terminal has ready into the decoder.
  void ReadInput() {
    char buffer[256];
    ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0 && !(got < 0 && (errno == EINTR || errno == EAGAIN))) Hangup();
    if (got > 0) {
      lastInput_ = std::chrono::steady_clock::now();
      std::string_view bytes(buffer, static_cast<size_t>(got));
      Decoded([&](std::vector<int>& out) { decoder_.Feed(bytes, out); });
    }
  }

  // False when there is no usable terminal; why is said once on standard
  // error.
  bool TakeOver() {
    if (active_) return true;
    if (unusable_) return false;
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
      return Refuse("This program needs a terminal: standard input and output are not one.");
    }
    const char* term = std::getenv("TERM");
    TerminalCaps caps;
    if (term == nullptr || *term == '\0' || !LoadTerminalCaps(term, caps) || caps.cup.empty() ||
        caps.clear.empty()) {
      return Refuse(
          "This program needs a terminal that can place the cursor, and TERM does not name one.");
    }
    NarrowCharset narrow;
    ReadUserSettings(caps, narrow);
    if (!caps.unicode) decoder_ = KeyDecoder(narrow);
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) < 0)
      return Refuse("The terminal settings cannot be read.");

    const char* noMouse = std::getenv("KV_NO_MOUSE");
    const bool mouse = mouse_ == MouseReports::kWanted && caps.sgrMouse &&
                       (noMouse == nullptr || *noMouse == '\0');
    std::string restore(mouse ? kMouseReportsOff : "");
    restore += caps.sgr0 + caps.cnorm;
    if (!caps.rmam.empty()) restore += caps.smam;
    // Without an alternate screen the last frame would stay around the
    // shell's prompt.
    restore += caps.rmcup.empty() ? caps.clear : caps.rmcup;

    termios raw = saved;
    // Every key, Ctrl+C, Ctrl+S and Ctrl+Z included, reaches the decoder as
    // its byte.
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    std::string start = caps.smcup;
    if (!caps.rmam.empty()) start += caps.rmam;
    start += caps.cnorm;
    if (mouse) start += kMouseReportsOn;
    mouseOn_ = mouse;
    // Taken here, and again after every stop.
    GuardTerminal(signals_, STDIN_FILENO, STDOUT_FILENO, {.saved = saved, .raw = raw}, start,
                  restore);
    painter_.emplace(std::move(caps));
    // WINCH goes to the foreground of a controlling terminal only.
    sizeWatched_ = ::tcgetpgrp(STDIN_FILENO) < 0 && errno == ENOTTY;
    SizeChanged();
    fits_ = false;
    active_ = true;
    return true;
  }

  bool Refuse(std::string_view why) {
    SayNoTerminal(why);
    unusable_ = true;
    return false;
  }

  // Shows the buffer, or the size notice while the window is too small.
  void Update(const ScreenBuffer& screen) {
    // Stopped or in the background: drawn whole once continued in the
    // foreground.
    if (!TerminalTaken(signals_)) {
      resized_ = true;
      return;
    }
    winsize size{};
    bool known = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
    bool fits = !known || (size.ws_row >= kRows && size.ws_col >= kCols);
    std::string out;
    if (!fits) {
      if (fits_ || resized_ || !noticeShown_) {
        const TerminalCaps& caps = painter_->Caps();
        out = caps.sgr0 + caps.clear;
        out += SizeNotice(size);
        noticeShown_ = true;
      }
      painter_->Invalidate();
    } else {
      if (known) painter_->Place(size.ws_row, size.ws_col);
      if (resized_ || !fits_) painter_->Invalidate();
      noticeShown_ = false;
      painter_->Paint(screen, out);
    }
    resized_ = false;
    fits_ = fits;
    WriteAll(STDOUT_FILENO, out);
  }

  bool SizeChanged() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) < 0) return false;
    bool changed = size.ws_row != size_.ws_row || size.ws_col != size_.ws_col;
    size_ = size;
    return changed;
  }

  // Runs a decoding step; Ctrl+C among its keys ends the program at once.
  template <typename Step>
  void Decoded(Step step) {
    std::vector<int> out;
    step(out);
    if (std::find(out.begin(), out.end(), kCtrlC) != out.end()) {
      Restore();
      std::_Exit(130);
    }
    // Keys typed while the window is too small would act on an unseen screen.
    if (!fits_) return;
    for (int key : out) {
      std::optional<MouseEvent> event = AsMouse(key);
      // Reports not asked for are bytes pasted or typed, not the mouse.
      if (event && (!mouseOn_ || !OnScreen(*event))) continue;
      keys_.push_back(event ? MouseCode(*event) : key);
    }
  }

  // Takes a decoded event from the terminal's cell to the screen's; false
  // for one in the margin of a larger window.
  bool OnScreen(MouseEvent& event) const {
    if (!painter_) return false;
    int row = 0, col = 0;
    if (!painter_->ScreenCell(event.row, event.col, row, col)) return false;
    event.row = row;
    event.col = col;
    return true;
  }

  // The terminal is gone: the end a hangup signal would have brought, or,
  // where the caller ignored hangups, status 129.
  [[noreturn]] void Hangup() {
    Restore();
    EndBySignal(signals_, SIGHUP);
  }

  SignalGuard& signals_;
  MouseReports mouse_;
  std::optional<TerminalPainter> painter_;
  KeyDecoder decoder_;
  std::deque<int> keys_;
  bool active_ = false;
  bool unusable_ = false;  // no terminal to take over: said, never tried again
  bool fits_ = false;
  bool resized_ = false;
  bool noticeShown_ = false;
  bool sizeWatched_ = false;
  bool mouseOn_ = false;  // mouse reports were asked for
  winsize size_{};
  std::chrono::steady_clock::time_point lastInput_{};
};

}  // namespace

std::unique_ptr<ConsoleBackend> MakeTerminalBackend(SignalGuard& signals, MouseReports mouse) {
  return std::make_unique<TerminalBackend>(signals, mouse);
}

}  // namespace platform
