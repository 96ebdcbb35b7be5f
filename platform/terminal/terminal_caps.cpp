// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/terminal/terminal_caps.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

// term.h defines many short macros; it is kept to this one file.
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

// A terminfo delay, "$<" digits with an optional tenth, '*' (per line) and
// '/' (mandatory), then '>', is an instruction to the output routine, never
// text for the terminal. The terminals we draw on need no delays, so they are
// taken out rather than sent as padding.
std::string WithoutDelays(std::string_view cap) {
  if (cap.find("$<") == std::string_view::npos) return std::string(cap);
  std::string out;
  out.reserve(cap.size());
  for (size_t i = 0; i < cap.size();) {
    if (cap.compare(i, 2, "$<") == 0) {
      size_t j = i + 2;
      bool digits = false;
      while (j < cap.size() && ((cap[j] >= '0' && cap[j] <= '9') || cap[j] == '.')) {
        digits = true;
        ++j;
      }
      while (j < cap.size() && (cap[j] == '*' || cap[j] == '/')) ++j;
      if (digits && j < cap.size() && cap[j] == '>') {
        i = j + 1;
        continue;
      }
    }
    out += cap[i++];
  }
  return out;
}

std::string String(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// The delays are taken out after the parameters are put in, since a delay
// may depend on them.
std::string Expand(const std::string& cap, int a, int b = 0) {
  if (cap.empty()) return {};
  char* s = tiparm(cap.c_str(), a, b);
  return s ? WithoutDelays(s) : std::string();
}

// The user's character classes, read as setlocale(LC_CTYPE, "") reads them
// but without changing the program's own locale; 0 where it is not installed.
locale_t UserCtype() {
  return newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
}

// The variable that names the locale's character set, as setlocale picks it.
std::string_view CtypeName() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool NamesUtf8(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// Locales whose character set their name already tells: a UTF-8 one, or C
// and POSIX (ASCII, no byte above 127). Only another needs loading, which
// costs a start-up as much again as the rest of reading the settings.
bool NameTellsCharset(std::string_view name) {
  return NamesUtf8(name) || name == "C" || name == "POSIX";
}

}  // namespace

std::string TerminalCaps::Cup(int row, int col) const {
  return Expand(cup, row, col);
}
std::string TerminalCaps::Cuf(int n) const {
  return Expand(cuf, n);
}
std::string TerminalCaps::Hpa(int col) const {
  return Expand(hpa, col);
}
std::string TerminalCaps::Ech(int n) const {
  return Expand(ech, n);
}
std::string TerminalCaps::RepeatTail(int n) const {
  // The capability sends the character itself first; the painter sends it
  // as UTF-8 and then the rest.
  std::string full = Expand(rep, 'x', n);
  if (full.size() < 2 || full[0] != 'x' || full.find('x', 1) != std::string::npos) return {};
  return full.substr(1);
}
std::string TerminalCaps::Setaf(int colour) const {
  return Expand(setaf, colour);
}
std::string TerminalCaps::Setab(int colour) const {
  return Expand(setab, colour);
}

bool UnderstandsSgrMouse(std::string_view term, std::string_view xm, std::string_view kmous) {
  if (xm.find("1006") != std::string_view::npos || kmous == "\x1b[<") return true;
  std::string_view family = term.substr(0, term.find_first_of("-."));
  return family == "xterm" || family == "tmux" || family == "screen";
}

bool LoadTerminalCaps(const char* term, TerminalCaps& caps) {
  int err = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(term, STDOUT_FILENO, &err) != OK) return false;
  caps = TerminalCaps{};
  // Strings with parameters keep their delays until they are expanded.
  caps.clear = WithoutDelays(String("clear"));
  caps.cup = String("cup");
  caps.cuf = String("cuf");
  caps.hpa = String("hpa");
  caps.ech = String("ech");
  caps.el = WithoutDelays(String("el"));
  caps.rep = String("rep");
  caps.sgr0 = WithoutDelays(String("sgr0"));
  caps.setaf = String("setaf");
  caps.setab = String("setab");
  caps.bold = WithoutDelays(String("bold"));
  caps.blink = WithoutDelays(String("blink"));
  caps.rev = WithoutDelays(String("rev"));
  caps.smacs = WithoutDelays(String("smacs"));
  caps.rmacs = WithoutDelays(String("rmacs"));
  caps.enacs = WithoutDelays(String("enacs"));
  std::string acsc = String("acsc");
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    auto name = static_cast<unsigned char>(acsc[i]);
    if (name < caps.acs.size()) caps.acs[name] = acsc[i + 1];
  }
  if (caps.smacs.empty() || caps.rmacs.empty()) caps.acs.fill(0);
  caps.cnorm = WithoutDelays(String("cnorm"));
  caps.smcup = WithoutDelays(String("smcup"));
  caps.rmcup = WithoutDelays(String("rmcup"));
  caps.rmam = WithoutDelays(String("rmam"));
  caps.smam = WithoutDelays(String("smam"));
  caps.colors = tigetnum("colors");
  if (caps.colors < 0) caps.colors = 0;
  caps.autoMargin = tigetflag("am") > 0;
  caps.newlineGlitch = tigetflag("xenl") > 0;
  caps.backColorErase = tigetflag("bce") > 0;
  caps.sgrMouse = UnderstandsSgrMouse(term, String("XM"), String("kmous"));
  // The strings are copies, so the description itself is not kept.
  TERMINAL* loaded = set_curterm(previous);
  del_curterm(loaded);
  return true;
}

void ReadUserSettings(TerminalCaps& caps, NarrowCharset& narrow) {
  const char* noColour = std::getenv("NO_COLOR");
  caps.noColour = noColour != nullptr && *noColour != '\0';
  narrow = {};
  // A locale that is named but not installed falls back to C for the
  // terminal library; its name still says what the user's terminal speaks.
  const std::string_view name = CtypeName();
  locale_t user = NameTellsCharset(name) ? static_cast<locale_t>(0) : UserCtype();
  if (user == static_cast<locale_t>(0)) {
    caps.unicode = NamesUtf8(name);
    return;
  }
  caps.unicode = std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0;
  locale_t previous = uselocale(user);
  if (!caps.unicode && MB_CUR_MAX == 1) {
    for (int b = 128; b < 256; ++b) {
      char byte = static_cast<char>(b);
      wchar_t wide = 0;
      std::mbstate_t state{};
      if (std::mbrtowc(&wide, &byte, 1, &state) == 1) narrow[b - 128] = static_cast<char32_t>(wide);
    }
  }
  uselocale(previous);
  freelocale(user);
}

}  // namespace platform
