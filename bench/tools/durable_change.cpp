// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// durable_change FILE FROM TO: the least a durable change of a text file
// costs, for the benchmarks to compare a save with. Reads FILE under a
// lock, puts TO in place of the first FROM, writes a temporary file beside
// it with FILE's owner, mode, ACL and extended attributes, syncs it,
// renames it over FILE and syncs the folder.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Every extended attribute of from, the ACL's among them, onto to.
bool CopyAttributes(int from, int to) {
  char names[4096];
  const ssize_t length = ::flistxattr(from, names, sizeof names);
  if (length < 0) return false;
  for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t size = ::fgetxattr(from, names + at, value, sizeof value);
    if (size < 0 || ::fsetxattr(to, names + at, value, static_cast<size_t>(size), 0) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string path = argv[1];
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 1;
  struct stat st;
  if (::fstat(fd, &st) != 0) return 1;
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  if (::pread(fd, bytes.data(), bytes.size(), 0) != st.st_size) return 1;
  const size_t at = bytes.find(argv[2]);
  if (at == std::string::npos) return 1;
  bytes.replace(at, strlen(argv[2]), argv[3]);

  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string temporary = folder + "/.change-XXXXXX";
  const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) return 1;
  const bool written = ::fchown(out, st.st_uid, st.st_gid) == 0 &&
                       ::fchmod(out, st.st_mode & 07777) == 0 && CopyAttributes(fd, out) &&
                       WriteAll(out, bytes) && ::fsync(out) == 0;
  if (::close(out) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return 1;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) return 1;
  ::close(dir);
  ::close(fd);
  return 0;
}
