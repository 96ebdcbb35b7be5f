#pragma once
// LAUNCHER: loads the display driver and pointer device driver files named
// at the end of KVCONFIG.FIL into conventional memory and runs KVMAIN.EXE,
// again or after another program, as the child asks through LaunchBlock.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class LauncherMessage { kConfigFile, kDeviceFile, kMemory, kOldConfig };

// One device file: where its name leads, how large it is and, once
// loaded, its block; or why it could not be loaded.
struct DeviceFile {
  std::string dosName;
  std::string hostPath;
  uint64_t size = 0;
  uint64_t paragraphs = 0;  // size / 16 + 1, what its block takes
  uint16_t segment = 0;     // 0 until loaded
  int handle = -1;          // open while it is read
  std::optional<LauncherMessage> failure;
  std::string reason;  // the host's reason for a device file error
};

struct Launcher {
  uint16_t dataSegment = 0;             // holds LaunchBlock at offset 0
  std::array<uint8_t, 80> configEnd{};  // the last 80 bytes of KVCONFIG.FIL
  std::string displayDriverName;        // first "$" name
  std::string pointerDriverName;        // second "$" name
  std::string tail;                     // the command tail for the next start
};
extern Launcher launcher;

// Interrupt 21h function 09h: the text up to the first "$" on standard output.
void DisplayString(std::string_view text);
void ShowLauncherMessage(LauncherMessage message);
// One line on standard error: "launcher: " + what + ": " + reason.
void ReportOnStderr(std::string_view what, std::string_view reason);

// The main sequence, from zeroing LaunchBlock to the end of the run loop;
// the exit status: 1 after an error message or a failed first start of
// KVMAIN.EXE, else 0.
int RunLauncher();

// The data segment: LaunchBlock zeroed, ExecParams and the file-control-
// block area set up. False when there is no memory for it.
bool SetUpDataSegment();
// The parameter block, the file-control-block area and the command tail,
// written again from the launcher's own state.
void WriteStartData();
// Linear address of an offset in the data segment (launch_block.h).
uint32_t LauncherData(uint32_t offset);

// Reads the end of KVCONFIG.FIL and finds the two names; on failure the
// message that says why (configuration file or older format).
std::optional<LauncherMessage> FindDeviceNames();
// The four scans over the 80-byte buffer (which they change, as each
// name's carriage return becomes its zero byte).
bool ScanDeviceNames(std::array<uint8_t, 80>& buffer, std::string* first, std::string* second);

// Resolves and opens a device file and takes its size, without loading it.
DeviceFile OpenDeviceFile(std::string_view dosName);
void CloseDeviceFile(DeviceFile& file);
// Loads a device file whole into a block of its own, closed again after.
DeviceFile LoadDeviceFile(std::string_view dosName);

// The three forms of CommandTail, written into the data segment.
void SetDefaultTail();
void SetTailFromOwnCommandLine();
void SetTailForOtherProgram(std::string_view otherArgs);
// Writes the tail last built into the data segment again.
void PutTail();
// CommandTail as it stands: the text after the count byte.
std::string LauncherTail();

// The program named at otherProgramPath with its argument text, when both
// lie inside LaunchBlock.
bool OtherProgramRequest(std::string* path, std::string* otherArgs);

int RunLoop();
