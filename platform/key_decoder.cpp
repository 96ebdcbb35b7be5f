// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/key_decoder.h"

#include "platform/codepage.h"
#include "platform/keys.h"
#include "platform/mouse.h"

namespace platform {
namespace {

// The PC codes of one key plain and with each modifier; 0 where the BIOS
// basic keyboard read reports nothing for that combination.
struct KeyCodes {
  int plain, shift, ctrl, alt;
};

constexpr KeyCodes Function(int n) {
  return {key::kF1 + n, key::kShiftF1 + n, key::kCtrlF1 + n, key::kAltF1 + n};
}

// Shift with the grey cursor keys gives the plain code on a PC; Ctrl only
// has codes of its own for a few of them (Ctrl+PgUp's is above 255).
constexpr KeyCodes kUp{key::kUp, key::kUp, 0, 0};
constexpr KeyCodes kDown{key::kDown, key::kDown, 0, 0};
constexpr KeyCodes kLeft{key::kLeft, key::kLeft, 243, 0};
constexpr KeyCodes kRight{key::kRight, key::kRight, 244, 0};
constexpr KeyCodes kHome{key::kHome, key::kHome, 247, 0};
constexpr KeyCodes kEnd{key::kEnd, key::kEnd, 245, 0};
constexpr KeyCodes kPgUp{key::kPgUp, key::kPgUp, 0, 0};
constexpr KeyCodes kPgDn{key::kPgDn, key::kPgDn, 246, 0};
constexpr KeyCodes kIns{key::kIns, key::kIns, 0, 0};
constexpr KeyCodes kDel{key::kDel, key::kDel, 0, 0};

struct FinalKey {
  char final;
  KeyCodes codes;
};

// Final bytes of CSI and SS3 forms (ESC [ 1 ; m X and ESC O X).
constexpr FinalKey kLetterKeys[] = {
    {'A', kUp},         {'B', kDown},       {'C', kRight},           {'D', kLeft},
    {'H', kHome},       {'F', kEnd},        {'P', Function(0)},      {'Q', Function(1)},
    {'R', Function(2)}, {'S', Function(3)}, {'Z', {143, 143, 0, 0}},  // Shift+Tab
};

// The Linux console sends Shift+F3 .. Shift+F10 as the codes that VT220
// keyboards give F13 .. F20; Shift+F1 and Shift+F2 share theirs with F11
// and F12, which have no PC code, and are not delivered.
constexpr KeyCodes ShiftedFunction(int n) {
  return {key::kShiftF1 + n, 0, 0, 0};
}

// ESC [ n ~ by its number n; a number not listed is no key we know.
struct TildeKey {
  int number;
  KeyCodes codes;
};

constexpr TildeKey kTildeKeys[] = {
    {.number = 1, .codes = kHome},                // Find on a VT220, Home elsewhere
    {.number = 2, .codes = kIns},                 // Insert
    {.number = 3, .codes = kDel},                 // Delete
    {.number = 4, .codes = kEnd},                 // Select on a VT220, End elsewhere
    {.number = 5, .codes = kPgUp},                // Prior
    {.number = 6, .codes = kPgDn},                // Next
    {.number = 7, .codes = kHome},                // Home (rxvt)
    {.number = 8, .codes = kEnd},                 // End (rxvt)
    {.number = 11, .codes = Function(0)},         // F1 (rxvt and older xterms)
    {.number = 12, .codes = Function(1)},         // F2
    {.number = 13, .codes = Function(2)},         // F3
    {.number = 14, .codes = Function(3)},         // F4
    {.number = 15, .codes = Function(4)},         // F5
    {.number = 17, .codes = Function(5)},         // F6
    {.number = 18, .codes = Function(6)},         // F7
    {.number = 19, .codes = Function(7)},         // F8
    {.number = 20, .codes = Function(8)},         // F9
    {.number = 21, .codes = Function(9)},         // F10
    {.number = 25, .codes = ShiftedFunction(2)},  // F13: Shift+F3 on the Linux console
    {.number = 26, .codes = ShiftedFunction(3)},  // F14: Shift+F4
    {.number = 28, .codes = ShiftedFunction(4)},  // F15: Shift+F5
    {.number = 29, .codes = ShiftedFunction(5)},  // F16: Shift+F6
    {.number = 31, .codes = ShiftedFunction(6)},  // F17: Shift+F7
    {.number = 32, .codes = ShiftedFunction(7)},  // F18: Shift+F8
    {.number = 33, .codes = ShiftedFunction(8)},  // F19: Shift+F9
    {.number = 34, .codes = ShiftedFunction(9)},  // F20: Shift+F10
};

// The numeric keypad in application mode (ESC O X): what the key is labelled.
constexpr struct {
  char final;
  int code;
} kKeypad[] = {
    {'M', key::kEnter}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'},
    {'o', '/'},         {'X', '='}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'},         {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// PC scan codes of the letters a..z, for Alt+letter.
constexpr int kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Alt+1 .. Alt+8 are scan codes 120..127; Alt+9 and Alt+0 would be above 255.
int AltCode(uint8_t b) {
  if (b >= 'a' && b <= 'z') return kLetterScan[b - 'a'] + 128;
  if (b >= 'A' && b <= 'Z') return kLetterScan[b - 'A'] + 128;
  if (b >= '1' && b <= '8') return 120 + (b - '1') + 128;
  return 0;
}

// xterm's modifier parameter: 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8). The
// PC BIOS looks at Alt first, then Ctrl, then Shift.
int WithModifiers(const KeyCodes& codes, int modifier) {
  int bits = modifier > 0 ? modifier - 1 : 0;
  if (bits & (2 | 8)) return codes.alt;
  if (bits & 4) return codes.ctrl;
  if (bits & 1) return codes.shift;
  return codes.plain;
}

void Deliver(int code, std::vector<int>& keys) {
  if (code > 0 && code <= 255) keys.push_back(code);
}

// The button byte of an SGR (1006) report: the low two bits the button, 4
// Shift, 8 Meta, 16 Ctrl, 32 motion, 64 the wheel, 128 the extra buttons.
constexpr int kSgrModifiers = 4 | 8 | 16;
constexpr int kSgrMotion = 32;
constexpr int kSgrWheel = 64;
constexpr int kSgrExtra = 128;

// ESC [ < b ; x ; y M (press) or m (release), x and y counted from 1. Only
// a plain press of the left button and a plain turn of the wheel up or down
// are events; everything else (releases, motion, other buttons, modifiers,
// a malformed report) is dropped whole.
void DecodeSgrMouse(std::string_view params, uint8_t final, std::vector<int>& keys) {
  if (final != 'M') return;
  long numbers[3] = {0, 0, 0};
  int count = 0;
  bool digits = false;
  for (char c : params.substr(1)) {
    if (c == ';') {
      if (!digits || ++count >= 3) return;
      digits = false;
    } else if (c >= '0' && c <= '9') {
      numbers[count] = numbers[count] * 10 + (c - '0');
      if (numbers[count] > 99999) return;
      digits = true;
    } else {
      return;
    }
  }
  if (count != 2 || !digits) return;
  const long b = numbers[0], x = numbers[1], y = numbers[2];
  if (x < 1 || y < 1 || x > kMouseCellLimit || y > kMouseCellLimit) return;
  if (b & (kSgrModifiers | kSgrMotion | kSgrExtra)) return;
  MouseAction action;
  if (b == 0) {
    action = MouseAction::kClick;
  } else if (b == kSgrWheel) {
    action = MouseAction::kWheelUp;
  } else if (b == kSgrWheel + 1) {
    action = MouseAction::kWheelDown;
  } else {
    return;
  }
  keys.push_back(MouseCode({action, static_cast<int>(y - 1), static_cast<int>(x - 1)}));
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<int>& keys) {
  for (char c : bytes) Step(static_cast<uint8_t>(c), keys);
}

void KeyDecoder::Expire(std::vector<int>& keys) {
  if (state_ == State::kEscape) keys.push_back(key::kEscape);
  if (state_ == State::kSs3 && params_.empty()) Deliver(AltCode('o'), keys);
  if (state_ == State::kCsi && !overlong_ && params_.empty()) {
    state_ = State::kCutCsi;
  } else if (state_ == State::kCsi && !overlong_ && !params_.empty() && params_[0] == '<' &&
             params_.find_first_not_of("0123456789;", 1) == std::string::npos) {
    state_ = State::kMouseTail;
  } else if (state_ != State::kCutCsi && state_ != State::kMouseTail) {
    state_ = State::kGround;
  }
}

void KeyDecoder::StartUtf8(uint8_t b, bool drop) {
  state_ = State::kGround;
  if (b >= 0xC2 && b <= 0xDF) {
    utf8Length_ = 2;
    codePoint_ = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8Length_ = 3;
    codePoint_ = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8Length_ = 4;
    codePoint_ = b & 0x07;
  } else {
    return;  // a stray continuation byte or no lead byte at all
  }
  utf8Left_ = utf8Length_ - 1;
  dropUtf8_ = drop;
  state_ = State::kUtf8;
}

void KeyDecoder::FinishCsi(uint8_t final, std::vector<int>& keys) {
  state_ = State::kGround;
  if (overlong_) return;
  if (!params_.empty() && params_[0] == '<') {
    DecodeSgrMouse(params_, final, keys);
    return;
  }
  int numbers[2] = {0, 0};
  int count = 0;
  for (char c : params_) {
    if (c == ';') {
      if (++count >= 2) return;
    } else if (c >= '0' && c <= '9') {
      if (numbers[count] < 10000) numbers[count] = numbers[count] * 10 + (c - '0');
    } else {
      return;  // private markers, sub-parameters, intermediates: not a key we know
    }
  }
  int modifier = count == 1 ? numbers[1] : 1;
  if (final == '~') {
    for (const TildeKey& k : kTildeKeys) {
      if (k.number == numbers[0]) Deliver(WithModifiers(k.codes, modifier), keys);
    }
    return;
  }
  if (numbers[0] > 1) return;
  for (const FinalKey& k : kLetterKeys) {
    if (k.final == final) Deliver(WithModifiers(k.codes, modifier), keys);
  }
}

void KeyDecoder::Step(uint8_t b, std::vector<int>& keys) {
  switch (state_) {
    case State::kGround:
      if (b == 27) {
        state_ = State::kEscape;
      } else if (b == 127 || b == 8) {
        keys.push_back(key::kBackspace);
      } else if (b >= 0x80 && isNarrow_) {
        // Only the upper half: a typed picture glyph must not act as a control key.
        int byte = narrow_[b - 0x80] != 0 ? Cp437FromUnicode(narrow_[b - 0x80]) : -1;
        if (byte >= 128) keys.push_back(byte);
      } else if (b >= 0x80) {
        StartUtf8(b, false);
      } else if (b != 0) {
        keys.push_back(b);
      }
      return;

    case State::kEscape:
      if (b == '[' || b == 'O') {
        state_ = b == '[' ? State::kCsi : State::kSs3;
        params_.clear();
        overlong_ = false;
      } else if (b == 27) {
        // Escape pressed twice: the first one stands alone.
        keys.push_back(key::kEscape);
      } else if (b >= 0x80) {
        // Alt with a non-ASCII character has no PC code.
        if (isNarrow_) {
          state_ = State::kGround;
        } else {
          StartUtf8(b, true);
        }
      } else {
        state_ = State::kGround;
        if (b == 3) {
          keys.push_back(3);  // Ctrl+Alt+C still breaks
        } else {
          Deliver(AltCode(b), keys);
        }
      }
      return;

    case State::kCsi:
      if (params_.empty() && !overlong_ && b == '[') {
        state_ = State::kLinuxFunction;
      } else if (params_.empty() && !overlong_ && b == 'M') {
        // An X10 mouse report: three raw bytes follow.
        state_ = State::kSkip;
        skip_ = 3;
      } else if (b >= 0x20 && b <= 0x3F) {
        if (params_.size() < kMaxParams) {
          params_ += static_cast<char>(b);
        } else {
          overlong_ = true;
        }
      } else if (b >= 0x40 && b <= 0x7E) {
        FinishCsi(b, keys);
      } else {
        // Broken off: the sequence is dropped and the byte starts afresh.
        state_ = State::kGround;
        Step(b, keys);
      }
      return;

    case State::kLinuxFunction:
      state_ = State::kGround;
      if (b >= 'A' && b <= 'E') {
        keys.push_back(key::kF1 + (b - 'A'));
      } else if (b < 0x40 || b > 0x7E) {
        Step(b, keys);
      }
      return;

    case State::kSs3:
      if (b >= '0' && b <= '9' && params_.size() < 2) {
        params_ += static_cast<char>(b);
      } else if (b >= 0x40 && b <= 0x7E) {
        state_ = State::kGround;
        int modifier = 0;
        for (char c : params_) modifier = modifier * 10 + (c - '0');
        for (const auto& k : kKeypad) {
          if (k.final == b) keys.push_back(k.code);
        }
        for (const FinalKey& k : kLetterKeys) {
          if (k.final == b && b != 'Z') Deliver(WithModifiers(k.codes, modifier), keys);
        }
      } else {
        state_ = State::kGround;
        Step(b, keys);
      }
      return;

    case State::kSkip:
      if (--skip_ == 0) state_ = State::kGround;
      return;

    case State::kCutCsi:
      state_ = State::kGround;
      if (b == '<') {
        state_ = State::kMouseTail;
      } else {
        Step(b, keys);
      }
      return;

    case State::kMouseTail:
      if ((b >= '0' && b <= '9') || b == ';') return;
      state_ = State::kGround;
      if (b != 'M' && b != 'm') Step(b, keys);
      return;

    case State::kUtf8:
      if ((b & 0xC0) != 0x80) {
        state_ = State::kGround;
        Step(b, keys);
        return;
      }
      codePoint_ = (codePoint_ << 6) | (b & 0x3F);
      if (--utf8Left_ > 0) return;
      state_ = State::kGround;
      {
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        bool valid = codePoint_ >= kSmallest[utf8Length_] && codePoint_ <= 0x10FFFF &&
                     !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
        int byte = valid ? Cp437FromUnicode(codePoint_) : -1;
        // Only the upper half: a typed picture glyph must not act as a control key.
        if (!dropUtf8_ && byte >= 128) keys.push_back(byte);
      }
      return;
  }
}

}  // namespace platform
