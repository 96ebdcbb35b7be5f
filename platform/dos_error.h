// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The classes of file errors that the programs report, and the fatal report.
#include <string>
#include <string_view>

namespace platform {

enum class FileError {
  kNone,
  kHardData,
  kDeviceName,
  kOperation,
  kFileSystem,
  kDeviceOffline,
  kLostFile,
  kFileName,
  kDeviceFull,
  kUnknownDevice,
  kFileNotFound,
  kProtectedFile,
  kFileInUse,
  kFileNotOpen,
  kDataFormat,
  kLineTooLong,
  kLocking,
  kEndOfFile,  // a read past the end of a file: only ever trapped
};

// "Hard data", "Device name", ... as the fatal report names the class.
std::string_view FileErrorClassName(FileError error);

// Maps a host errno to its class. `lastComponent` tells an ENOENT on the file
// itself (File not found) from one on a directory of its path (File name).
FileError ClassifyErrno(int err, bool lastComponent = true);

// class + " error in file " + dosName, as the fatal report and the screens
// say a file error.
std::string FileErrorText(FileError error, std::string_view dosName);

// What a screen says while it waits for another program to let go of a
// file, in the words of the in-use error.
std::string FileWaitText(std::string_view dosName);

// Restores the terminal, writes FileErrorText (the name's control
// characters as '?') to standard error and ends the program with exit
// status 1.
[[noreturn]] void FatalFileError(FileError error, std::string_view dosName);

}  // namespace platform
