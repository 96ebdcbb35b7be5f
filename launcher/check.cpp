#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "launcher/data_segment.h"
#include "launcher/launcher.h"
#include "package/config_tail.h"
#include "platform/exec.h"
#include "platform/fd_io.h"
#include "platform/memory.h"
#include "platform/program.h"

namespace launcher {
namespace {

std::string Number(uint64_t n) {
  return std::to_string(n);
}

// The largest block a start could still take, in paragraphs.
uint16_t FreeParagraphs(platform::MemoryRegion& region) {
  platform::Allocation all = region.Allocate(0xFFFF, 0xFFFF);
  if (all.error == platform::DosError::kNone) {
    region.Free(all.segment);
    return 0xFFFF;
  }
  return all.largest;
}

std::string Size(const DeviceFile& file) {
  return Printable(file.dosName) + " -> " + Printable(file.hostPath) + ", " + Number(file.size) +
         " bytes, " + Number(file.paragraphs) + " paragraphs";
}

// Loads the file as a start would; when an earlier step failed, only
// looks at it. True when it is loaded.
bool CheckDevice(platform::Platform& platform, const DriverChoice& choice, std::string_view dosName,
                 bool load, DeviceFile& file) {
  std::string line = std::string(choice.what) + ": ";
  if (dosName.empty()) {
    PrintLine(line + NotConfigured(choice));
    return false;
  }
  file = load ? LoadDeviceFile(platform, dosName) : OpenDeviceFile(platform.drives, dosName);
  CloseDeviceFile(file);
  if (!file.failure) {
    PrintLine(line + Size(file) + (load ? "" : ", not loaded"));
    return load;
  }
  if (file.failure->message == LauncherMessage::kMemory) {
    PrintLine(line + Size(file) + ": more than the " + Number(FreeParagraphs(platform.region)) +
              " paragraphs of the largest free block");
  } else if (file.hostPath.empty()) {
    PrintLine(line + Printable(dosName) + ": " + file.failure->reason);
  } else {
    PrintLine(line + Printable(dosName) + " -> " + Printable(file.hostPath) + ": " +
              file.failure->reason);
  }
  return false;
}

// The launcher lines end the whole file as a save writes them; a file too
// large for a save is not looked through.
bool WholeEnd(const LauncherSession& session) {
  constexpr uint64_t kLargestSave = 256 * 1024;
  platform::ReadableFile file = platform::OpenRegularToRead(session.configPath);
  if (file.fd < 0) return true;
  std::string bytes;
  bool read = file.size <= kLargestSave;
  if (read) {
    bytes.resize(static_cast<size_t>(file.size));
    read =
        platform::ReadFull(file.fd, std::as_writable_bytes(std::span(bytes.data(), bytes.size())),
                           0) == static_cast<ssize_t>(bytes.size());
  }
  platform::CloseFd(file.fd);
  return !read || package::LauncherLinesEndTheFile(bytes, session.displayDriverName,
                                                   session.pointerDriverName);
}

}  // namespace

int CheckLauncher(LauncherSession& session) {
  bool ready = SetUpDataSegment(session);
  if (!ready) PrintLine("memory: no conventional memory for the launcher's data");
  std::optional<Failure> names = FindDeviceNames(session);
  if (names) {
    ready = false;
    std::string where = session.configPath.empty() ? "" : Printable(session.configPath) + ": ";
    if (names->message == LauncherMessage::kOldConfig) {
      PrintLine("KVCONFIG.FIL: " + where + "older format, " + names->reason);
    } else {
      PrintLine("KVCONFIG.FIL: " + where + names->reason);
    }
  } else {
    PrintLine("KVCONFIG.FIL: " + Printable(session.configPath));
    if (!WholeEnd(session)) {
      ready = false;
      PrintLine(
          "KVCONFIG.FIL: its \"$\" lines are left from an earlier save, after the end of a later "
          "one that was cut short (the next save writes the file whole)");
    }
    ready = CheckDevice(session.platform, kDisplayChoice, session.displayDriverName, ready,
                        session.display);
    ready = CheckDevice(session.platform, kPointerChoice, session.pointerDriverName, ready,
                        session.pointer);
    if (session.platform.region.Ready()) {
      uint16_t left = FreeParagraphs(session.platform.region);
      PrintLine("memory left: " + Number(left) + " paragraphs (" + Number(left * uint64_t{16}) +
                " bytes)");
    }
  }
  if (session.dataSegment != 0) {
    SetTailFromOwnCommandLine(session);
    PrintLine("command tail: \"" + Printable(session.tail) + "\"");
  }
  std::string hostPath;
  int error = platform::FindExecutable(session.platform.drives, "KVMAIN.EXE", &hostPath);
  // What the start's execve would answer for a file this machine cannot run.
  if (error == 0) error = platform::ExecFormatError(hostPath);
  if (error == 0) {
    PrintLine("KVMAIN.EXE: " + Printable(hostPath) + ", executable");
  } else if (hostPath.empty()) {
    PrintLine(std::string("KVMAIN.EXE: ") + std::strerror(error));
  } else {
    PrintLine("KVMAIN.EXE: " + Printable(hostPath) + ": " + std::strerror(error));
  }
  ready = ready && error == 0;
  PrintLine(ready ? "ready: a start loads both files and runs KVMAIN.EXE"
                  : "not ready: a start would end with an error");
  return ready ? 0 : 1;
}

}  // namespace launcher
