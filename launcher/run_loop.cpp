#include <cstring>

#include "launcher/launch_block.h"
#include "launcher/launcher.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/program.h"

namespace launcher {

using namespace layout;

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

// A start that fails is named on standard error; the loop decides what
// follows.
bool Start(const LauncherSession& session, std::string_view dosName) {
  WriteStartData(session);
  int hostError = 0;
  if (platform::LoadAndExecute(dosName, LauncherData(session, kExecParams),
                               platform::ProgramSegment(), nullptr, &hostError)) {
    return true;
  }
  ReportOnStderr(dosName, std::strerror(hostError));
  return false;
}

int Fail(const Failure& failure, std::string_view file = {}) {
  ShowLauncherMessage(failure.message);
  if (failure.message == LauncherMessage::kDeviceFile) ReportOnStderr(file, failure.reason);
  return kFailure;
}

}  // namespace

int RunLoop(LauncherSession& session) {
  // Only a first start that fails is the launcher's failure; a later one
  // ends a session that did run.
  if (!Start(session, "KVMAIN.EXE")) return kFailure;
  for (;;) {
    // The flags are only the child's answer when the child ran; a start
    // that fails leaves them from an earlier run, and acting on them again
    // would repeat without end.
    if (platform::PeekByte(LauncherData(session, kRunAgain)) == 0) return kSuccess;
    if (platform::PeekByte(LauncherData(session, kRunOther)) != 0) {
      std::string path, otherArgs;
      if (OtherProgramRequest(session, &path, &otherArgs)) {
        SetTailForOtherProgram(session, otherArgs);
        Start(session, path);
      } else {
        ReportOnStderr("LaunchBlock", "the other program's name does not end inside it");
      }
      SetDefaultTail(session);
    }
    if (!Start(session, "KVMAIN.EXE")) return kSuccess;
  }
}

int RunLauncher(LauncherSession& session) {
  bool haveData = SetUpDataSegment(session);
  if (std::optional<Failure> failure = FindDeviceNames(session)) return Fail(*failure);
  if (!haveData) return Fail({.message = LauncherMessage::kMemory, .reason = {}});
  session.display = LoadDeviceFile(session.displayDriverName);
  if (session.display.failure) return Fail(*session.display.failure, session.displayDriverName);
  platform::PokeWord(LauncherData(session, kDisplayDriverSegment), session.display.segment);
  session.pointer = LoadDeviceFile(session.pointerDriverName);
  if (session.pointer.failure) return Fail(*session.pointer.failure, session.pointerDriverName);
  platform::PokeWord(LauncherData(session, kPointerDriverSegment), session.pointer.segment);
  SetTailFromOwnCommandLine(session);
  return RunLoop(session);
}

}  // namespace launcher
