#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/data_segment.h"
#include "launcher/launcher.h"
#include "platform/exec.h"
#include "platform/fd_io.h"
#include "platform/memory.h"
#include "platform/program.h"

namespace launcher {
namespace {

// The report is written whole once it is made, so that one write tells
// whether standard output took it.
void Line(std::string& out, std::string_view line) {
  out.append(line).append("\n");
}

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
bool CheckDevice(std::string& out, platform::Platform& platform, const DriverChoice& choice,
                 std::string_view dosName, bool load, DeviceFile& file) {
  std::string line = std::string(choice.what) + ": ";
  if (dosName.empty()) {
    Line(out, line + NotConfigured(choice));
    return false;
  }
  file = load ? LoadDeviceFile(platform, dosName) : OpenDeviceFile(platform.drives, dosName);
  CloseDeviceFile(file);
  if (!file.failure) {
    Line(out, line + Size(file) + (load ? "" : ", not loaded"));
    return load;
  }
  if (file.failure->message == LauncherMessage::kMemory) {
    Line(out, line + Size(file) + ": more than the " + Number(FreeParagraphs(platform.region)) +
                  " paragraphs of the largest free block");
  } else if (file.hostPath.empty()) {
    Line(out, line + Printable(dosName) + ": " + file.failure->reason);
  } else {
    Line(out, line + Printable(dosName) + " -> " + Printable(file.hostPath) + ": " +
                  file.failure->reason);
  }
  return false;
}

}  // namespace

int CheckLauncher(LauncherSession& session) {
  std::string out;
  bool ready = SetUpDataSegment(session);
  if (!ready) Line(out, "memory: no conventional memory for the launcher's data");
  std::optional<Failure> names = FindDeviceNames(session);
  if (names) {
    ready = false;
    std::string where = session.configPath.empty() ? "" : Printable(session.configPath) + ": ";
    if (names->message == LauncherMessage::kOldConfig) {
      Line(out, "KVCONFIG.FIL: " + where + "older format, " + names->reason);
    } else {
      Line(out, "KVCONFIG.FIL: " + where + names->reason);
    }
  } else {
    Line(out, "KVCONFIG.FIL: " + Printable(session.configPath));
    ready = CheckDevice(out, session.platform, kDisplayChoice, session.displayDriverName, ready,
                        session.display);
    ready = CheckDevice(out, session.platform, kPointerChoice, session.pointerDriverName, ready,
                        session.pointer);
    if (session.platform.region.Ready()) {
      uint16_t left = FreeParagraphs(session.platform.region);
      Line(out, "memory left: " + Number(left) + " paragraphs (" + Number(left * uint64_t{16}) +
                    " bytes)");
    }
  }
  if (session.dataSegment != 0) {
    SetTailFromOwnCommandLine(session);
    Line(out, "command tail: \"" + Printable(session.tail) + "\"");
  }
  std::string hostPath;
  int error = platform::FindExecutable(session.platform.drives, "KVMAIN.EXE", &hostPath);
  // What the start's execve would answer for a file this machine cannot run.
  if (error == 0) error = platform::ExecFormatError(hostPath);
  if (error == 0) {
    Line(out, "KVMAIN.EXE: " + Printable(hostPath) + ", executable");
  } else if (hostPath.empty()) {
    Line(out, std::string("KVMAIN.EXE: ") + std::strerror(error));
  } else {
    Line(out, "KVMAIN.EXE: " + Printable(hostPath) + ": " + std::strerror(error));
  }
  ready = ready && error == 0;
  Line(out, ready ? "ready: a start loads both files and runs KVMAIN.EXE"
                  : "not ready: a start would end with an error");
  if (!platform::WriteStandardOutput("kvlauncher", out)) return 1;
  return ready ? 0 : 1;
}

}  // namespace launcher
