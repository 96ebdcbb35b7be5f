// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#pragma once
// A configuration given as JSON (--apply FILE, --diff OTHER): the whole
// output of --print --json or a plain {name: value} object, read strictly
// and without building a tree of values. What it hands on is the fields in
// the order the text gives them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/commandline/outcome.h"

namespace config {

// Deeper than this the reader refuses the text before reading on: the
// whole --print --json nests three levels (the document, "fields", a
// field), a plain object one.
inline constexpr int kJsonDepthLimit = 8;

struct JsonValue {
  enum class Kind { kNull, kBool, kInteger, kReal, kString, kCompound, kMissing };
  Kind kind = Kind::kMissing;  // kMissing: a field of the whole form without its "value"
  bool boolean = false;
  double real = 0;
  std::string text;  // a string's UTF-8, or an integer's digits
};

struct JsonField {
  std::string name;
  JsonValue value;
};

struct JsonConfiguration {
  bool whole = false;  // the whole --print --json (its "fields"), not the plain form
  std::vector<JsonField> fields;
};

// Reads text as one JSON configuration. Refused, with what is wrong and
// where (line and column, a short excerpt): what is not one JSON object
// (bytes after it, a NUL byte, NaN, a number out of range, invalid UTF-8, a
// lone surrogate), nesting deeper than kJsonDepthLimit, a key given twice
// in one object, and a whole --print --json that carries other top-level
// members than its own beside "fields".
Outcome<JsonConfiguration> ReadJsonConfiguration(std::string_view text);

// Whether text is meant as JSON rather than as KVCONFIG.FIL: its first
// byte that is no blank opens an object or an array.
bool LooksLikeJson(std::string_view text);

}  // namespace config
