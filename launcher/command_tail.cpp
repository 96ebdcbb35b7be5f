#include "launcher/data_segment.h"
#include "launcher/launcher.h"
#include "platform/exec.h"
#include "platform/memory.h"
#include "platform/program.h"

namespace launcher {

using namespace layout;

namespace {

// Every tail begins with " $"; one longer than the 126 characters of a DOS
// tail is cut there, so that its CR stays inside the tail area.
void SetTail(LauncherSession& session, std::string_view after) {
  session.tail = " $";
  session.tail += after;
  if (session.tail.size() > platform::kMaxTailLength) {
    session.tail.resize(platform::kMaxTailLength);
  }
  PutTail(session);
}

}  // namespace

void PutTail(const LauncherSession& session) {
  const std::string& text = session.tail;
  session.platform.region.PokeByte(LauncherData(session, kCommandTail),
                                   static_cast<uint8_t>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    session.platform.region.PokeByte(
        LauncherData(session, kCommandTail + 1 + static_cast<uint32_t>(i)),
        static_cast<uint8_t>(text[i]));
  }
  session.platform.region.PokeByte(
      LauncherData(session, kCommandTail + 1 + static_cast<uint32_t>(text.size())), '\r');
}

void SetDefaultTail(LauncherSession& session) {
  SetTail(session, {});
}

// The launcher's own arguments without their leading blanks, up to the CR.
void SetTailFromOwnCommandLine(LauncherSession& session) {
  std::string own = platform::CommandTail(session.platform);
  own = own.substr(0, own.find('\r'));
  size_t text = own.find_first_not_of(' ');
  SetTail(session,
          text == std::string::npos ? std::string_view{} : std::string_view(own).substr(text));
}

void SetTailForOtherProgram(LauncherSession& session, std::string_view otherArgs) {
  SetTail(session, otherArgs);
}

std::string LauncherTail(const LauncherSession& session) {
  uint8_t count = session.platform.region.PeekByte(LauncherData(session, kCommandTail));
  std::span<uint8_t> text =
      session.platform.region.Bytes(LauncherData(session, kCommandTail + 1), count);
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

}  // namespace launcher
