#include "common/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>

#include "common/Convert.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "common/TextCodec.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

constexpr size_t kWriteBuffer = size_t{1} << 16;

[[noreturn]] void RaiseForErrno(int err, int fallback) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: Raise(ErrPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: Raise(ErrPermissionDenied);
    case ENOSPC:
    case EDQUOT: Raise(ErrDiskFull);
    case EISDIR: Raise(ErrPathFileAccess);
    case EMFILE:
    case ENFILE: Raise(ErrTooManyFiles);
    case EIO: Raise(ErrDeviceIO);
    default: Raise(fallback);
  }
}

// The errno value a test asks a step to fail with, 0 for none.
int InjectedFault(std::string_view step) { return AtomicFileFault ? AtomicFileFault(step) : 0; }

// Makes the renaming durable; a folder that cannot be synced is no reason to fail, the
// file itself is already on the disk.
void SyncFolderOf(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

AtomicFile::AtomicFile(std::string path, bool binary, bool durable) : path_(std::move(path)), durable_(durable) {
  (void)binary;  // text and binary files are written alike on this platform
  if (path_.empty()) Raise(ErrBadFileName);
  temp_ = path_ + ".~tmp";
  struct stat old {};
  const bool replacing = ::stat(path_.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) Raise(ErrPathFileAccess);
    // A write-protected file is not replaced behind the user's back.
    if (::access(path_.c_str(), W_OK) != 0) RaiseForErrno(errno, ErrPermissionDenied);
  }
  if (const int err = InjectedFault("open")) RaiseForErrno(err, ErrPathFileAccess);
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) RaiseForErrno(errno, ErrPathFileAccess);
  if (replacing) (void)::fchmod(fd_, old.st_mode & 0777);  // the new file keeps the old one's access rights
  buffer_.reserve(kWriteBuffer);
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void AtomicFile::WriteAll(const char* data, size_t n) {
  while (n > 0) {
    if (const int err = InjectedFault("write")) RaiseForErrno(err, ErrDeviceIO);
    const ssize_t written = ::write(fd_, data, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      RaiseForErrno(errno, ErrDeviceIO);
    }
    if (written == 0) Raise(ErrDiskFull);
    data += written;
    n -= static_cast<size_t>(written);
  }
}

void AtomicFile::Flush() {
  WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void AtomicFile::WriteBytes(const void* data, size_t n) {
  if (fd_ < 0) Raise(ErrBadFileMode);
  const char* bytes = static_cast<const char*>(data);
  if (buffer_.size() + n <= kWriteBuffer) {
    buffer_.append(bytes, n);
    return;
  }
  Flush();
  if (n >= kWriteBuffer) {
    WriteAll(bytes, n);
  } else {
    buffer_.append(bytes, n);
  }
}

void AtomicFile::Finish() {
  if (finished_) return;
  if (fd_ < 0) Raise(ErrBadFileMode);
  Flush();
  // The bytes reach the disk before the name moves: a crash or a power cut leaves the
  // old file or the complete new one, never an empty one.
  if (durable_) {
    if (const int err = InjectedFault("sync")) RaiseForErrno(err, ErrDeviceIO);
    if (::fsync(fd_) != 0 && errno != EINVAL) RaiseForErrno(errno, ErrDeviceIO);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) RaiseForErrno(errno, ErrDeviceIO);
  finished_ = true;
}

void AtomicFile::Commit() {
  if (committed_) return;
  Finish();
  if (::rename(temp_.c_str(), path_.c_str()) != 0) RaiseForErrno(errno, ErrPathFileAccess);
  committed_ = true;
  if (durable_) SyncFolderOf(path_);
}

// A string item ends at its next quote, so a quote inside a text would split the item and
// leave a file that no longer reads back; it is written as an apostrophe.
std::string RecordWriter::Item(const std::string& s) {
  std::string text = s;
  std::replace(text.begin(), text.end(), '"', '\'');
  return "\"" + text + "\"";
}
std::string RecordWriter::Item(double v) { return NumText(v); }
std::string RecordWriter::Item(float v) { return NumText(v); }

std::string ReadFileBytes(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) Raise(ErrFileNotFound);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) Raise(ErrPermissionDenied);
  std::string bytes;
  const auto size = fs::file_size(path, ec);
  if (!ec) bytes.resize(static_cast<size_t>(size));
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f.get());
  bytes.resize(got);
  // A file that grew since its size was taken is read to its end.
  char chunk[65536];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, f.get())) bytes.append(chunk, n);
  if (std::ferror(f.get())) Raise(ErrPathFileAccess);
  return bytes;
}

