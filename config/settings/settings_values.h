// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// One value of KVCONFIG.FIL: its text as the writer writes it, and its
// reading as the reader reads it.
#include <string>

#include "config/settings/settings_layout.h"
#include "platform/textfile.h"

namespace config {

// The value's text by its form, without the blanks and comment after it.
std::string ValueText(const FileValue& v);

// Reads the value by its form; it takes the value only from a read that
// succeeded, so a value whose own read fails keeps what it held.
void ReadValue(platform::TextFile& f, const FileValue& v);

// Puts a number behind the text of a line. A number wider than its field
// has no blank in front of it; one is put between it and a number before
// it, which would otherwise read back as one value and stop the reading of
// the whole file there.
void AppendNumber(std::string& line, std::string_view number);

// The line as the writer writes it (without its line end).
std::string LineText(const FileLine& line);

}  // namespace config
