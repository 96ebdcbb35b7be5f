// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/drives.h"
#include "platform/fd_io.h"
#include "platform/file_save.h"
#include "platform/value_reading.h"

namespace platform {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr size_t kFlushSize = 64 * 1024;
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kMinReadChunk = 4 * 1024;
// What a value read may look at beyond its start: its blanks, line ends and
// characters. A value that runs on past it is a Line too long error.
constexpr size_t kValueLookahead = 64 * 1024;
// The longest line a file read piece by piece may have; a longer one is a
// Line too long error rather than a skip through all of it.
constexpr size_t kMaxSkippedLine = 1024 * 1024;

// A write that stops short without a host error counts as a full device
// (WriteAll reports it as ENOSPC).
FileError WriteOut(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes) ? FileError::kNone : ClassifyErrno(errno);
}

// Opens a file to read only when it is a regular file: what is not one
// counts as not found, a directory as the Operation error that reading it
// would give. *size is what the file holds.
int OpenToRead(const std::string& path, FileError* error, uint64_t* size) {
  ReadableFile file = OpenRegularToRead(path);
  *size = file.size;
  if (file.fd < 0) {
    *error = !file.otherKind        ? ClassifyErrno(file.error)
             : file.error == EISDIR ? FileError::kOperation
                                    : FileError::kFileNotFound;
  }
  return file.fd;
}

}  // namespace

void TextFile::Assign(std::string_view dosName) {
  if (IsOpen()) Close();
  dosName_ = std::string(dosName);
}

bool TextFile::Fail(FileError error) {
  if (mode_ == Mode::kRead) EndText();
  if (mode_ == Mode::kWrite) {
    // The output is dropped; an atomic save has not touched the old file.
    if (fd_ >= 0) CloseFd(fd_);
    fd_ = -1;
    outputOpen_ = false;
    outBuffer_.clear();
  }
  if (!trap_) FatalFileError(error, dosName_);
  if (status_ == FileError::kNone) status_ = error;
  return false;
}

namespace {

std::optional<ResolvedName> ResolveOn(DriveTable* drives, std::string_view dosName, bool forCreate,
                                      FileError* error) {
  if (!drives) {
    *error = FileError::kFileNotFound;
    return std::nullopt;
  }
  return ResolveDosName(*drives, dosName, forCreate, error);
}

}  // namespace

bool TextFile::Reset(uint64_t sizeLimit, Reading reading) {
  if (IsOpen()) Close();
  status_ = FileError::kNone;
  FileError error = FileError::kNone;
  std::optional<ResolvedName> name = ResolveOn(drives_, dosName_, false, &error);
  if (!name) return Fail(error);
  uint64_t size = 0;
  int fd = OpenToRead(name->hostPath, &error, &size);
  if (fd < 0) return Fail(error);
  if (size > sizeLimit) {
    CloseFd(fd);
    return Fail(FileError::kLineTooLong);
  }
  hostPath_ = name->hostPath;
  data_.clear();
  pos_ = 0;
  readFd_ = fd;
  unreadHint_ = size;
  textEnded_ = false;
  mode_ = Mode::kRead;
  // A file with a limit is read whole at once, up to one byte beyond the
  // limit, so that a file that grew meanwhile is still refused.
  if (sizeLimit != kNoSizeLimit && reading == Reading::kWhole &&
      Fill(static_cast<size_t>(sizeLimit) + 1) && data_.size() > sizeLimit) {
    Fail(FileError::kLineTooLong);
  }
  if (Failed()) {
    mode_ = Mode::kClosed;
    data_.clear();
    return false;
  }
  return true;
}

void TextFile::ResetFromBytes(std::string bytes) {
  if (IsOpen()) Close();
  status_ = FileError::kNone;
  size_t end = bytes.find(kCtrlZ);
  if (end != std::string::npos) bytes.resize(end);
  data_ = std::move(bytes);
  pos_ = 0;
  textEnded_ = true;
  mode_ = Mode::kRead;
}

