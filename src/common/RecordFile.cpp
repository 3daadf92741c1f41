#include "common/RecordFile.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "common/Convert.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "common/TextCodec.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

[[noreturn]] void RaiseForErrno(int err, int fallback) {
  switch (err) {
    case ENOENT: Raise(ErrPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS: Raise(ErrPermissionDenied);
    case ENOSPC: Raise(ErrDiskFull);
    case EISDIR: Raise(ErrPathFileAccess);
    default: Raise(fallback);
  }
}

}  // namespace

AtomicFile::AtomicFile(std::string path, bool binary) : path_(std::move(path)) {
  if (path_.empty()) Raise(ErrBadFileName);
  temp_ = path_ + ".~tmp";
  errno = 0;
  out_.open(temp_, binary ? std::ios::binary | std::ios::trunc | std::ios::out : std::ios::trunc | std::ios::out);
  if (!out_) RaiseForErrno(errno, ErrPathFileAccess);
}

AtomicFile::~AtomicFile() {
  if (!committed_) {
    out_.close();
    std::error_code ec;
    fs::remove(temp_, ec);
  }
}

void AtomicFile::WriteBytes(const void* data, size_t n) {
  errno = 0;
  out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
  if (!out_) RaiseForErrno(errno, ErrDeviceIO);
}

void AtomicFile::Commit() {
  if (committed_) return;
  errno = 0;
  out_.flush();
  if (!out_) RaiseForErrno(errno, ErrDeviceIO);
  out_.close();
  if (out_.fail()) RaiseForErrno(errno, ErrDeviceIO);
  std::error_code ec;
  fs::rename(temp_, path_, ec);
  if (ec) {
    fs::remove(temp_, ec);
    Raise(ErrPermissionDenied);
  }
  committed_ = true;
}

std::string RecordWriter::Item(const std::string& s) { return "\"" + s + "\""; }
std::string RecordWriter::Item(double v) { return NumText(v); }
std::string RecordWriter::Item(float v) { return NumText(v); }

RecordReader::RecordReader(const std::string& path) : path_(path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) Raise(ErrFileNotFound);
  std::ifstream in(path, std::ios::binary);
  if (!in) Raise(ErrPermissionDenied);
  std::ostringstream ss;
  ss << in.rdbuf();
  text_ = DecodeText(ss.str());
}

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
