// Text record files: comma-separated items, strings in double quotes, booleans as
// #TRUE#/#FALSE#, one record a line. Files are written beside their final name and
// renamed into place on Commit(), so a failure never leaves a half-written file.
#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

// A binary or text file written to a temporary name beside the target and renamed over
// it on Commit(), after its bytes have reached the disk. Without Commit() (an error, a
// cancel) the temporary file is removed and the old file stays untouched. An existing
// target that may not be written is left alone. Failures raise the classic file errors:
// 61 "Disk full", 70 "Permission denied", 76 "Path not found", ...
// A file that is not `durable` (one that lives only for a moment, such as a temporary
// working copy) is renamed into place without waiting for the disk: readers still see the
// old file or the whole new one, but a power cut may lose it.
class AtomicFile {
 public:
  explicit AtomicFile(std::string path, bool binary = true, bool durable = true);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void WriteBytes(const void* data, size_t n);
  void WriteText(std::string_view text) { WriteBytes(text.data(), text.size()); }
  // Every byte to the disk and the temporary file closed, the name not yet taken: a full
  // disk or a failing device shows here, so that a save of several files can make them all
  // before any of them replaces a file. Commit() then only renames.
  void Finish();
  void Commit();
  const std::string& Path() const noexcept { return path_; }

 private:
  void Flush();
  void WriteAll(const char* data, size_t n);

  std::string path_, temp_;
  std::string buffer_;
  int fd_ = -1;
  bool durable_ = true;
  bool finished_ = false;
  bool committed_ = false;
};

// For tests: when set, the steps of writing a temporary file ("open", "write", "sync")
// ask it first; a nonzero answer makes that step fail with that errno value (ENOSPC
// stands for a full disk, EACCES for a folder that may not be written).
inline std::function<int(std::string_view step)> AtomicFileFault;

class RecordWriter {
 public:
  explicit RecordWriter(std::string path) : file_(std::move(path), true) {}

  // One record: the items separated by commas, then the line end.
  template <class... Items>
  void Write(const Items&... items) {
    std::string line;
    bool first = true;
    ((Append(line, items, first)), ...);
    line += "\r\n";
    file_.WriteText(line);
  }
  // A line written as it stands (print form).
  void PrintLine(std::string_view text) {
    file_.WriteText(text);
    file_.WriteText("\r\n");
  }
  void Commit() { file_.Commit(); }

  static std::string Item(const std::string& s);
  static std::string Item(const char* s) { return Item(std::string(s)); }
  static std::string Item(std::string_view s) { return Item(std::string(s)); }
  static std::string Item(double v);
  static std::string Item(float v);
  static std::string Item(bool v) { return v ? "#TRUE#" : "#FALSE#"; }
  static std::string Item(int v) { return std::to_string(v); }
  static std::string Item(long v) { return std::to_string(v); }
  static std::string Item(long long v) { return std::to_string(v); }
  static std::string Item(int16_t v) { return std::to_string(v); }
  static std::string Item(unsigned v) { return std::to_string(v); }

 private:
  template <class T>
  static void Append(std::string& line, const T& item, bool& first) {
    if (!first) line += ',';
    first = false;
    line += Item(item);
  }
  AtomicFile file_;
};

// Reads records back item by item. Reading past the end raises 62 "Input past end of
// file"; a non-number where a number is expected raises 13 "Type mismatch".
class RecordReader {
 public:
  explicit RecordReader(const std::string& path);  // raises 53 when the file is missing
  static RecordReader FromText(std::string text);

  std::string ReadString();
  double ReadDouble();
  float ReadSingle();
  int16_t ReadInt16();  // rounds half to even, 6 "Overflow" outside the range
  int32_t ReadInt32();
  bool ReadBool();
  std::string LineInput();  // the rest of the current line
  // The text of the next item where a number is expected, unconverted (a reader that names
  // the item it refuses).
  std::string ReadNumberText() { return NextNumberItem(); }
  bool Eof() const;

  const std::string& Path() const noexcept { return path_; }

 private:
  RecordReader() = default;
  std::string NextNumberItem();
  void SkipBlanks();
  void SkipSeparator();
  std::string path_, text_;
  size_t pos_ = 0;
};

// True when a file (not a folder) exists under that name.
// The whole file's bytes in one read (53 "File not found", 70 "Permission denied").
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
// True when a folder exists under that name.
bool FolderExists(const std::string& path);
// Length of a file in bytes, -1 when it does not exist.
long long FileLength(const std::string& path);

}  // namespace qv
