// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// TextFile: a file that a program writes line by line or reads value by
// value through the rules of value_reading.h. WriteLn ends each line with
// "\r\n" and Close adds nothing after the last one; a text read, from a file
// or from ResetFromBytes, ends at its first Ctrl+Z byte, and SkipLine,
// ReadString and ReadChar take a "\n" with or without a "\r" in front as the
// end of a line.
//
// Trapping turns every failure into a recorded Status(): from then on the
// reads give zero values and SkipLine stays put, until Close clears it.
// Without trapping, the first failure goes to FatalFileError with Name().
// The programs trap over a scope with TrapErrors below.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/drives.h"
#include "platform/file_save.h"
#include "platform/value_reading.h"

namespace platform {

class TextFile {
 public:
  // A file whose names are opened on the program's drives.
  explicit TextFile(DriveTable& drives) : drives_(&drives) {}
  // A file that only reads text held in memory (ResetFromBytes): with no
  // drives, any name is not found.
  TextFile() = default;
  DriveTable* Drives() const { return drives_; }

  // The DOS name used for opening and in error reports.
  void Assign(std::string_view dosName);
  const std::string& Name() const { return dosName_; }

  void SetTrapErrors(bool trap) { trap_ = trap; }
  bool TrapErrors() const { return trap_; }
  FileError Status() const { return status_; }
  bool Failed() const { return status_ != FileError::kNone; }
  void ClearStatus() { status_ = FileError::kNone; }

  // Opens the assigned file for reading; false (trapped) on failure. Only a
  // regular file opens, and the open never waits: anything else counts as
  // not found. A file larger than the size limit is a Line too long error.
  // A file with a size limit is read whole, unless asNeeded; otherwise it
  // is read piece by piece as the reads go, so that no more of it is held
  // than they need.
  static constexpr uint64_t kNoSizeLimit = UINT64_MAX;
  enum class Reading { kWhole, kAsNeeded };
  bool Reset(uint64_t sizeLimit = kNoSizeLimit, Reading reading = Reading::kWhole);
  // Reads from memory instead of a file (tests and fuzzing); always opens.
  void ResetFromBytes(std::string bytes);
  // Creates the assigned file for writing, replacing an earlier one (what
  // its name's link chain ends at, and only a regular file). With atomic,
  // everything is kept until Close saves it whole (platform/file_save.h);
  // on any failure the old file stays as it was.
  bool Rewrite(bool atomic = false);
  // Closes (for writing: flushes, and for atomic: syncs and renames); errors
  // are reported as for any other operation. Clears the status afterwards
  // when trapped and the close itself succeeded. A trapped file whose output
  // already failed keeps its status, so that the caller learns it was not
  // written; closing a file that is not open does nothing.
  void Close();
  bool IsOpen() const { return mode_ != Mode::kClosed; }

  // Where the next read starts, as an offset into the text read.
  size_t Offset() const { return pos_; }

  // True at the end of the text (end of data or a Ctrl+Z byte), and after an
  // error, so that a loop reading up to the end always ends.
  bool Eof();

  // Each read takes one value at the current position with its ...At
  // counterpart in value_reading.h and moves past it. A value that does not
  // fit, or the end of the text, fails the file; once it has failed, every
  // read returns false, 0 or an empty string without moving.
  bool ReadBool();
  int16_t ReadInt();
  uint8_t ReadByte();
  float ReadReal();
  // The line's characters up to its end or maxLen of them, whichever comes
  // first; whatever of the line is left waits for SkipLine.
  std::string ReadString(size_t maxLen);
  // The same characters as a view into the text held, which lasts until the
  // next read.
  std::string_view ReadStringView(size_t maxLen);
  // One character; at a line end a '\r', leaving the line end for SkipLine.
  char ReadChar();
  // Moves past the next "\n", or to the end of the text.
  void SkipLine();
  // After a line too long for SkipLine: clears that error and moves past
  // the rest of the line, reading at most maxBytes more of it; true when
  // its end (or the end of the text) came, false when it went on for longer
  // (the Line too long error is back) or another error came.
  bool SkipRestOfLongLine(uint64_t maxBytes);
  // ReadString(maxLen) then SkipLine.
  std::string ReadLine(size_t maxLen);
  // The same as a view that lasts until the next read (a file read line by
  // line, without a copy of each).
  std::string_view ReadLineView(size_t maxLen);

  // Writing (text as bytes, no translation).
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});

  // Back to a closed, untrapped file with no name (tests).
  void ResetState();

 private:
  enum class Mode { kClosed, kRead, kWrite };
  bool Fail(FileError error);  // trapped: record; else fatal
  // Reads on until at least `want` bytes from pos_ are held or the text has
  // ended; false after a read error.
  bool Fill(size_t want);
  // Past the next "\n" or to the end of the text, failing with Line too long
  // when the line, its before bytes already taken included, is longer than
  // maxBytes.
  bool SkipPastLineEnd(uint64_t maxBytes, uint64_t before = 0);
  void EndText();  // no more bytes come from the file
  template <typename T, typename Rule>
  T ReadWith(size_t lookahead, Rule rule);

  DriveTable* drives_ = nullptr;
  std::string dosName_;
  bool trap_ = false;
  FileError status_ = FileError::kNone;
  Mode mode_ = Mode::kClosed;
  std::string data_;  // the text held when reading, from where the reads are
  size_t pos_ = 0;
  int readFd_ = -1;
  uint64_t unreadHint_ = 0;  // what the file held at opening, less what was read
  bool textEnded_ = true;    // data_ holds all that is left of the text
  int fd_ = -1;
  std::string hostPath_;
  SaveTarget target_;  // where a save lands
  bool atomic_ = false;
  bool outputOpen_ = false;  // written output still goes somewhere
  std::string outBuffer_;
  std::string lineCopy_;  // what ReadLineView shows when the line was not held whole
};

// Traps a file's errors over a scope (or, with trap false, lets them be
// fatal): the setting the file had is back when the scope is left, on every
// path, so that an early return cannot leave a shared file trapped.
class TrapErrors {
 public:
  explicit TrapErrors(TextFile& file, bool trap = true) : file_(file), trapped_(file.TrapErrors()) {
    file.SetTrapErrors(trap);
  }
  ~TrapErrors() { file_.SetTrapErrors(trapped_); }
  TrapErrors(const TrapErrors&) = delete;
  TrapErrors& operator=(const TrapErrors&) = delete;

 private:
  TextFile& file_;
  bool trapped_;
};

// Reads up to maxLen bytes from offset of a file, as a direct-access file is
// read; no bytes and the error when it cannot be opened or read. Never fatal.
ReadResult<std::string> ReadFileBytes(DriveTable& drives, std::string_view dosName, uint64_t offset,
                                      size_t maxLen);

// The first maxLen bytes of a host file that a file search has just listed
// (find.h, LastFoundHostPath): open, fstat, read and close, nothing more. A
// file that is no longer a regular file is not read (File not found).
ReadResult<std::string> ReadListedFileHead(const std::string& hostPath, size_t maxLen);

// The host's reason why dosName cannot be opened for reading (ENOENT,
// ELOOP, EMFILE, EACCES ...), or 0 when it can: for messages that name it.
int ReadErrno(DriveTable& drives, std::string_view dosName);

}  // namespace platform
