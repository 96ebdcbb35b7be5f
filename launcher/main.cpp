#include "launcher/launcher.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  platform::StartProgram(argc, argv);
  RunLauncher();
  return 0;
}
