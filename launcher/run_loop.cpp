#include "launcher/launch_block.h"
#include "launcher/launcher.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/program.h"

using namespace launcher_layout;

static bool Start(std::string_view dosName) {
  WriteStartData();
  return platform::LoadAndExecute(dosName, LauncherData(kExecParams), platform::ProgramSegment());
}

void RunLoop() {
  for (;;) {
    // The flags are only the child's answer when the child ran; a start
    // that fails leaves them from an earlier run, and acting on them again
    // would repeat without end.
    if (!Start("KVMAIN.EXE")) return;
    if (platform::PeekByte(LauncherData(kRunAgain)) == 0) return;
    if (platform::PeekByte(LauncherData(kRunOther)) == 0) continue;
    std::string path, otherArgs;
    if (OtherProgramRequest(&path, &otherArgs)) {
      SetTailForOtherProgram(otherArgs);
      Start(path);
    }
    SetDefaultTail();
  }
}

void RunLauncher() {
  launcher = {};
  bool haveData = SetUpDataSegment();
  if (!FindDeviceNames()) return;
  if (!haveData) return ShowLauncherMessage(LauncherMessage::kMemory);
  uint16_t segment = 0;
  if (!LoadDeviceFile(launcher.displayDriverName, &segment)) return;
  platform::PokeWord(LauncherData(kDisplayDriverSegment), segment);
  if (!LoadDeviceFile(launcher.pointerDriverName, &segment)) return;
  platform::PokeWord(LauncherData(kPointerDriverSegment), segment);
  SetTailFromOwnCommandLine();
  RunLoop();
}
