#pragma once
// How a fatal error gives the terminal back without every program that can
// report one linking the terminal backend: the backend registers its restore
// when it is first used.

namespace platform {

void SetConsoleRestorer(void (*restore)());
// Runs the registered restore, if any.
void RestoreConsoleIfTaken();

}  // namespace platform
