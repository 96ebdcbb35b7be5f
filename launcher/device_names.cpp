#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <span>

#include "launcher/launcher.h"
#include "platform/drives.h"
#include "platform/fd_io.h"

namespace {

constexpr int kNotFound = -1;

// A match in the buffer's very last byte does not count: a name that ends
// there has no room left for its line end.
int Scan(const std::array<uint8_t, 80>& buffer, int from, uint8_t wanted) {
  for (int i = from; i < static_cast<int>(buffer.size()) - 1; ++i) {
    if (buffer[static_cast<size_t>(i)] == wanted) return i;
  }
  return kNotFound;
}

// DOS takes a path up to its zero byte.
std::string NameAt(const std::array<uint8_t, 80>& buffer, int from) {
  std::string name;
  for (size_t i = static_cast<size_t>(from); i < buffer.size() && buffer[i] != 0; ++i) {
    name += static_cast<char>(buffer[i]);
  }
  return name;
}

bool ReadConfigEnd(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The whole size, so that the end is found in a file of any length; a
  // file shorter than the buffer leaves it zero, as the 16-bit position
  // past the end did.
  if (st.st_size < static_cast<off_t>(launcher.configEnd.size())) return true;
  off_t at = st.st_size - static_cast<off_t>(launcher.configEnd.size());
  return platform::ReadFull(fd, std::as_writable_bytes(std::span(launcher.configEnd)), at) >= 0;
}

}  // namespace

bool ScanDeviceNames(std::array<uint8_t, 80>& buffer, std::string* first, std::string* second) {
  int firstDollar = Scan(buffer, 0, '$');
  if (firstDollar == kNotFound) return false;
  int firstEnd = Scan(buffer, firstDollar + 1, '\r');
  if (firstEnd == kNotFound) return false;
  buffer[static_cast<size_t>(firstEnd)] = 0;
  int secondDollar = Scan(buffer, firstEnd + 1, '$');
  if (secondDollar == kNotFound) return false;
  int secondEnd = Scan(buffer, secondDollar + 1, '\r');
  if (secondEnd == kNotFound) return false;
  buffer[static_cast<size_t>(secondEnd)] = 0;
  *first = NameAt(buffer, firstDollar + 1);
  *second = NameAt(buffer, secondDollar + 1);
  return true;
}

std::optional<LauncherMessage> FindDeviceNames() {
  std::optional<platform::ResolvedName> name = platform::ResolveDosName("KVCONFIG.FIL", false);
  int fd =
      name && name->exists ? ::open(name->hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (fd < 0) return LauncherMessage::kConfigFile;
  bool read = ReadConfigEnd(fd);
  bool closed = ::close(fd) == 0;
  if (!read || !closed) return LauncherMessage::kConfigFile;
  if (!ScanDeviceNames(launcher.configEnd, &launcher.displayDriverName,
                       &launcher.pointerDriverName)) {
    return LauncherMessage::kOldConfig;
  }
  return std::nullopt;
}
