#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <span>

#include "launcher/launcher.h"
#include "platform/drives.h"
#include "platform/fd_io.h"
#include "platform/memory.h"
#include "platform/program.h"

namespace {

bool Fail(LauncherMessage message) {
  if (launcher.handle >= 0) ::close(launcher.handle);
  launcher.handle = -1;
  ShowLauncherMessage(message);
  return false;
}

bool OpenForReading(std::string_view dosName) {
  std::optional<platform::ResolvedName> name = platform::ResolveDosName(dosName, false);
  if (!name || !name->exists) return false;
  // Not blocking, so that a name that leads to a pipe cannot stop the launcher.
  int fd = ::open(name->hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  launcher.handle = fd;
  launcher.size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool ReadWhole(std::span<uint8_t> block) {
  return platform::ReadFull(launcher.handle, std::as_writable_bytes(block)) >= 0;
}

}  // namespace

bool LoadDeviceFile(std::string_view dosName, uint16_t* segment) {
  launcher.handle = -1;
  launcher.size = 0;
  launcher.segment = 0;
  if (!OpenForReading(dosName)) return Fail(LauncherMessage::kDeviceFile);
  // Sized from the whole file, never from the low 16 bits of its size, so a
  // file of 64 KB or more is loaded whole or not at all.
  uint64_t paragraphs = launcher.size / 16 + 1;
  platform::DosError error = platform::DosError::kNone;
  if (paragraphs > 0xFFFF ||
      !platform::AllocateMemory(static_cast<uint32_t>(paragraphs), platform::ProgramSegment(),
                                &launcher.segment, &error)) {
    return Fail(LauncherMessage::kMemory);
  }
  std::span<uint8_t> block = platform::RegionBytes(platform::Linear(launcher.segment),
                                                   static_cast<uint32_t>(launcher.size));
  if (!ReadWhole(block)) return Fail(LauncherMessage::kDeviceFile);
  int fd = launcher.handle;
  launcher.handle = -1;
  if (::close(fd) != 0) return Fail(LauncherMessage::kDeviceFile);
  *segment = launcher.segment;
  return true;
}
