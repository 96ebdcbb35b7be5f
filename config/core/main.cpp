#include "config/core/program_body.h"
#include "platform/program.h"
#include "platform/terminal/console_backend.h"

int main(int argc, char** argv) {
  platform::StartProgram(argc, argv);
  platform::EndProgram(RunConfig());
}
