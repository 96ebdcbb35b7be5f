#include <csignal>

#include "launcher/launcher.h"
#include "launcher/usage.h"
#include "platform/command_line.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  // The exit status is 0 in every case, also when standard output is a
  // closed pipe: a failed message write is dropped, never fatal.
  std::signal(SIGPIPE, SIG_IGN);
  platform::StartProgram(argc, argv);
  if (auto status = platform::AnswerHelpOrVersion(argc, argv, LauncherUsage())) return *status;
  RunLauncher();
  return 0;
}
