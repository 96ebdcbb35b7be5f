#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "launcher/launcher.h"
#include "platform/drives.h"
#include "platform/memory.h"
#include "platform/program.h"

namespace launcher {
namespace {

DeviceFile& Failed(DeviceFile& file, LauncherMessage message, std::string reason = {}) {
  CloseDeviceFile(file);
  file.failure = Failure{message, std::move(reason)};
  return file;
}

std::string HostReason(int error) {
  return std::strerror(error);
}

// Not blocking, so that a name that leads to a pipe cannot stop the
// launcher; anything but a regular file counts as unreadable.
std::string OpenForReading(DeviceFile& file) {
  int fd = ::open(file.hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return HostReason(errno);
  file.handle = fd;
  struct stat st;
  if (::fstat(fd, &st) != 0) return HostReason(errno);
  if (S_ISDIR(st.st_mode)) return HostReason(EISDIR);
  if (!S_ISREG(st.st_mode)) return "Not a regular file";
  file.size = static_cast<uint64_t>(st.st_size);
  return {};
}

}  // namespace

DeviceFile OpenDeviceFile(platform::DriveTable& drives, std::string_view dosName) {
  DeviceFile file;
  file.dosName = dosName;
  std::optional<platform::ResolvedName> name = platform::ResolveDosName(drives, dosName, false);
  if (!name || !name->exists) return Failed(file, LauncherMessage::kDeviceFile, HostReason(ENOENT));
  file.hostPath = name->hostPath;
  if (std::string reason = OpenForReading(file); !reason.empty()) {
    return Failed(file, LauncherMessage::kDeviceFile, reason);
  }
  // Sized from the whole file, never from the low 16 bits of its size, so a
  // file of 64 KB or more is loaded whole or not at all.
  file.paragraphs = file.size / 16 + 1;
  return file;
}

void CloseDeviceFile(DeviceFile& file) {
  if (file.handle >= 0) ::close(file.handle);
  file.handle = -1;
}

DeviceFile LoadDeviceFile(platform::Platform& platform, std::string_view dosName) {
  DeviceFile file = OpenDeviceFile(platform.drives, dosName);
  if (file.failure) return file;
  if (file.paragraphs > 0xFFFF ||
      !platform.region.Allocate(static_cast<uint32_t>(file.paragraphs),
                                platform::ProgramSegment(platform), &file.segment, nullptr)) {
    file.segment = 0;
    return Failed(file, LauncherMessage::kMemory);
  }
  if (platform.region.ReadInto(file.handle, platform::Linear(file.segment),
                               static_cast<uint32_t>(file.size)) < 0) {
    return Failed(file, LauncherMessage::kDeviceFile, HostReason(errno));
  }
  int fd = std::exchange(file.handle, -1);
  if (::close(fd) != 0) return Failed(file, LauncherMessage::kDeviceFile, HostReason(errno));
  return file;
}

}  // namespace launcher