bool TextFile::Fill(size_t want) {
  while (data_.size() - pos_ < want && !textEnded_) {
    // Only what is still to be read is kept.
    if (pos_ > 0) {
      data_.erase(0, pos_);
      pos_ = 0;
    }
    const size_t held = data_.size();
    // One byte more than the file still holds, so that a short read tells
    // its end at once; a file that grows is read on in fuller pieces.
    const size_t chunk =
        static_cast<size_t>(std::clamp<uint64_t>(unreadHint_ + 1, kMinReadChunk, kReadChunk));
    data_.resize(held + chunk);
    ssize_t n = ReadFull(readFd_, std::as_writable_bytes(std::span(data_.data() + held, chunk)));
    if (n < 0) {
      int err = errno;
      data_.resize(held);
      return Fail(ClassifyErrno(err));
    }
    unreadHint_ -= std::min<uint64_t>(unreadHint_, static_cast<uint64_t>(n));
    data_.resize(held + static_cast<size_t>(n));
    size_t end = data_.find(kCtrlZ, held);
    if (end != std::string::npos) data_.resize(end);
    // A read that stops short has reached the end of the file.
    if (static_cast<size_t>(n) < chunk || end != std::string::npos) EndText();
  }
  return true;
}

void TextFile::EndText() {
  if (readFd_ >= 0) CloseFd(readFd_);
  readFd_ = -1;
  textEnded_ = true;
}

bool TextFile::Rewrite(bool atomic) {
  if (IsOpen()) Close();
  status_ = FileError::kNone;
  FileError error = FileError::kNone;
  std::optional<ResolvedName> name = ResolveOn(drives_, dosName_, true, &error);
  if (!name) return Fail(error);
  error = FindSaveTarget(name->hostPath, &target_);
  if (error != FileError::kNone) return Fail(error);
  // A file that may not be written may not be replaced either.
  if (target_.exists && ::faccessat(AT_FDCWD, target_.path.c_str(), W_OK, AT_EACCESS) != 0) {
    return Fail(ClassifyErrno(errno));
  }
  atomic_ = atomic;
  outBuffer_.clear();
  if (!atomic) {
    fd_ = OpenRetrying(target_.path,
                       O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY, 0666);
    if (fd_ < 0) return Fail(ClassifyErrno(errno));
  }
  mode_ = Mode::kWrite;
  outputOpen_ = true;
  return true;
}

void TextFile::Close() {
  if (mode_ == Mode::kClosed) return;
  if (mode_ == Mode::kRead) {
    EndText();
    data_.clear();
    data_.shrink_to_fit();
    pos_ = 0;
    mode_ = Mode::kClosed;
    if (trap_) status_ = FileError::kNone;
    return;
  }
  if (!outputOpen_) {
    // An earlier trapped error already dropped the output; the status stays
    // so that the caller learns the file was not written.
    mode_ = Mode::kClosed;
    return;
  }
  FileError error = FileError::kNone;
  if (atomic_) {
    error = SaveWholeFile(target_, outBuffer_);
  } else {
    error = WriteOut(fd_, outBuffer_);
    FileError closed = ClassifyErrno(CloseFd(fd_));
    fd_ = -1;
    if (error == FileError::kNone) error = closed;
  }
  outBuffer_.clear();
  if (error != FileError::kNone) {
    Fail(error);
    mode_ = Mode::kClosed;
    return;
  }
  outputOpen_ = false;
  mode_ = Mode::kClosed;
  if (trap_) status_ = FileError::kNone;
}

bool TextFile::Eof() {
  if (Failed()) return true;
  if (mode_ != Mode::kRead) {
    Fail(FileError::kFileNotOpen);
    return true;
  }
  return !Fill(1) || pos_ >= data_.size();
}

