#pragma once
// What the console layer's screen functions work on: the console state and
// the catalogue that their texts come from. The program's session is one.
#include "config/console/console.h"
#include "config/console/messages.h"

namespace config {

struct ConsoleSession {
  ConsoleState console;
  MessageCatalogue messages;
};

}  // namespace config
