// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the console layer's screen functions work on: the console state and
// the catalogue that their texts come from. The program's session is one.
#include "config/console/console.h"
#include "config/console/messages.h"
#include "platform/platform.h"

namespace config {

struct ConsoleSession {
  explicit ConsoleSession(platform::Platform& platform) : platform(platform) {}
  // The program's platform, made by its entry point.
  platform::Platform& platform;
  ConsoleState console{platform.console};
  MessageCatalogue messages;
};

}  // namespace config