// One read of a value: a no-op after an error, else the rule's result on
// the text held, which reaches at least lookahead bytes on.
template <typename T, typename Rule>
T TextFile::ReadWith(size_t lookahead, Rule rule) {
  if (Failed()) return T{};
  if (mode_ != Mode::kRead) {
    Fail(FileError::kFileNotOpen);
    return T{};
  }
  if (!Fill(lookahead)) return T{};
  ReadResult<T> r = rule();
  // A value that ran to the end of what is held while the text goes on was
  // longer than the reader can hold.
  if (!textEnded_ && pos_ >= data_.size()) r.error = FileError::kLineTooLong;
  if (r.error != FileError::kNone) {
    Fail(r.error);
    return T{};
  }
  return std::move(r.value);
}

bool TextFile::ReadBool() {
  return ReadWith<bool>(kValueLookahead, [&] { return ReadBoolAt(data_, pos_); });
}

int16_t TextFile::ReadInt() {
  return ReadWith<int16_t>(kValueLookahead, [&] { return ReadIntAt(data_, pos_); });
}

uint8_t TextFile::ReadByte() {
  return ReadWith<uint8_t>(kValueLookahead, [&] { return ReadByteAt(data_, pos_); });
}

float TextFile::ReadReal() {
  return ReadWith<float>(kValueLookahead, [&] { return ReadRealAt(data_, pos_); });
}

std::string_view TextFile::ReadStringView(size_t maxLen) {
  // Its characters and the line end after them (CR LF).
  size_t lookahead = std::min(maxLen, kValueLookahead) + 2;
  return ReadWith<std::string_view>(lookahead,
                                    [&] { return ReadStringViewAt(data_, pos_, maxLen); });
}

std::string TextFile::ReadString(size_t maxLen) {
  return std::string(ReadStringView(maxLen));
}

char TextFile::ReadChar() {
  return ReadWith<char>(2, [&] { return ReadCharAt(data_, pos_); });
}

void TextFile::SkipLine() {
  if (Failed()) return;
  if (mode_ != Mode::kRead) {
    Fail(FileError::kFileNotOpen);
    return;
  }
  SkipPastLineEnd(kMaxSkippedLine);
}

bool TextFile::SkipRestOfLongLine(uint64_t maxBytes) {
  if (status_ != FileError::kLineTooLong || mode_ != Mode::kRead) return false;
  status_ = FileError::kNone;
  return SkipPastLineEnd(maxBytes);
}

bool TextFile::SkipPastLineEnd(uint64_t maxBytes, uint64_t before) {
  uint64_t skipped = before;
  char last = pos_ > 0 ? data_[pos_ - 1] : '\0';  // the byte before the line end, a CR or not
  while (Fill(1)) {
    size_t lineEnd = data_.find('\n', pos_);
    if (lineEnd != std::string::npos) {
      if (lineEnd > pos_) last = data_[lineEnd - 1];
      skipped += lineEnd - pos_;
      if (last == '\r' && skipped > 0) --skipped;
      // Held whole, a line is still one over the bound: the line end stays
      // for SkipRestOfLongLine to move past.
      if (skipped > maxBytes) {
        pos_ = lineEnd;
        if (!trap_ || status_ != FileError::kNone) return Fail(FileError::kLineTooLong);
        status_ = FileError::kLineTooLong;
        return false;
      }
      pos_ = lineEnd + 1;
      return true;
    }
    if (data_.size() > pos_) last = data_.back();
    skipped += data_.size() - pos_;
    pos_ = data_.size();
    if (textEnded_) return true;
    if (skipped > maxBytes) {
      // Trapped, the text stays open, for SkipRestOfLongLine to go on
      // past the line; Close ends it.
      if (!trap_ || status_ != FileError::kNone) return Fail(FileError::kLineTooLong);
      status_ = FileError::kLineTooLong;
      return false;
    }
  }
  return false;
}

std::string TextFile::ReadLine(size_t maxLen) {
  return std::string(ReadLineView(maxLen));
}

