#pragma once
// LAUNCHER: loads the display driver and pointer device driver files named
// at the end of KVCONFIG.FIL into conventional memory and runs KVMAIN.EXE,
// again or after another program, as the child asks through LaunchBlock.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct Launcher {
  uint16_t dataSegment = 0;             // holds LaunchBlock at offset 0
  std::array<uint8_t, 80> configEnd{};  // the last 80 bytes of KVCONFIG.FIL
  std::string displayDriverName;        // first "$" name
  std::string pointerDriverName;        // second "$" name
  std::string tail;                     // the command tail for the next start
  // The device file being loaded.
  int handle = -1;
  uint64_t size = 0;
  uint16_t segment = 0;
};
extern Launcher launcher;

enum class LauncherMessage { kConfigFile, kDeviceFile, kMemory, kOldConfig };

// Interrupt 21h function 09h: the text up to the first "$" on standard output.
void DisplayString(std::string_view text);
void ShowLauncherMessage(LauncherMessage message);

// The main sequence, from zeroing LaunchBlock to the end of the run loop.
void RunLauncher();

// The data segment: LaunchBlock zeroed, ExecParams and the file-control-
// block area set up. False when there is no memory for it.
bool SetUpDataSegment();
// The parameter block, the file-control-block area and the command tail,
// written again from the launcher's own state.
void WriteStartData();
// Linear address of an offset in the data segment (launch_block.h).
uint32_t LauncherData(uint32_t offset);

// Reads the end of KVCONFIG.FIL and finds the two names; prints the
// configuration file or older configuration file message on failure.
bool FindDeviceNames();
// The four scans over the 80-byte buffer (which they change, as each
// name's carriage return becomes its zero byte).
bool ScanDeviceNames(std::array<uint8_t, 80>& buffer, std::string* first, std::string* second);

// Loads a device file whole into a block of its own; its segment goes to
// *segment. Prints the device file or memory message on failure.
bool LoadDeviceFile(std::string_view dosName, uint16_t* segment);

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

void RunLoop();
