#include "platform/terminal/terminal_caps.h"

#include <unistd.h>

// term.h defines many short macros; it is kept to this one file.
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

std::string String(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

std::string Expand(const std::string& cap, int a, int b = 0) {
  if (cap.empty()) return {};
  char* s = tiparm(cap.c_str(), a, b);
  return s ? std::string(s) : std::string();
}

}  // namespace

std::string TerminalCaps::Cup(int row, int col) const {
  return Expand(cup, row, col);
}
std::string TerminalCaps::Cuf(int n) const {
  return Expand(cuf, n);
}
std::string TerminalCaps::Setaf(int colour) const {
  return Expand(setaf, colour);
}
std::string TerminalCaps::Setab(int colour) const {
  return Expand(setab, colour);
}

bool LoadTerminalCaps(const char* term, TerminalCaps& caps) {
  int err = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(term, STDOUT_FILENO, &err) != OK) return false;
  caps = TerminalCaps{};
  caps.clear = String("clear");
  caps.cup = String("cup");
  caps.cuf = String("cuf");
  caps.sgr0 = String("sgr0");
  caps.setaf = String("setaf");
  caps.setab = String("setab");
  caps.bold = String("bold");
  caps.blink = String("blink");
  caps.cnorm = String("cnorm");
  caps.smcup = String("smcup");
  caps.rmcup = String("rmcup");
  caps.rmam = String("rmam");
  caps.smam = String("smam");
  caps.colors = tigetnum("colors");
  if (caps.colors < 0) caps.colors = 0;
  caps.autoMargin = tigetflag("am") > 0;
  caps.newlineGlitch = tigetflag("xenl") > 0;
  // The strings are copies, so the description itself is not kept.
  TERMINAL* loaded = set_curterm(previous);
  del_curterm(loaded);
  return true;
}

}  // namespace platform