std::string_view TextFile::ReadLineView(size_t maxLen) {
  // A line held whole with its end, and short enough, is taken at once:
  // what ReadString and SkipLine would give, without their looking ahead.
  if (!Failed() && mode_ == Mode::kRead && pos_ < data_.size()) {
    const char* at = data_.data() + pos_;
    const void* lf = std::memchr(at, '\n', data_.size() - pos_);
    if (lf != nullptr) {
      size_t length = static_cast<size_t>(static_cast<const char*>(lf) - at);
      size_t next = pos_ + length + 1;
      if (length > 0 && at[length - 1] == '\r') --length;
      if (length <= maxLen) {
        pos_ = next;
        return {at, length};
      }
    }
  }
  // SkipLine may bring more of the file in, which moves the text held.
  lineCopy_.assign(ReadStringView(maxLen));
  // The bound is the line's whole length, the characters taken included.
  if (!Failed()) SkipPastLineEnd(kMaxSkippedLine, lineCopy_.size());
  return lineCopy_;
}

void TextFile::Write(std::string_view text) {
  if (Failed()) return;
  if (mode_ != Mode::kWrite || !outputOpen_) {
    Fail(FileError::kFileNotOpen);
    return;
  }
  outBuffer_.append(text);
  // An atomic save keeps everything until Close; a plain file is written
  // as it grows.
  if (!atomic_ && outBuffer_.size() >= kFlushSize) {
    FileError error = WriteOut(fd_, outBuffer_);
    outBuffer_.clear();
    if (error != FileError::kNone) Fail(error);
  }
}

void TextFile::WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextFile::ResetState() {
  if (fd_ >= 0) CloseFd(fd_);
  if (readFd_ >= 0) CloseFd(readFd_);
  *this = TextFile(*drives_);
}

int ReadErrno(DriveTable& drives, std::string_view dosName) {
  std::optional<ResolvedName> name = ResolveDosName(drives, dosName, false);
  if (!name) return errno;
  int fd = OpenNoWait(name->hostPath);
  if (fd < 0) return errno;
  CloseFd(fd);
  return 0;
}

ReadResult<std::string> ReadListedFileHead(const std::string& hostPath, size_t maxLen) {
  int fd = OpenNoWait(hostPath);
  if (fd < 0) return {.error = ClassifyErrno(errno)};
  struct stat st;
  ReadResult<std::string> read;
  if (::fstat(fd, &st) != 0) {
    read.error = ClassifyErrno(errno);
  } else if (!S_ISREG(st.st_mode)) {
    read.error = FileError::kFileNotFound;
  } else {
    read.value.resize(static_cast<size_t>(std::min<uint64_t>(maxLen, st.st_size)));
    ssize_t n =
        ReadFull(fd, std::as_writable_bytes(std::span(read.value.data(), read.value.size())));
    if (n < 0) {
      read.error = ClassifyErrno(errno);
      read.value.clear();
    } else {
      read.value.resize(static_cast<size_t>(n));
    }
  }
  CloseFd(fd);
  return read;
}

ReadResult<std::string> ReadFileBytes(DriveTable& drives, std::string_view dosName, uint64_t offset,
                                      size_t maxLen) {
  FileError why = FileError::kNone;
  std::optional<ResolvedName> name = ResolveDosName(drives, dosName, false, &why);
  if (!name) return {.error = why};
  uint64_t size = 0;
  int fd = OpenToRead(name->hostPath, &why, &size);
  if (fd < 0) return {.error = why};
  ReadResult<std::string> read;
  std::string* out = &read.value;
  // The buffer is no larger than what the file holds, whatever the caller
  // allows for.
  size_t want = offset < size ? static_cast<size_t>(std::min<uint64_t>(maxLen, size - offset)) : 0;
  size_t got = 0;
  char chunk[16 * 1024];
  while (got < maxLen) {
    size_t ask = std::min(sizeof chunk, maxLen - got);
    ssize_t n = ReadFull(fd, std::as_writable_bytes(std::span(chunk, ask)),
                         static_cast<off_t>(offset + got));
    if (n < 0) {
      int err = errno;
      CloseFd(fd);
      return {.error = ClassifyErrno(err)};
    }
    if (n == 0) break;
    if (got == 0) out->reserve(want);
    out->append(chunk, static_cast<size_t>(n));
    got += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < ask) break;  // the end of the file
  }
  CloseFd(fd);
  return read;
}

}  // namespace platform
