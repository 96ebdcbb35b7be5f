// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/dos_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/fd_io.h"

namespace platform {
namespace {

struct ClassName {
  FileError error;
  std::string_view name;
};

constexpr ClassName kClassNames[] = {
    {FileError::kNone, ""},
    {FileError::kHardData, "Hard data"},
    {FileError::kDeviceName, "Device name"},
    {FileError::kOperation, "Operation"},
    {FileError::kFileSystem, "File system"},
    {FileError::kDeviceOffline, "Device offline"},
    {FileError::kLostFile, "Lost file"},
    {FileError::kFileName, "File name"},
    {FileError::kDeviceFull, "Device full"},
    {FileError::kUnknownDevice, "Unknown device"},
    {FileError::kFileNotFound, "File not found"},
    {FileError::kProtectedFile, "Protected file"},
    {FileError::kFileInUse, "File in use"},
    {FileError::kFileNotOpen, "File not open"},
    {FileError::kDataFormat, "Data format"},
    {FileError::kLineTooLong, "Line too long"},
    {FileError::kLocking, "Locking"},
    // A read that finds no value before the end of the text: the report has
    // no class of its own for it, and the value it wanted did not fit.
    {FileError::kEndOfFile, "Data format"},
};

struct ErrnoClass {
  int err;
  FileError error;
};

// A table rather than a switch: some of these names share a number on some
// hosts (EAGAIN / EWOULDBLOCK, EOPNOTSUPP / ENOTSUP), and the first row wins.
const ErrnoClass kErrnoClasses[] = {
    {EIO, FileError::kHardData},
    {EBADMSG, FileError::kHardData},
#ifdef EUCLEAN
    {EUCLEAN, FileError::kHardData},
#endif
#ifdef ENOMEDIUM
    {ENOMEDIUM, FileError::kDeviceOffline},
#endif
    {ETIMEDOUT, FileError::kDeviceOffline},
    {EHOSTDOWN, FileError::kDeviceOffline},
    {ENETDOWN, FileError::kDeviceOffline},
    {ENETUNREACH, FileError::kDeviceOffline},
    {ENOLINK, FileError::kDeviceOffline},
    {EPIPE, FileError::kDeviceOffline},
    {ENXIO, FileError::kUnknownDevice},
    {ENODEV, FileError::kUnknownDevice},
#ifdef EMEDIUMTYPE
    {EMEDIUMTYPE, FileError::kUnknownDevice},
#endif
    {ENOTDIR, FileError::kFileName},
    {ENAMETOOLONG, FileError::kFileName},
    {ELOOP, FileError::kFileName},
    {EILSEQ, FileError::kFileName},
    {EACCES, FileError::kProtectedFile},
    {EPERM, FileError::kProtectedFile},
    {EROFS, FileError::kProtectedFile},
    {EEXIST, FileError::kProtectedFile},
    {ETXTBSY, FileError::kFileInUse},
    {EBUSY, FileError::kFileInUse},
    {EDEADLK, FileError::kLocking},
    {ENOLCK, FileError::kLocking},
    {EAGAIN, FileError::kLocking},
    {ENOSPC, FileError::kDeviceFull},
    {EDQUOT, FileError::kDeviceFull},
    {EFBIG, FileError::kDeviceFull},
    {EMFILE, FileError::kFileSystem},
    {ENFILE, FileError::kFileSystem},
    {EMLINK, FileError::kFileSystem},
    {EOVERFLOW, FileError::kFileSystem},
    {ESTALE, FileError::kLostFile},
    {EBADF, FileError::kFileNotOpen},
};

}  // namespace

std::string_view FileErrorClassName(FileError error) {
  for (const ClassName& row : kClassNames) {
    if (row.error == error) return row.name;
  }
  return "Operation";
}

FileError ClassifyErrno(int err, bool lastComponent) {
  if (err == 0) return FileError::kNone;
  if (err == ENOENT) return lastComponent ? FileError::kFileNotFound : FileError::kFileName;
  for (const ErrnoClass& row : kErrnoClasses) {
    if (row.err == err) return row.error;
  }
  return FileError::kOperation;
}

std::string FileErrorText(FileError error, std::string_view dosName) {
  return std::string(FileErrorClassName(error)).append(" error in file ").append(dosName);
}

std::string FileWaitText(std::string_view dosName) {
  return std::string(FileErrorClassName(FileError::kFileInUse))
      .append(", waiting for another program: ")
      .append(dosName);
}

void FatalFileError(FileError error, std::string_view dosName) {
  RestoreConsoleIfTaken();
  // The terminal is the user's again: a name from a file or from typing must
  // not reach it as control characters.
  std::string name(dosName);
  for (char& c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '?';
  }
  std::string line = FileErrorText(error, name) + '\n';
  WriteAll(STDERR_FILENO, line);
  std::exit(1);
}

}  // namespace platform
