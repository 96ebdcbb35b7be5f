#pragma once
// The programs' one text file variable, with the value reading rules of the
// system's text forms. Lines are written ending in CR LF (no end-of-file
// byte); a line read may end in CR LF or LF alone, and a Ctrl+Z byte ends
// the text.
//
// Errors are trapped or fatal. Trapped: an error only sets Status(), and
// after the first error every read and line skip does nothing until the file
// is closed (Close clears the status). Fatal: the first error ends the
// program with the fatal file error report naming the DOS file name.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/file_save.h"

namespace platform {

class TextFile {
 public:
  // The DOS name used for opening and in error reports.
  void Assign(std::string_view dosName);
  const std::string& Name() const { return dosName_; }

  void SetTrapErrors(bool trap) { trap_ = trap; }
  bool TrapErrors() const { return trap_; }
  FileError Status() const { return status_; }
  bool Failed() const { return status_ != FileError::kNone; }
  void ClearStatus() { status_ = FileError::kNone; }

  // Opens the assigned file for reading; false (trapped) on failure.
  bool Reset();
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

  // True at the end of the text (end of data or a Ctrl+Z byte), and after an
  // error, so that a loop reading up to the end always ends.
  bool Eof();

  // Reading rules (each a no-op returning 0/false/empty after an error):
  // B: blanks, tabs, form feeds and line ends skipped; TRUE/FALSE any case, 1, 0.
  bool ReadBool();
  // I: skip as above; signed decimal or base#digits (2..36), bare #digits
  // hexadecimal; -32767..32767.
  int16_t ReadInt();
  // I for byte fields: as ReadInt, value 0..255.
  uint8_t ReadByte();
  // R: skip as above; optionally signed decimal with optional fraction and
  // exponent (E or D); single precision.
  float ReadReal();
  // S: no skipping; characters up to the end of the line, at most maxLen;
  // the rest of the line stays for SkipLine.
  std::string ReadString(size_t maxLen);
  // C: the one character at the current position (a line end reads as CR
  // and stays for SkipLine).
  char ReadChar();
  // Skips the rest of the line up to and including its line end.
  void SkipLine();
  // ReadString(maxLen) then SkipLine.
  std::string ReadLine(size_t maxLen);

  // Writing (text as bytes, no translation).
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});

  // Back to a closed, untrapped file with no name (tests).
  void ResetState();

 private:
  enum class Mode { kClosed, kRead, kWrite };
  bool Fail(FileError error);  // trapped: record; else fatal

  std::string dosName_;
  bool trap_ = false;
  FileError status_ = FileError::kNone;
  Mode mode_ = Mode::kClosed;
  std::string data_;  // whole text when reading
  size_t pos_ = 0;
  int fd_ = -1;
  std::string hostPath_;
  SaveTarget target_;  // where a save lands
  bool atomic_ = false;
  bool outputOpen_ = false;  // written output still goes somewhere
  std::string outBuffer_;
};

// The program's one text file variable.
TextFile& ProgramFile();

// Reads up to maxLen bytes from offset of a file, as a direct-access file is
// read; nothing (and *error set) when it cannot be opened. Never fatal.
bool ReadFileBytes(std::string_view dosName, uint64_t offset, size_t maxLen, std::string* out,
                   FileError* error = nullptr);

}  // namespace platform
