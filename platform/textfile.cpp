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

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads the whole of fd; the host error, or 0.
int ReadAll(int fd, std::string* out) {
  char chunk[64 * 1024];
  for (;;) {
    ssize_t n = ReadFull(fd, std::as_writable_bytes(std::span(chunk)));
    if (n < 0) return errno;
    out->append(chunk, static_cast<size_t>(n));
    if (static_cast<size_t>(n) < sizeof chunk) return 0;
  }
}

// A write that stops short without a host error counts as a full device
// (WriteAll reports it as ENOSPC).
FileError WriteOut(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes) ? FileError::kNone : ClassifyErrno(errno);
}

FileError CloseFd(int fd) {
  // Linux closes the descriptor even when close reports EINTR: no retry.
  if (::close(fd) != 0 && errno != EINTR) return ClassifyErrno(errno);
  return FileError::kNone;
}

}  // namespace

void TextFile::Assign(std::string_view dosName) {
  if (IsOpen()) Close();
  dosName_ = std::string(dosName);
}

bool TextFile::Fail(FileError error) {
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

bool TextFile::Reset() {
  if (IsOpen()) Close();
  status_ = FileError::kNone;
  FileError error = FileError::kNone;
  std::optional<ResolvedName> name = ResolveDosName(dosName_, false, &error);
  if (!name) return Fail(error);
  int fd = OpenRetrying(name->hostPath.c_str(), O_RDONLY);
  if (fd < 0) return Fail(ClassifyErrno(errno));
  std::string bytes;
  int err = ReadAll(fd, &bytes);
  CloseFd(fd);
  if (err != 0) return Fail(ClassifyErrno(err));
  hostPath_ = name->hostPath;
  ResetFromBytes(std::move(bytes));
  return true;
}

void TextFile::ResetFromBytes(std::string bytes) {
  if (mode_ == Mode::kWrite) Close();
  status_ = FileError::kNone;
  size_t end = bytes.find(kCtrlZ);
  if (end != std::string::npos) bytes.resize(end);
  data_ = std::move(bytes);
  pos_ = 0;
  mode_ = Mode::kRead;
}

bool TextFile::Rewrite(bool atomic) {
  if (IsOpen()) Close();
  status_ = FileError::kNone;
  FileError error = FileError::kNone;
  std::optional<ResolvedName> name = ResolveDosName(dosName_, true, &error);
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
    fd_ = OpenRetrying(target_.path.c_str(),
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
    FileError closed = CloseFd(fd_);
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
  return pos_ >= data_.size();
}

namespace {

// One read of a value: a no-op after an error, else the rule's result.
template <typename T, typename Rule>
T ReadValue(TextFile& file, bool readable, Rule rule, const auto& fail) {
  if (file.Failed()) return T{};
  if (!readable) {
    fail(FileError::kFileNotOpen);
    return T{};
  }
  ReadResult<T> r = rule();
  if (r.error != FileError::kNone) {
    fail(r.error);
    return T{};
  }
  return r.value;
}

}  // namespace

bool TextFile::ReadBool() {
  return ReadValue<bool>(
      *this, mode_ == Mode::kRead, [&] { return ReadBoolAt(data_, pos_); },
      [&](FileError e) { Fail(e); });
}

int16_t TextFile::ReadInt() {
  return ReadValue<int16_t>(
      *this, mode_ == Mode::kRead, [&] { return ReadIntAt(data_, pos_); },
      [&](FileError e) { Fail(e); });
}

uint8_t TextFile::ReadByte() {
  return ReadValue<uint8_t>(
      *this, mode_ == Mode::kRead, [&] { return ReadByteAt(data_, pos_); },
      [&](FileError e) { Fail(e); });
}

float TextFile::ReadReal() {
  return ReadValue<float>(
      *this, mode_ == Mode::kRead, [&] { return ReadRealAt(data_, pos_); },
      [&](FileError e) { Fail(e); });
}

std::string TextFile::ReadString(size_t maxLen) {
  return ReadValue<std::string>(
      *this, mode_ == Mode::kRead, [&] { return ReadStringAt(data_, pos_, maxLen); },
      [&](FileError e) { Fail(e); });
}

char TextFile::ReadChar() {
  return ReadValue<char>(
      *this, mode_ == Mode::kRead, [&] { return ReadCharAt(data_, pos_); },
      [&](FileError e) { Fail(e); });
}

void TextFile::SkipLine() {
  if (Failed()) return;
  if (mode_ != Mode::kRead) {
    Fail(FileError::kFileNotOpen);
    return;
  }
  SkipLineAt(data_, pos_);
}

std::string TextFile::ReadLine(size_t maxLen) {
  std::string line = ReadString(maxLen);
  SkipLine();
  return line;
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
  *this = TextFile();
}

TextFile& ProgramFile() {
  static TextFile file;
  return file;
}

bool ReadFileBytes(std::string_view dosName, uint64_t offset, size_t maxLen, std::string* out,
                   FileError* error) {
  out->clear();
  FileError why = FileError::kNone;
  std::optional<ResolvedName> name = ResolveDosName(dosName, false, &why);
  auto fail = [&](FileError e) {
    if (error) *error = e;
    return false;
  };
  if (!name) return fail(why);
  int fd = OpenRetrying(name->hostPath.c_str(), O_RDONLY);
  if (fd < 0) return fail(ClassifyErrno(errno));
  // The buffer is no larger than what the file holds, whatever the caller
  // allows for.
  struct stat st;
  size_t want = 0;
  if (::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      CloseFd(fd);
      return fail(ClassifyErrno(EISDIR));
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (S_ISREG(st.st_mode) && offset < size) {
      want = static_cast<size_t>(std::min<uint64_t>(maxLen, size - offset));
    }
  }
  size_t got = 0;
  char chunk[16 * 1024];
  while (got < maxLen) {
    size_t ask = std::min(sizeof chunk, maxLen - got);
    ssize_t n = ReadFull(fd, std::as_writable_bytes(std::span(chunk, ask)),
                         static_cast<off_t>(offset + got));
    if (n < 0) {
      int err = errno;
      CloseFd(fd);
      out->clear();
      return fail(ClassifyErrno(err));
    }
    if (n == 0) break;
    if (got == 0) out->reserve(want);
    out->append(chunk, static_cast<size_t>(n));
    got += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < ask) break;  // the end of the file
  }
  CloseFd(fd);
  if (error) *error = FileError::kNone;
  return true;
}

}  // namespace platform
