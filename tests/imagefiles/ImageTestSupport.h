// Set-up and small file builders for the pattern file tests: BMP and TIFF fixtures
// written by the tests themselves, a clean picture record, the conversion library found
// beside the test program.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "imagefiles/ConvLibBinding.h"
#include "imagefiles/ImageDialogs.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv::test {

using Bytes = std::vector<uint8_t>;

inline std::string ExeFolder() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
}

inline void ResetImageFileState(const std::string& displayFolder) {
  Drive_Program.clear();
  Path_Program = ExeFolder();
  ForgetConvLibBindings();
  CurrentPictureInfo = PictureInfo{};
  CurrentPictureInfo.FileForDisplay.Drive = "";
  CurrentPictureInfo.FileForDisplay.Path = displayFolder;
  PatternPixels.ReDim(1, 1, 1, 1);
  OpenWorkingMode = LoadIntoMode = SpeedLoadMode = false;
  KeepBmpFlag = false;
  PictureModified = false;
  ShowAsInFileFlag = true;
  DisplayMinLevel = 0;
  DisplayMaxLevel = 255;
  ImageMaxLevel = ImageMinLevel = 0;
  HistBinWidth = EqualizeLUTBinWidth = 1;
  ImageFilesHooks = ImageFilesHooksRecord{};
  AskApplyLUTHook = nullptr;
  ShowRawReaderDialogHook = nullptr;
  ShowRealRawReaderDialogHook = nullptr;
  SelectionLimits = SelectionLimitsRecord{};
  Rdim = 0;
}

class ImageFilesTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ResetImageFileState(TempDir());
    AskApplyLUTHook = [this] {
      ++lutQuestions;
      CurrentPictureInfo.LUTAppliedFlag = applyLUT;
      return applyLUT;
    };
  }
  void TearDown() override {
    AskApplyLUTHook = nullptr;
    ImageFilesHooks = ImageFilesHooksRecord{};
    ScriptedTest::TearDown();
  }

  // Writes the bytes into the test folder and makes the file the picture's input file.
  std::string Input(const std::string& name, const Bytes& bytes) {
    const std::string path = Write(name, bytes);
    auto& in = CurrentPictureInfo.InputFile;
    in.FullPathNameAndExt = path;
    in.Drive = "";
    in.Path = TempDir();
    in.Name = name.substr(0, name.rfind('.'));
    in.Ext = name.substr(name.rfind('.'));
    CurrentPictureInfo.InputFileFlag = true;
    return path;
  }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = TempDir() + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Fills PatternPixels (width x height) from a function of (row, column), both from 1.
  static void Picture(int width, int height, const std::function<float(int, int)>& value) {
    CurrentPictureInfo.Size = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
    PatternPixels.ReDim(1, height, 1, width);
    for (int r = 1; r <= height; ++r)
      for (int c = 1; c <= width; ++c) PatternPixels(r, c) = value(r, c);
  }

  int lutQuestions = 0;
  bool applyLUT = false;
};

inline void Put16(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int k = 0; k < 4; ++k) b[at + k] = (v >> (8 * k)) & 0xFF;
}

// An 8-bit BMP: rows given top first; palette of blue bytes (entries = palette.size()).
inline Bytes MakeBmp(int width, int height, const std::vector<Bytes>& rowsTopFirst, const Bytes& palette) {
  const int stride = (width + 3) / 4 * 4;
  const uint32_t offset = 54 + 4 * static_cast<uint32_t>(palette.size());
  Bytes b(offset + static_cast<size_t>(stride) * height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, offset);
  Put32(b, 14, 40);
  Put32(b, 18, width);
  Put32(b, 22, height);
  Put16(b, 26, 1);
  Put16(b, 28, 8);
  Put32(b, 34, static_cast<uint32_t>(stride * height));
  for (size_t i = 0; i < palette.size(); ++i) {
    b[54 + 4 * i] = palette[i];
    b[55 + 4 * i] = palette[i];
    b[56 + 4 * i] = palette[i];
  }
  for (int s = 0; s < height; ++s) {
    const Bytes& row = rowsTopFirst[height - 1 - s];
    for (int c = 0; c < width; ++c) b[offset + s * stride + c] = row[c];
  }
  return b;
}
inline Bytes IdentityPalette() {
  Bytes p(256);
  for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
  return p;
}
// A dark width x height 8-bit BMP with one bright ring of the given radius about its middle.
inline Bytes RingBmpBytes(int width, int height, int radius) {
  std::vector<Bytes> rows(height, Bytes(width, 10));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (std::abs(std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0) - radius) <= 2) rows[y][x] = 250;
  return MakeBmp(width, height, rows, IdentityPalette());
}

