// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// kvmain-demo: stands in for the drafting package's main program. Started
// by the launcher as KVMAIN.EXE, it shows what it was handed and tells the
// launcher whether to end, run it again, or run another program first.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "demo/kvmain/answers.h"
#include "demo/kvmain/hand_over.h"
#include "demo/kvmain/report.h"
#include "demo/kvmain/usage.h"
#include "platform/command_line.h"
#include "platform/fd_io.h"
#include "platform/platform.h"
#include "platform/program.h"

namespace kvmain {
namespace {

// For timing a start: KVMAIN_DEMO_READY_FD names a descriptor that gets one
// byte as soon as the program runs.
void SignalRunning() {
  const char* fd = std::getenv("KVMAIN_DEMO_READY_FD");
  if (!fd) return;
  platform::WriteAll(std::atoi(fd), "\1");
}

int Run(int argc, char** argv) {
  SignalRunning();
  platform::Platform platform;
  platform::StartProgram(platform, argc, argv, platform::StartRegion::kOnlyFromLauncher);
  if (auto status = platform::AnswerHelpOrVersion(platform, argc, argv, KvmainDemoUsage()))
    return *status;
  HandOver handOver;
  if (!ReadHandOver(platform, &handOver)) {
    std::fprintf(stderr, "kvmain-demo: start it through the launcher, as KVMAIN.EXE\n");
    return 1;
  }
  int status = 0;
  Answer answer;
  const char* plan = std::getenv("KVMAIN_DEMO_PLAN");
  if (plan) {
    answer = PlannedAnswer(plan, handOver.run + 1);
  } else if (platform::IsTerminal(platform::kStandardInput) &&
             platform::IsTerminal(platform::kStandardOutput)) {
    ShowHandOver(platform.drives, handOver);
    answer = AskAnswer();
  } else {
    ShowNoTerminal(platform::IsTerminal(platform::kStandardInput));
    status = 2;
  }
  WriteAnswer(platform, handOver, answer);
  if (const char* log = std::getenv("KVMAIN_DEMO_LOG")) {
    std::ofstream(log, std::ios::app)
        << Describe(handOver) << " answer=" << AnswerText(answer) << "\n";
  }
  return status;
}

}  // namespace
}  // namespace kvmain

int main(int argc, char** argv) {
  return kvmain::Run(argc, argv);
}
