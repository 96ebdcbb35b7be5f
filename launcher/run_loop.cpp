#include <cstring>

#include "launcher/launch_block.h"
#include "launcher/launcher.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/program.h"

using namespace launcher_layout;

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

// A start that fails is named on standard error; the loop decides what
// follows.
bool Start(std::string_view dosName) {
  WriteStartData();
  int hostError = 0;
  if (platform::LoadAndExecute(dosName, LauncherData(kExecParams), platform::ProgramSegment(),
                               nullptr, &hostError)) {
    return true;
  }
  ReportOnStderr(dosName, std::strerror(hostError));
  return false;
}

int Fail(LauncherMessage message) {
  ShowLauncherMessage(message);
  return kFailure;
}

// Loads one device file; its segment goes to LaunchBlock at `field`.
bool Load(std::string_view dosName, uint32_t field) {
  DeviceFile file = LoadDeviceFile(dosName);
  if (file.failure) {
    ShowLauncherMessage(*file.failure);
    if (*file.failure == LauncherMessage::kDeviceFile) ReportOnStderr(dosName, file.reason);
    return false;
  }
  platform::PokeWord(LauncherData(field), file.segment);
  return true;
}

}  // namespace

int RunLoop() {
  // Only a first start that fails is the launcher's failure; a later one
  // ends a session that did run.
  if (!Start("KVMAIN.EXE")) return kFailure;
  for (;;) {
    // The flags are only the child's answer when the child ran; a start
    // that fails leaves them from an earlier run, and acting on them again
    // would repeat without end.
    if (platform::PeekByte(LauncherData(kRunAgain)) == 0) return kSuccess;
    if (platform::PeekByte(LauncherData(kRunOther)) != 0) {
      std::string path, otherArgs;
      if (OtherProgramRequest(&path, &otherArgs)) {
        SetTailForOtherProgram(otherArgs);
        Start(path);
      } else {
        ReportOnStderr("LaunchBlock", "the other program's name does not end inside it");
      }
      SetDefaultTail();
    }
    if (!Start("KVMAIN.EXE")) return kSuccess;
  }
}

int RunLauncher() {
  launcher = {};
  bool haveData = SetUpDataSegment();
  if (std::optional<LauncherMessage> failure = FindDeviceNames()) return Fail(*failure);
  if (!haveData) return Fail(LauncherMessage::kMemory);
  if (!Load(launcher.displayDriverName, kDisplayDriverSegment)) return kFailure;
  if (!Load(launcher.pointerDriverName, kPointerDriverSegment)) return kFailure;
  SetTailFromOwnCommandLine();
  return RunLoop();
}
