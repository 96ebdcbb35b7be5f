// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "launcher/data_segment.h"
#include "launcher/launcher.h"
#include "package/config_file.h"
#include "package/config_tail.h"
#include "platform/drives.h"
#include "platform/exec.h"
#include "platform/fd_io.h"
#include "platform/memory.h"
#include "platform/printable.h"
#include "platform/program.h"

namespace launcher {
namespace {

std::string Number(uint64_t n) {
  return std::to_string(n);
}

// What --check says: lines on standard output, or with --json one object
// of the same facts, given out whole at the end, so that one write tells
// whether standard output took it.
class CheckAnswer {
 public:
  explicit CheckAnswer(bool json) : json_(json) {}
  // A line of the text answer; a problem is also a reason for "not ready".
  void Line(const std::string& line, bool problem = false) {
    if (!json_) text_.append(line).append("\n");
    if (problem) why_ += (why_.empty() ? "" : ", ") + platform::JsonQuoted(line);
  }
  // A member of the JSON answer, its value JSON text already.
  void Member(std::string_view name, const std::string& value) {
    members_ += (members_.empty() ? "" : ", ") + platform::JsonQuoted(name) + ": " + value;
  }
  // torn: a start would run, but with the drivers of the "$" lines an
  // earlier save left, not those of the file's fields.
  int End(bool ready, bool torn) {
    const std::string line =
        !ready ? "not ready: a start would end with an error"
        : torn ? "not ready: a start would load the drivers of the \"$\" lines, not the file's own"
               : "ready: a start loads both files and runs KVMAIN.EXE";
    ready = ready && !torn;
    Line(line);
    if (json_) {
      Member("ready", ready ? "true" : "false");
      Member("why", "[" + why_ + "]");
      Member("message", platform::JsonQuoted(line));
      text_ = "{" + members_ + "}\n";
    }
    if (!platform::WriteStandardOutput("kvlauncher", text_)) return 1;
    return ready ? 0 : 1;
  }

 private:
  bool json_;
  std::string members_;
  std::string why_;   // the problems, as JSON strings
  std::string text_;  // what goes to standard output
};

std::string Text(std::string_view text) {
  return platform::JsonQuoted(text);
}

// The largest block a start could still take, in paragraphs.
uint16_t FreeParagraphs(platform::MemoryRegion& region) {
  // Asks for 65535 paragraphs, one short of a full 1 MB, so a refusal is expected, and the refusal
  // carries the size of the largest free block. Should the request succeed, the block is given
  // straight back, since counting must not change what is free.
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
                 bool load, DeviceFile& file, std::string_view member, CheckAnswer& answer) {
  std::string line = std::string(choice.what) + ": ";
  std::string problem;
  bool loaded = false;
  if (dosName.empty()) {
    problem = NotConfigured(choice);
  } else {
    file = load ? LoadDeviceFile(platform, dosName) : OpenDeviceFile(platform.drives, dosName);
    CloseDeviceFile(file);
    if (!file.failure) {
      answer.Line(line + Size(file) + (load ? "" : ", not loaded"));
      loaded = load;
    } else if (file.failure->message == LauncherMessage::kMemory) {
      problem = Size(file) + ": more than the " + Number(FreeParagraphs(platform.region)) +
                " paragraphs of the largest free block";
    } else if (file.hostPath.empty()) {
      problem = Printable(dosName) + ": " + file.failure->reason;
    } else {
      problem =
          Printable(dosName) + " -> " + Printable(file.hostPath) + ": " + file.failure->reason;
    }
  }
  if (!problem.empty()) answer.Line(line + problem, true);
  const bool opened = !dosName.empty() && !file.hostPath.empty();
  answer.Member(member, "{\"name\": " + Text(dosName) +
                            ", \"path\": " + (opened ? Text(file.hostPath) : "null") +
                            ", \"bytes\": " + (opened ? Number(file.size) : "null") +
                            ", \"paragraphs\": " + (opened ? Number(file.paragraphs) : "null") +
                            ", \"loaded\": " + (loaded ? "true" : "false") +
                            ", \"problem\": " + (problem.empty() ? "null" : Text(problem)) + "}");
  return loaded;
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

int CheckLauncher(LauncherSession& session, bool json) {
  CheckAnswer answer(json);
  bool torn = false;
  bool ready = SetUpDataSegment(session);
  if (!ready) answer.Line("memory: no conventional memory for the launcher's data", true);
  // The names spelt otherwise are looked up with one folder pass at most.
  platform::KeepFolderPasses passes(session.platform.drives);
  std::optional<Failure> names = FindDeviceNames(session);
  answer.Member("file", session.configPath.empty() ? "null" : Text(session.configPath));
  if (names) {
    ready = false;
    std::string where = session.configPath.empty() ? "" : Printable(session.configPath) + ": ";
    const std::string problem =
        (names->message == LauncherMessage::kOldConfig ? "older format, " : "") + names->reason;
    answer.Line(std::string(package::kConfigFileName) + ": " + where + problem, true);
    answer.Member("fileProblem", Text(problem));
  } else {
    answer.Line(std::string(package::kConfigFileName) + ": " + Printable(session.configPath));
    // The start still runs, so the drivers are still loaded as it would.
    torn = !WholeEnd(session);
    if (torn) {
      answer.Line(std::string(package::kConfigFileName) +
                      ": its \"$\" lines are left from an earlier save, after the end of a later "
                      "one that was cut short (the next save writes the file whole)",
                  true);
    }
    ready = CheckDevice(session.platform, kDisplayChoice, session.displayDriverName, ready,
                        session.display, "displayDriver", answer);
    ready = CheckDevice(session.platform, kPointerChoice, session.pointerDriverName, ready,
                        session.pointer, "pointerDriver", answer);
    if (session.platform.region.Ready()) {
      uint16_t left = FreeParagraphs(session.platform.region);
      answer.Line("memory left: " + Number(left) + " paragraphs (" + Number(left * uint64_t{16}) +
                  " bytes)");
      answer.Member("memoryLeft", "{\"paragraphs\": " + Number(left) +
                                      ", \"bytes\": " + Number(left * uint64_t{16}) + "}");
    }
  }
  if (session.dataSegment != 0) {
    SetTailFromOwnCommandLine(session);
    answer.Line("command tail: \"" + Printable(session.tail) + "\"");
    answer.Member("commandTail", Text(session.tail));
  }
  std::string hostPath;
  int error = platform::FindExecutable(session.platform.drives, "KVMAIN.EXE", &hostPath);
  // What the start's execve would answer for a file this machine cannot run.
  if (error == 0) error = platform::ExecFormatError(hostPath);
  if (error == 0) {
    answer.Line("KVMAIN.EXE: " + Printable(hostPath) + ", executable");
  } else if (hostPath.empty()) {
    answer.Line(std::string("KVMAIN.EXE: ") + std::strerror(error), true);
  } else {
    answer.Line("KVMAIN.EXE: " + Printable(hostPath) + ": " + std::strerror(error), true);
  }
  answer.Member("mainProgram",
                "{\"path\": " + (hostPath.empty() ? "null" : Text(hostPath)) +
                    ", \"executable\": " + (error == 0 ? "true" : "false") +
                    ", \"problem\": " + (error == 0 ? "null" : Text(std::strerror(error))) + "}");
  return answer.End(ready && error == 0, torn);
}

}  // namespace launcher