// A little TIFF builder: blobs and directories appended in order, each directory linked
// from the one before (or from the header).
class TiffBuilder {
 public:
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  TiffBuilder() {
    bytes = {'I', 'I', 42, 0, 0, 0, 0, 0};
  }
  uint32_t Blob(const Bytes& data) {
    Align();
    const auto at = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return at;
  }
  uint32_t Ifd(const std::vector<Entry>& entries) {
    Align();
    const auto at = static_cast<uint32_t>(bytes.size());
    Put32(bytes, nextLink_, at);
    Put16(bytes, at, static_cast<uint32_t>(entries.size()));
    size_t p = at + 2;
    for (const auto& e : entries) {
      Put16(bytes, p, e.tag);
      Put16(bytes, p + 2, e.type);
      Put32(bytes, p + 4, e.count);
      Put32(bytes, p + 8, e.value);
      p += 12;
    }
    nextLink_ = p;
    Put32(bytes, p, 0);
    return at;
  }
  Bytes bytes;

 private:
  void Align() {
    if (bytes.size() % 2) bytes.push_back(0);
  }
  size_t nextLink_ = 4;
};

struct TiffSpec {
  int width = 4, height = 3, bits = 8;
  uint32_t rowsPerStrip = 0;  // 0: one strip
  std::vector<uint32_t> values;  // row-major, top row first
  std::vector<TiffBuilder::Entry> extra;  // further entries (sorted in by tag)
  bool palette = false;
  std::vector<uint16_t> red, green, blue;  // 2^bits entries each when palette
  uint16_t offsetsType = 4, countsType = 4;  // SHORT (3) or LONG (4) strip tables
  uint16_t sizesType = 3;                    // ImageWidth, ImageLength, RowsPerStrip
  uint16_t sampleFormat = 0;                 // 0: no SampleFormat entry
};

// Pixel data of the described image, Intel order.
inline Bytes TiffPixels(const TiffSpec& s) {
  Bytes px;
  for (uint32_t v : s.values) {
    px.push_back(v & 0xFF);
    if (s.bits == 16) px.push_back((v >> 8) & 0xFF);
  }
  return px;
}

// Adds the described image (strips, its directory) to the builder.
inline void AddTiffImage(TiffBuilder& t, const TiffSpec& s) {
  const Bytes px = TiffPixels(s);
  const uint32_t rowBytes = s.width * (s.bits / 8);
  const uint32_t rps = s.rowsPerStrip ? s.rowsPerStrip : s.height;
  std::vector<uint32_t> offs, counts;
  for (uint32_t r = 0; r < static_cast<uint32_t>(s.height); r += rps) {
    const uint32_t n = std::min<uint32_t>(rps, s.height - r);
    offs.push_back(t.Blob(Bytes(px.begin() + r * rowBytes, px.begin() + (r + n) * rowBytes)));
    counts.push_back(n * rowBytes);
  }
  std::vector<TiffBuilder::Entry> e = {{256, s.sizesType, 1, static_cast<uint32_t>(s.width)},
                                       {257, s.sizesType, 1, static_cast<uint32_t>(s.height)},
                                       {258, 3, 1, static_cast<uint32_t>(s.bits)},
                                       {259, 3, 1, 1},
                                       {262, 3, 1, s.palette ? 3u : 1u}};
  // SHORT or LONG values: in the value field when they fit into its 4 bytes, else at an
  // offset.
  auto table = [&](const std::vector<uint32_t>& v, uint16_t type) {
    Bytes b;
    for (uint32_t x : v) type == 3 ? Put16(b, b.size(), x) : Put32(b, b.size(), x);
    if (b.size() > 4) return t.Blob(b);
    b.resize(4);
    return static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  };
  e.push_back({273, s.offsetsType, static_cast<uint32_t>(offs.size()), table(offs, s.offsetsType)});
  e.push_back({277, 3, 1, 1});
  e.push_back({278, s.sizesType, 1, rps});
  e.push_back({279, s.countsType, static_cast<uint32_t>(counts.size()), table(counts, s.countsType)});
  if (s.sampleFormat) e.push_back({339, 3, 1, s.sampleFormat});
  if (s.palette) {
    Bytes b;
    for (auto* comp : {&s.red, &s.green, &s.blue})
      for (uint16_t v : *comp) Put16(b, b.size(), v);
    e.push_back({320, 3, static_cast<uint32_t>(b.size() / 2), t.Blob(b)});
  }
  for (const auto& x : s.extra) e.push_back(x);
  std::stable_sort(e.begin(), e.end(), [](auto& a, auto& b) { return a.tag < b.tag; });
  t.Ifd(e);
}

inline Bytes MakeTiff(const TiffSpec& s) {
  TiffBuilder t;
  AddTiffImage(t, s);
  return t.bytes;
}

// Values 0..n-1 times a factor, row-major.
inline std::vector<uint32_t> Ramp(int n, uint32_t factor = 1, uint32_t mod = 256) {
  std::vector<uint32_t> v(n);
  for (int i = 0; i < n; ++i) v[i] = (i * factor) % mod;
  return v;
}

}  // namespace qv::test
