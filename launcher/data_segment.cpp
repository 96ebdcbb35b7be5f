#include <algorithm>

#include "launcher/launch_block.h"
#include "launcher/launcher.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/program.h"

using namespace launcher_layout;

Launcher launcher;

uint32_t LauncherData(uint32_t offset) {
  return platform::Linear(launcher.dataSegment, offset);
}

// The second file-control-block area's first word is how the child learns
// where LaunchBlock is. A child shares the region and may have written over
// any of this, so it is all written again before every start.
void WriteStartData() {
  std::span<uint8_t> fcb = platform::RegionBytes(LauncherData(kFcbArea), kFcbAreaSize);
  std::fill(fcb.begin(), fcb.end(), 0);
  platform::PokeWord(LauncherData(kFcbArea), launcher.dataSegment);
  platform::PokeWord(LauncherData(kExecParams + platform::kExecEnvironment), 0);
  platform::PokeWord(LauncherData(kExecParams + platform::kExecCommandTail), kCommandTail);
  platform::PokeWord(LauncherData(kExecParams + platform::kExecCommandTail + 2),
                     launcher.dataSegment);
  platform::PokeWord(LauncherData(kExecParams + platform::kExecFirstFcb), 0xFFFF);
  platform::PokeWord(LauncherData(kExecParams + platform::kExecFirstFcb + 2), 0xFFFF);
  platform::PokeWord(LauncherData(kExecParams + platform::kExecSecondFcb), kFcbArea);
  platform::PokeWord(LauncherData(kExecParams + platform::kExecSecondFcb + 2),
                     launcher.dataSegment);
  PutTail();
}

bool SetUpDataSegment() {
  uint16_t segment = 0;
  if (!platform::AllocateMemory(kDataParagraphs, platform::ProgramSegment(), &segment, nullptr)) {
    return false;
  }
  launcher.dataSegment = segment;
  std::span<uint8_t> data = platform::RegionBytes(LauncherData(0), kDataParagraphs * 16);
  std::fill(data.begin(), data.end(), 0);
  return true;
}

bool OtherProgramRequest(std::string* path, std::string* otherArgs) {
  uint32_t length = platform::PeekByte(LauncherData(kOtherArgsLength));
  uint32_t pathStart = kOtherArgs + length + kUnreadAfterArgs;
  if (pathStart > kLastBlockByte) return false;
  bool terminated = false;
  std::string_view name =
      platform::PeekString(LauncherData(pathStart), kLastBlockByte - pathStart, &terminated);
  if (!terminated) return false;
  *path = name;
  std::span<uint8_t> args = platform::RegionBytes(LauncherData(kOtherArgs), length);
  otherArgs->assign(reinterpret_cast<const char*>(args.data()), args.size());
  return true;
}
