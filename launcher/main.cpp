#include <csignal>

#include "launcher/launcher.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  // The exit status is 0 in every case, also when standard output is a
  // closed pipe: a failed message write is dropped, never fatal.
  std::signal(SIGPIPE, SIG_IGN);
  platform::StartProgram(argc, argv);
  RunLauncher();
  return 0;
}
