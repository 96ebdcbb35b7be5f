#pragma once
// Signals while the program has the terminal: INT, TERM, HUP and QUIT give
// the terminal back and end the program with status 128 + signal; a window
// size change is noted for the next wait for a key.
#include <termios.h>

#include <string_view>

namespace platform {

// Keeps what gives the terminal back (the bytes for output fd and the modes
// for input fd) where a signal handler can use it, and installs the handlers.
void GuardTerminal(int inputFd, int outputFd, const termios& modes, std::string_view restoreBytes);

// Gives the terminal back once (safe in a signal handler; later calls do
// nothing) and puts the default signal actions back.
void GiveBackTerminal();

// A descriptor that becomes readable when the window size changed.
int ResizeFd();
// Empties the resize descriptor; true when a change had been signalled.
bool TakeResize();

}  // namespace platform