RecordReader::RecordReader(const std::string& path) : path_(path) { text_ = DecodeText(ReadFileBytes(path)); }

RecordReader RecordReader::FromText(std::string text) {
  RecordReader r;
  r.text_ = DecodeText(text);
  return r;
}

void RecordReader::SkipBlanks() {
  while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
}

// After an item: blanks, then one comma or one line end.
void RecordReader::SkipSeparator() {
  SkipBlanks();
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == ',') {
    ++pos_;
  } else if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

bool RecordReader::Eof() const {
  size_t p = pos_;
  while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t' || text_[p] == '\r' || text_[p] == '\n' ||
                              text_[p] == '\x1a'))
    ++p;
  return p >= text_.size();
}

std::string RecordReader::ReadString() {
  while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n'))
    ++pos_;
  if (pos_ >= text_.size()) Raise(ErrInputPastEnd);
  std::string s;
  if (text_[pos_] == '"') {
    size_t end = text_.find('"', pos_ + 1);
    if (end == std::string::npos) end = text_.size();
    s = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = std::min(end + 1, text_.size());
  } else {
    size_t end = text_.find_first_of(",\r\n", pos_);
    if (end == std::string::npos) end = text_.size();
    s = text_.substr(pos_, end - pos_);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    pos_ = end;
  }
  SkipSeparator();
  return s;
}

std::string RecordReader::NextNumberItem() {
  while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n'))
    ++pos_;
  if (pos_ >= text_.size()) Raise(ErrInputPastEnd);
  if (text_[pos_] == '"') return ReadString();
  size_t end = text_.find_first_of(", \t\r\n", pos_);
  if (end == std::string::npos) end = text_.size();
  std::string s = text_.substr(pos_, end - pos_);
  pos_ = end;
  SkipSeparator();
  return s;
}

double RecordReader::ReadDouble() {
  std::string s = NextNumberItem();
  if (s == "#TRUE#") return -1;
  if (s == "#FALSE#") return 0;
  if (s.empty()) return 0;
  auto v = ParseNumber(s);
  if (!v) Raise(ErrTypeMismatch);
  return *v;
}


float RecordReader::ReadSingle() { return CSng(ReadDouble()); }
int16_t RecordReader::ReadInt16() { return CInt(ReadDouble()); }
int32_t RecordReader::ReadInt32() { return CLng(ReadDouble()); }

bool RecordReader::ReadBool() {
  std::string s = NextNumberItem();
  if (s == "#TRUE#") return true;
  if (s == "#FALSE#") return false;
  auto v = ParseNumber(s);
  if (!v) Raise(ErrTypeMismatch);
  return *v != 0;
}

std::string RecordReader::LineInput() {
  if (pos_ >= text_.size()) Raise(ErrInputPastEnd);
  size_t end = text_.find_first_of("\r\n", pos_);
  if (end == std::string::npos) end = text_.size();
  std::string s = text_.substr(pos_, end - pos_);
  pos_ = end;
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return s;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool FolderExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

long long FileLength(const std::string& path) {
  std::error_code ec;
  auto n = fs::file_size(path, ec);
  return ec ? -1 : static_cast<long long>(n);
}

}  // namespace qv
