#include <algorithm>

#include "launcher/launch_block.h"
#include "launcher/launcher.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/program.h"

using namespace launcher_layout;

Launcher launcher;

namespace {

constexpr std::string_view kMainProgram = "KVMAIN.EXE";

uint32_t At(uint32_t offset) {
  return platform::Linear(launcher.dataSegment, offset);
}

void WriteTail(std::string_view after) {
  std::string text = " $";
  text += after;
  if (text.size() > platform::kMaxTailLength) text.resize(platform::kMaxTailLength);
  platform::PokeByte(At(kCommandTail), static_cast<uint8_t>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    platform::PokeByte(At(kCommandTail + 1 + static_cast<uint32_t>(i)),
                       static_cast<uint8_t>(text[i]));
  }
  platform::PokeByte(At(kCommandTail + 1 + static_cast<uint32_t>(text.size())), '\r');
}

// ExecParams and the second file-control-block area, whose first word is
// how the child learns where LaunchBlock is.
void WriteExecParams() {
  for (uint32_t i = 0; i < 16; ++i) platform::PokeByte(At(kFcbArea + i), 0);
  platform::PokeWord(At(kFcbArea), launcher.dataSegment);
  platform::PokeWord(At(kExecParams + platform::kExecEnvironment), 0);
  platform::PokeWord(At(kExecParams + platform::kExecCommandTail), kCommandTail);
  platform::PokeWord(At(kExecParams + platform::kExecCommandTail + 2), launcher.dataSegment);
  platform::PokeWord(At(kExecParams + platform::kExecFirstFcb), 0xFFFF);
  platform::PokeWord(At(kExecParams + platform::kExecFirstFcb + 2), 0xFFFF);
  platform::PokeWord(At(kExecParams + platform::kExecSecondFcb), kFcbArea);
  platform::PokeWord(At(kExecParams + platform::kExecSecondFcb + 2), launcher.dataSegment);
}

bool Start(std::string_view dosName) {
  return platform::LoadAndExecute(dosName, At(kExecParams), platform::ProgramSegment());
}

bool SetUpDataSegment() {
  uint16_t segment = 0;
  if (!platform::AllocateMemory(kDataParagraphs, platform::ProgramSegment(), &segment, nullptr)) {
    return false;
  }
  launcher.dataSegment = segment;
  std::span<uint8_t> data = platform::RegionBytes(At(0), kDataParagraphs * 16);
  std::fill(data.begin(), data.end(), 0);
  WriteExecParams();
  return true;
}

}  // namespace

void SetDefaultTail() {
  WriteTail({});
}

void SetTailFromOwnCommandLine() {
  std::string own = platform::CommandTail();
  if (own.empty()) return SetDefaultTail();
  own = own.substr(0, own.find('\r'));
  size_t text = own.find_first_not_of(' ');
  WriteTail(text == std::string::npos ? std::string_view{} : std::string_view(own).substr(text));
}

void SetTailForOtherProgram(std::string_view otherArgs) {
  WriteTail(otherArgs);
}

std::string LauncherTail() {
  uint8_t count = platform::PeekByte(At(kCommandTail));
  std::span<uint8_t> text = platform::RegionBytes(At(kCommandTail + 1), count);
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

bool OtherProgramRequest(std::string* path, std::string* otherArgs) {
  uint32_t length = platform::PeekByte(At(kOtherArgsLength));
  uint32_t pathStart = kOtherArgs + length + kUnreadAfterArgs;
  if (pathStart > kLastBlockByte) return false;
  bool terminated = false;
  std::string_view name =
      platform::PeekString(At(pathStart), kLastBlockByte - pathStart, &terminated);
  if (!terminated) return false;
  *path = name;
  std::span<uint8_t> args = platform::RegionBytes(At(kOtherArgs), length);
  otherArgs->assign(reinterpret_cast<const char*>(args.data()), args.size());
  return true;
}

void RunLoop() {
  for (;;) {
    // The flags are only the child's answer when the child ran; a start
    // that fails leaves them from an earlier run, and acting on them again
    // would repeat without end.
    if (!Start(kMainProgram)) return;
    if (platform::PeekByte(At(kRunAgain)) == 0) return;
    if (platform::PeekByte(At(kRunOther)) == 0) continue;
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
  platform::PokeWord(At(kDisplayDriverSegment), segment);
  if (!LoadDeviceFile(launcher.pointerDriverName, &segment)) return;
  platform::PokeWord(At(kPointerDriverSegment), segment);
  SetTailFromOwnCommandLine();
  RunLoop();
}
