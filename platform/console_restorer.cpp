/*
 * Keeps one restore function, the last one registered, and does nothing without it.
 */
#include "platform/console_restorer.h"

namespace platform {
namespace {

void (*restorer)() = nullptr;

}  // namespace

void SetConsoleRestorer(void (*restore)()) {
  restorer = restore;
}

void RestoreConsoleIfTaken() {
  if (restorer) restorer();
}

}  // namespace platform
