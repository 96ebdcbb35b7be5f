#include <unistd.h>

#include <string>

#include "launcher/launcher.h"
#include "platform/fd_io.h"

namespace {

struct MessageText {
  LauncherMessage message;
  bool error;  // behind CR LF, "ERROR "
  std::string_view text;
};

constexpr MessageText kMessages[] = {
    {LauncherMessage::kConfigFile, true, "reading KVCONFIG.FIL.\r\n$"},
    {LauncherMessage::kDeviceFile, true, "reading device file.\r\n$"},
    {LauncherMessage::kMemory, true, "allocating memory for DEVICE file.\r\n$"},
    {LauncherMessage::kOldConfig, false, "\r\nOld KVCONFIG.FIL.  Please run new CONFIG.EXE.\r\n$"},
};

}  // namespace

// A failed write is dropped: the launcher goes on, also when a pipe closed.
void DisplayString(std::string_view text) {
  size_t end = text.find('$');
  if (end != std::string_view::npos) text = text.substr(0, end);
  platform::WriteAll(STDOUT_FILENO, text);
}

void ReportOnStderr(std::string_view what, std::string_view reason) {
  std::string line = "launcher: ";
  line += what;
  line += ": ";
  line += reason;
  line += '\n';
  platform::WriteAll(STDERR_FILENO, line);
}

void ShowLauncherMessage(LauncherMessage message) {
  for (const MessageText& m : kMessages) {
    if (m.message != message) continue;
    if (m.error) DisplayString("\r\nERROR $");
    DisplayString(m.text);
  }
}
