#include "launcher/launch_block.h"
#include "launcher/launcher.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/program.h"

using namespace launcher_layout;

// Every form begins with " $"; a text beyond the DOS limit of 126
// characters is cut there, so that the CR stays inside the tail area.
static void WriteTail(std::string_view after) {
  launcher.tail = " $";
  launcher.tail += after;
  if (launcher.tail.size() > platform::kMaxTailLength) {
    launcher.tail.resize(platform::kMaxTailLength);
  }
  PutTail();
}

void PutTail() {
  const std::string& text = launcher.tail;
  platform::PokeByte(LauncherData(kCommandTail), static_cast<uint8_t>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    platform::PokeByte(LauncherData(kCommandTail + 1 + static_cast<uint32_t>(i)),
                       static_cast<uint8_t>(text[i]));
  }
  platform::PokeByte(LauncherData(kCommandTail + 1 + static_cast<uint32_t>(text.size())), '\r');
}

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
  uint8_t count = platform::PeekByte(LauncherData(kCommandTail));
  std::span<uint8_t> text = platform::RegionBytes(LauncherData(kCommandTail + 1), count);
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}
