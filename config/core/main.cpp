#include "config/core/program_body.h"
#include "platform/console_backend.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  platform::StartProgram(argc, argv);
  platform::EndProgram(RunConfig());
}
