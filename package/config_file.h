// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The name of the configuration file in the package's folder, which the
// configuration program writes and every other program reads. Messages that
// name the file build from it.
#include <string_view>

namespace package {

inline constexpr std::string_view kConfigFileName = "KVCONFIG.FIL";

}  // namespace package
