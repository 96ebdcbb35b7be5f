#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "launcher/launcher.h"
#include "platform/drives.h"
#include "platform/fd_io.h"

namespace launcher {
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

Failure ConfigFailure(std::string reason) {
  return {LauncherMessage::kConfigFile, std::move(reason)};
}

// The whole size, so that the end is found in a file of any length; a
// file shorter than the buffer leaves it zero, as the 16-bit position past
// the end did.
std::optional<Failure> ReadConfigEnd(int fd, std::array<uint8_t, 80>& end) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return ConfigFailure(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return ConfigFailure(std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) return ConfigFailure("Not a regular file");
  if (st.st_size < static_cast<off_t>(end.size())) return std::nullopt;
  off_t at = st.st_size - static_cast<off_t>(end.size());
  if (platform::ReadFull(fd, std::as_writable_bytes(std::span(end)), at) < 0) {
    return ConfigFailure(std::strerror(errno));
  }
  return std::nullopt;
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

std::optional<Failure> FindDeviceNames(LauncherSession& session) {
  std::optional<platform::ResolvedName> name =
      platform::ResolveDosName(session.platform.drives, "KVCONFIG.FIL", false);
  if (!name || !name->exists) return ConfigFailure(std::strerror(ENOENT));
  session.configPath = name->hostPath;
  int fd = ::open(name->hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ConfigFailure(std::strerror(errno));
  std::optional<Failure> failure = ReadConfigEnd(fd, session.configEnd);
  if (::close(fd) != 0 && !failure) failure = ConfigFailure(std::strerror(errno));
  if (failure) return failure;
  if (!ScanDeviceNames(session.configEnd, &session.displayDriverName, &session.pointerDriverName)) {
    return Failure{LauncherMessage::kOldConfig, "no two \"$\" lines in its last 80 bytes"};
  }
  return std::nullopt;
}

}  // namespace launcher
