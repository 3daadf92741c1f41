#include <gtest/gtest.h>

#include <filesystem>

#include "ImageTestSupport.h"
#include "common/ParallelPieces.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/TifReader.h"
#include "state/DistributionState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class TifReaderTest : public ImageFilesTest {
 protected:
  void Read(const Bytes& file) {
    Input("pattern.tif", file);
    ReadTif();
  }
  // Reads a file that must be refused with exactly this message (and maybe earlier ones).
  void ExpectRefused(const Bytes& file, const std::string& message, std::vector<std::string> before = {}) {
    for (auto& m : before) plat.AnswerMsgBox(MsgResult::OK, m);
    plat.AnswerMsgBox(MsgResult::OK);
    plat.messages.clear();
    Read(file);
    EXPECT_TRUE(ErrorOccurred);
    ASSERT_FALSE(plat.messages.empty());
    EXPECT_EQ(plat.messages.back(), message);
    EXPECT_EQ(plat.statusText, "Status");
    EXPECT_FALSE(plat.progressVisible);
  }
  // The start of a refusal that names the file.
  std::string FileText() { return "File : " + TempDir() + "pattern.tif\r\n"; }
  static TiffSpec Spec(int w, int h, int bits, uint32_t factor = 1) {
    TiffSpec s;
    s.width = w;
    s.height = h;
    s.bits = bits;
    s.values = Ramp(w * h, factor, bits == 8 ? 256 : 65536);
    return s;
  }
  static void ExpectPixels(const TiffSpec& s) {
    for (int r = 0; r < s.height; ++r)
      for (int c = 0; c < s.width; ++c)
        ASSERT_EQ(PatternPixels(r + 1, c + 1), float(s.values[r * s.width + c])) << r << "," << c;
  }
};

TEST_F(TifReaderTest, EightAndSixteenBitStripsReadExactly) {
  for (int bits : {8, 16}) {
    SCOPED_TRACE(bits);
    TiffSpec s = Spec(7, 5, bits, bits == 8 ? 3 : 1001);
    s.rowsPerStrip = 2;  // strips of 2, 2 and 1 rows
    Read(MakeTiff(s));
    ASSERT_FALSE(ErrorOccurred);
    EXPECT_TRUE(plat.messages.empty());
    ExpectPixels(s);
    EXPECT_EQ(CurrentPictureInfo.Size[0], 7);
    EXPECT_EQ(CurrentPictureInfo.Size[1], 5);
    EXPECT_EQ(DataDepthByte, bits / 8);
    EXPECT_EQ(CurrentPictureInfo.BitsPerPixel, bits);
    EXPECT_EQ(CurrentPictureInfo.PicMax, bits == 8 ? 255 : 65535);
    EXPECT_EQ(ImageMaxLevel, float(*std::max_element(s.values.begin(), s.values.end())));
    EXPECT_EQ(DisplayMinLevel, 0);
    EXPECT_EQ(DisplayMaxLevel, ImageMaxLevel);
    EXPECT_EQ(Rdim, 4);  // 5 / 2 + 1 = 3.5 -> 4
    EXPECT_EQ(ScrollStepsPerPixel, 10);
    // The working copy was written, shown and, not being kept, deleted again.
    EXPECT_EQ(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt, TempDir() + "Temp_QV.bmp");
    EXPECT_FALSE(fs::exists(TempDir() + "Temp_QV.bmp"));
    EXPECT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  }
}

TEST_F(TifReaderTest, BlocksOfRowsAndOddWidthsLandInTheirPlace) {
  // 70 rows pass as a block of 64 and one of 6; 37 columns as tiles of 4 and an edge.
  for (uint32_t rps : {70u, 9u}) {
    TiffSpec s = Spec(37, 70, 16, 977);
    s.rowsPerStrip = rps;
    Read(MakeTiff(s));
    ASSERT_FALSE(ErrorOccurred);
    ExpectPixels(s);
  }
}

// The rows are shared out to several threads in bands that cut across strips: every
// sample lands in its place and the extremes are those of the whole picture, whatever the
// number of threads.
TEST_F(TifReaderTest, BandsOnSeveralThreadsGiveTheSamePicture) {
  struct Case {
    int bits;
    bool isSigned;
    uint32_t rps;
    int width = 45, height = 531;  // wide rows come in shorter bands
  };
  for (const Case k : {Case{16, false, 7}, Case{16, false, 300}, Case{16, true, 100}, Case{8, false, 13},
                       Case{16, false, 50, 20001, 120}, Case{8, false, 50, 20001, 120}})
    for (const int threads : {1, 3, 8}) {
      SCOPED_TRACE(std::to_string(k.bits) + " bits, signed " + std::to_string(k.isSigned) + ", rows per strip " +
                   std::to_string(k.rps) + ", threads " + std::to_string(threads));
      OverrideThreadCount(threads);
      TiffSpec s = Spec(k.width, k.height, k.bits, k.bits == 8 ? 7 : 7919);
      s.rowsPerStrip = k.rps;
      if (k.isSigned) {
        s.sampleFormat = 2;
        s.values[3 * k.width + k.width - 1] = 0x8000;  // -32768 in the last column
      }
      Read(MakeTiff(s));
      OverrideThreadCount(0);
      ASSERT_FALSE(ErrorOccurred);
      float lo = 0, hi = 0;
      for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c) {
          const uint32_t v = s.values[r * s.width + c];
          const float expected = k.isSigned && v >= 0x8000 ? float(int(v) - 65536) : float(v);
          ASSERT_EQ(PatternPixels(r + 1, c + 1), expected) << r << "," << c;
          lo = std::min(lo, expected);
          hi = std::max(hi, expected);
        }
      EXPECT_EQ(ImageMaxLevel, hi);
      EXPECT_EQ(DisplayMinLevel, lo);
      if (k.isSigned) {
        EXPECT_EQ(lo, -32768.0f);
      }
    }
}

TEST_F(TifReaderTest, WorkingCopyShowsTheLinearRendering) {
  KeepBmpFlag = true;
  TiffSpec s = Spec(2, 1, 8);
  s.values = {0, 85};
  plat.AnswerFile(TempDir() + "pattern_tif.bmp");
  int loads = 0;
  ImageFilesHooks.LoadPicTmp = [&](const std::string& f, int w, int h) {
    ++loads;
    EXPECT_EQ(f, TempDir() + "pattern_tif.bmp");
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
  };
  Read(MakeTiff(s));
  EXPECT_EQ(loads, 1);
  const Bytes b = ReadAll(TempDir() + "pattern_tif.bmp");
  ASSERT_EQ(b.size(), 1082u);
  EXPECT_EQ(b[1078], 0);
  EXPECT_EQ(b[1079], 255);  // 85 is the largest value
}

// A 16-bit picture's working copy is formed while its rows are read, with the grey scale
// of its largest sample: the factor reproduces the conversion library's bytes for every
// sample value, whatever the largest (a factor of 0 would leave the copy to the library).
TEST_F(TifReaderTest, GreyScaleOfSixteenBitSamplesIsTheLibrarys) {
  std::vector<uint32_t> largest = {0, 1, 2, 3, 85, 100, 254, 255, 256, 257, 1000, 4095, 4096, 32767, 32768, 65534, 65535};
  for (uint32_t m = 5; m < 65536; m += 1013) largest.push_back(m);
  for (const uint32_t m : largest) {
    SCOPED_TRACE(m);
    const double scale = Linear16BitGreyScale(m);
    ASSERT_GT(scale, 0);
    // 0 is black, the largest sample (nearly) white: the scale lies a little below 255 / m
    // in single precision. A picture of zeros is all black.
    uint8_t sample[4] = {0, 0, static_cast<uint8_t>(m & 0xFF), static_cast<uint8_t>(m >> 8)}, grey[2] = {7, 7};
    Unsigned16Grey(sample, 2, scale, grey);
    EXPECT_EQ(grey[0], 0);
    if (m == 0)
      EXPECT_EQ(grey[1], 0);
    else
      EXPECT_GE(grey[1], 254);
  }
}

// The working copy that opening a 16-bit TIFF leaves (rows formed as they were read) holds
// the bytes that rendering the picture read gives: odd widths with padded rows and rows
// longer than a vector step, several strips, bands on several threads, a file of zeros.
TEST_F(TifReaderTest, WorkingCopyFormedWhileReadingIsTheRenderingOfThePicture) {
  struct Case {
    int width, height;
    uint32_t factor, mod, rps;
  };
  for (const Case k : {Case{37, 70, 977, 65536, 9}, Case{45, 531, 7919, 65536, 7}, Case{101, 300, 3, 1000, 64},
                       Case{64, 40, 1, 1, 40}, Case{333, 260, 40503, 65536, 300}, Case{5, 3, 1, 2, 1}})
    for (const int threads : {1, 3}) {
      SCOPED_TRACE(std::to_string(k.width) + " x " + std::to_string(k.height) + ", threads " + std::to_string(threads));
      TiffSpec s = Spec(k.width, k.height, 16);
      for (size_t i = 0; i < s.values.size(); ++i) s.values[i] = static_cast<uint32_t>((i * k.factor) % k.mod);
      s.rowsPerStrip = k.rps;
      OverrideThreadCount(threads);
      Read(MakeTiff(s));
      OverrideThreadCount(0);
      ASSERT_FALSE(ErrorOccurred);
      ExpectPixels(s);
      EXPECT_FALSE(fs::exists(TempDir() + "Temp_QV.bmp"));
      const std::vector<uint8_t> opened(BmpFileBytes.Data(), BmpFileBytes.Data() + BmpFileBytes.Size());
      ASSERT_EQ(opened.size(), size_t(kBmpHeaderSize) + size_t(BmpStrideFor(k.width)) * k.height);
      BmpCompleteSave();  // the working copy rendered again from the picture
      ASSERT_FALSE(ErrorOccurred);
      ASSERT_EQ(BmpFileBytes.Size(), opened.size());
      EXPECT_TRUE(std::equal(opened.begin(), opened.end(), BmpFileBytes.Data()));
    }
}

TEST_F(TifReaderTest, AllZeroPictureRendersAsBlack) {
  TiffSpec s = Spec(4, 4, 16);
  s.values.assign(16, 0);
  KeepBmpFlag = true;
  plat.AnswerFile(TempDir() + "zero.bmp");
  Read(MakeTiff(s));
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(ImageMaxLevel, 0);
  EXPECT_EQ(DisplayMaxLevel, 0);
  const Bytes b = ReadAll(TempDir() + "zero.bmp");
  EXPECT_EQ(std::count(b.begin() + 1078, b.end(), 0), 16);
}

TEST_F(TifReaderTest, PaletteIdentityNonGreyEntriesAndApplying) {
  TiffSpec s = Spec(4, 2, 8);
  s.palette = true;
  s.red.resize(256);
  for (int i = 0; i < 256; ++i) s.red[i] = static_cast<uint16_t>(i);
  s.green = s.blue = s.red;
  Read(MakeTiff(s));
  EXPECT_EQ(lutQuestions, 0);
  ExpectPixels(s);

  for (int i = 0; i < 256; ++i) s.red[i] = s.green[i] = s.blue[i] = static_cast<uint16_t>(1000 + 2 * i);
  s.green[4] = 7;  // position 5, counted from 1
  applyLUT = true;
  plat.AnswerMsgBox(MsgResult::OK, "Different colors for pixel 5");
  Read(MakeTiff(s));
  EXPECT_EQ(lutQuestions, 1);
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(PatternPixels(1, 1), 1000);
  EXPECT_EQ(PatternPixels(2, 4), 1000 + 2 * 7);

  // A colour palette: one message for all its non-grey entries.
  s.green[2] = s.blue[9] = s.red[200] = 1;
  plat.AnswerMsgBox(MsgResult::OK, "Different colors for pixel 3 (and 3 further palette entries)");
  plat.messages.clear();
  Read(MakeTiff(s));
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(plat.messages.size(), 1u);
}

TEST_F(TifReaderTest, PicturesTooLargeForTheWorkingCopyAreRefusedFirst) {
  // The working copy pads rows to a multiple of 4 bytes in a 16-bit stride: 32764 pixels
  // at most; heights are 16-bit.
  struct Case {
    int width, height;
    bool readable;
  };
  for (const Case c : {Case{32764, 1, true}, {1, 32767, true}, {32765, 1, false}, {32767, 1, false},
                       {65535, 1, false}, {1, 32768, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    TiffSpec s = Spec(c.width, c.height, 8, 7);
    s.sizesType = 4;
    CurrentPictureInfo.Size = {64, 48};
    DataDepthByte = 7;
    if (c.readable) {
      Read(MakeTiff(s));
      ASSERT_FALSE(ErrorOccurred);
      EXPECT_TRUE(plat.messages.empty());
      EXPECT_EQ(CurrentPictureInfo.Size[0], c.width);
      EXPECT_EQ(CurrentPictureInfo.Size[1], c.height);
      EXPECT_EQ(PatternPixels(c.height, c.width), float(s.values.back()));
      EXPECT_EQ(ScrollStepsPerPixel, 1);  // the pattern window's bars stay within 16 bits
      EXPECT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
    } else {
      ExpectRefused(MakeTiff(s), FileText() + "cannot be read: the picture is " + std::to_string(c.width) + " x " +
                                     std::to_string(c.height) +
                                     " pixels; pictures of up to 32764 x 32767 pixels (width x height) can be read.");
      EXPECT_EQ(plat.messages.size(), 1u);
      EXPECT_EQ(CurrentPictureInfo.Size[0], 64);
      EXPECT_EQ(DataDepthByte, 7);
    }
    CurrentPictureInfo.BmpVersionReadyFlag = false;
  }
}

TEST_F(TifReaderTest, RefusalsOfTheHeader) {
  ExpectRefused(MakeBmp(3, 2, {{1, 2, 3}, {4, 5, 6}}, IdentityPalette()),
                "Not a valid TIF file format (bytes 0 & 1 in Header)66 77");
  Bytes v = MakeTiff(Spec(2, 2, 8));
  v[2] = 44;
  ExpectRefused(v, "Not a valid TIF file format (bytes 2 & 3 in Header)44 0");
  Bytes big = MakeTiff(Spec(2, 2, 8));
  big[2] = 43;
  ExpectRefused(big, FileText() + "cannot be read: it is a BigTIFF file, and only classic TIFF files can be read. "
                                  "Please re-save your image as a classic TIFF file.");
}

TEST_F(TifReaderTest, MotorolaOrderFileGetsOneClearMessage) {
  Bytes mm = MakeTiff(Spec(2, 2, 8));
  mm[0] = mm[1] = 'M';
  mm[2] = 0;
  mm[3] = 42;
  CurrentPictureInfo.Size = {64, 48};
  ExpectRefused(mm, FileText() + "cannot be read: it is stored in Motorola byte order (\"MM\"), and only Intel byte "
                                 "order (\"II\") can be read. Please re-save your image in Intel (PC) byte order.");
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(CurrentPictureInfo.Size[0], 64);
}

TEST_F(TifReaderTest, EmptyFileIsRefusedAndKeptAMissingOneIsNotMade) {
  const std::string empty = Write("empty.tif", {});
  CurrentPictureInfo.InputFile.FullPathNameAndExt = empty;
  plat.AnswerMsgBox(MsgResult::OK, "File : " + empty + "\r\ncannot be read: it is damaged or truncated (the file is empty).");
  ReadTif();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_TRUE(fs::exists(empty));
  EXPECT_EQ(plat.statusText, "Status");

  const std::string missing = TempDir() + "none.tif";
  CurrentPictureInfo.InputFile.FullPathNameAndExt = missing;
  plat.AnswerMsgBox(MsgResult::OK, "Image file was not found : " + missing);
  ReadTif();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(TifReaderTest, RefusalsOfTheDirectory) {
  struct Case {
    const char* name;
    std::function<void(TiffSpec&)> change;
    std::string message;
  };
  const std::string file = FileText();
  const std::string damaged = file + "cannot be read: it is damaged or truncated (";
  const std::string samples = " samples per pixel (a colour picture or one with extra channels); only grey-scale "
                              "pictures with one sample per pixel can be read. Please re-save your image in gray-scales.";
  const std::vector<Case> cases = {
      {"rgb", [](TiffSpec& s) { s.extra.push_back({258, 3, 3, 8}); }, file + "cannot be read: it holds 3" + samples},
      {"grey and alpha", [](TiffSpec& s) { s.extra.push_back({277, 3, 1, 2}); },
       file + "cannot be read: it holds 2" + samples},
      {"lzw", [](TiffSpec& s) { s.extra.push_back({259, 3, 1, 5}); },
       "Compressed formats are not supported in this version. Please re-save your image in NOT compressed format"},
      {"packbits", [](TiffSpec& s) { s.extra.push_back({259, 3, 1, 32773}); },
       "Compressed formats are not supported in this version. Please re-save your image in NOT compressed format"},
      {"compression 7", [](TiffSpec& s) { s.extra.push_back({259, 3, 1, 7}); },
       file + "cannot be read: it is compressed (Compression=7), and only uncompressed TIFF files can be read. "
              "Please re-save your image in NOT compressed format."},
      {"cmyk", [](TiffSpec& s) { s.extra.push_back({262, 3, 1, 5}); },
       " No color information is expected in an SAED pattern. However, this file is coded as a color image. Select new file"},
      {"ycbcr", [](TiffSpec& s) { s.extra.push_back({262, 3, 1, 6}); },
       "No color information is expected in an SAED pattern. However, this file is coded as a color image. Select new file"},
      {"photometric 9", [](TiffSpec& s) { s.extra.push_back({262, 3, 1, 9}); },
       file + "cannot be read: its PhotometricInterpretation (9) is not one of a grey-scale picture. Select new file."},
      {"rational offsets", [](TiffSpec& s) { s.offsetsType = 5; },
       damaged + "StripOffsets is stored with field type 5, where BYTE, SHORT or LONG values are expected)."},
      {"planar", [](TiffSpec& s) { s.extra.push_back({277, 3, 1, 3}); s.extra.push_back({284, 3, 1, 2}); },
       "Separate color planes are NOT supported by this program. Resave pattern in gray-scales"},
      {"dot range", [](TiffSpec& s) { s.extra.push_back({336, 3, 2, 0}); },
       file + "cannot be read: its DotRange entry (2 values) belongs to a picture for printing inks, not to a "
              "grey-scale pattern. Select new file."},
      {"colormap rational", [](TiffSpec& s) { s.extra.push_back({320, 5, 768, 8}); },
       damaged + "the ColorMap is stored with field type 5, where BYTE, SHORT or LONG values are expected)."},
      {"colormap short of entries", [](TiffSpec& s) { s.extra.push_back({320, 3, 767, 8}); },
       damaged + "the ColorMap holds 767 values, 768 expected)."},
      {"field type 14", [](TiffSpec& s) { s.extra.push_back({300, 14, 1, 0}); },
       "Unexpected Data Type (14) in a Field; Tag 300"},
      {"12 bits", [](TiffSpec& s) { s.extra.push_back({258, 3, 1, 12}); }, "Program is unprepared to BitsPerSample(1)=12"},
      {"32 bits", [](TiffSpec& s) { s.extra.push_back({258, 3, 1, 32}); }, "Program is unprepared to BitsPerSample(1)=32"},
      {"floating point", [](TiffSpec& s) { s.bits = 16; s.sampleFormat = 3; },
       file + "cannot be read: its samples are floating-point numbers (SampleFormat 3); only whole-number samples of "
              "8 or 16 bits can be read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffSpec s = Spec(4, 4, 8);
    c.change(s);
    ExpectRefused(MakeTiff(s), c.message);
    EXPECT_FALSE(plat.SawMessage("Inform")) << "an unsupported or malformed file is no fault of the program";
  }
}

TEST_F(TifReaderTest, ShortOrLongTablesAndSizesInTheValueFieldOrAtAnOffset) {
  // Writers store strip tables as SHORT for small strips; two SHORTs fit into the value
  // field, three do not.
  struct Case {
    const char* name;
    uint16_t offsets, counts, sizes;
    uint32_t rowsPerStrip;  // 0: one strip
  };
  const std::vector<Case> cases = {
      {"one strip, SHORT", 3, 3, 3, 0},         {"one strip, LONG sizes", 4, 3, 4, 0},
      {"two SHORT strips inline", 3, 3, 3, 3}, {"two strips, LONG offsets", 4, 3, 3, 3},
      {"three SHORT strips", 3, 3, 4, 2},     {"three strips, SHORT counts", 4, 3, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffSpec s = Spec(7, 5, 16, 1001);
    s.offsetsType = c.offsets;
    s.countsType = c.counts;
    s.sizesType = c.sizes;
    s.rowsPerStrip = c.rowsPerStrip;
    Read(MakeTiff(s));
    ASSERT_FALSE(ErrorOccurred);
    EXPECT_TRUE(plat.messages.empty());
    EXPECT_EQ(CurrentPictureInfo.Size[0], 7);
    EXPECT_EQ(CurrentPictureInfo.Size[1], 5);
    ExpectPixels(s);
  }

  // A SHORT width whose unused half of the value field holds left-over bytes.
  TiffSpec s = Spec(6, 2, 8);
  s.extra.push_back({256, 3, 1, 0xBEEF0006u});
  Read(MakeTiff(s));
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(CurrentPictureInfo.Size[0], 6);
  ExpectPixels(s);
}

TEST_F(TifReaderTest, AbsurdSampleSizesAreRefusedBeforeTheDepthChanges) {
  struct Case {
    const char* name;
    std::vector<TiffBuilder::Entry> extra;
    std::string message;
  };
  const std::string file = FileText();
  const std::vector<Case> cases = {
      {"bits 0xFFFFFFFF", {{258, 4, 1, 0xFFFFFFFFu}}, "Program is unprepared to BitsPerSample(1)=4294967295"},
      {"bits 0xFFFFFFFF, 16 samples", {{258, 4, 1, 0xFFFFFFFFu}, {277, 3, 1, 16}},
       file + "cannot be read: it holds 16 samples per pixel"},
      {"bits 12", {{258, 3, 1, 12}}, "Program is unprepared to BitsPerSample(1)=12"},
      {"bits 24", {{258, 3, 1, 24}}, "Program is unprepared to BitsPerSample(1)=24"},
      {"bits 8, 2 samples", {{277, 3, 1, 2}}, file + "cannot be read: it holds 2 samples per pixel"},
      {"no samples", {{277, 3, 1, 0}}, file + "cannot be read: it is damaged or truncated (SamplesPerPixel is 0)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataDepthByte = 7;
    CurrentPictureInfo.PicMax = 123;
    CurrentPictureInfo.BitsPerPixel = 56;
    CurrentPictureInfo.Size = {64, 48};
    TiffSpec s = Spec(4, 4, 8);
    s.extra = c.extra;
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    Read(MakeTiff(s));
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_EQ(plat.messages.size(), 1u);
    EXPECT_EQ(DataDepthByte, 7);
    EXPECT_EQ(CurrentPictureInfo.PicMax, 123);
    EXPECT_EQ(CurrentPictureInfo.BitsPerPixel, 56);
    EXPECT_EQ(CurrentPictureInfo.Size[0], 64);
    plat.messages.clear();
  }
}

TEST_F(TifReaderTest, SignedSamplesKeepTheirSign) {
  for (int bits : {8, 16}) {
    SCOPED_TRACE(bits);
    TiffSpec s = Spec(4, 1, bits);
    // -1, the most negative value, the largest value and 0, as stored bits.
    s.values = bits == 8 ? std::vector<uint32_t>{0xFF, 0x80, 0x7F, 0} : std::vector<uint32_t>{0xFFFF, 0x8000, 0x7FFF, 0};
    s.sampleFormat = 2;
    KeepBmpFlag = true;
    plat.AnswerFile(TempDir() + "signed.bmp");
    Read(MakeTiff(s));
    ASSERT_FALSE(ErrorOccurred);
    const float top = bits == 8 ? 127 : 32767;
    EXPECT_EQ(PatternPixels(1, 1), -1);
    EXPECT_EQ(PatternPixels(1, 2), -top - 1);
    EXPECT_EQ(PatternPixels(1, 3), top);
    EXPECT_EQ(PatternPixels(1, 4), 0);
    EXPECT_EQ(CurrentPictureInfo.PicMax, top);
    EXPECT_EQ(DataDepthByte, bits / 8);
    EXPECT_EQ(ImageMaxLevel, top);
    EXPECT_EQ(DisplayMinLevel, -top - 1);
    EXPECT_EQ(DisplayMaxLevel, top);
    // The working copy spans the whole range: the most negative value black, -1 and 0 in
    // the middle, the largest value white.
    const Bytes b = ReadAll(TempDir() + "signed.bmp");
    ASSERT_EQ(b.size(), 1082u);
    EXPECT_EQ(b[1079], 0);
    EXPECT_GE(b[1080], 254);
    EXPECT_NEAR(b[1078], 127, 1);
    EXPECT_NEAR(b[1081], 128, 1);
  }

  // Unsigned (1) and undefined (4) sample formats read as before.
  KeepBmpFlag = false;
  for (uint16_t format : {1, 4}) {
    TiffSpec s = Spec(2, 1, 16);
    s.values = {0xFFFF, 1};
    s.sampleFormat = format;
    Read(MakeTiff(s));
    ASSERT_FALSE(ErrorOccurred);
    EXPECT_EQ(PatternPixels(1, 1), 65535);
    EXPECT_EQ(CurrentPictureInfo.PicMax, 65535);
    EXPECT_EQ(DisplayMinLevel, 0);
  }
}

TEST_F(TifReaderTest, StripTablesThatContradictEachOther) {
  // Byte counts for 3 strips, offsets for 2.
  TiffSpec s = Spec(4, 4, 8);
  s.rowsPerStrip = 2;
  Bytes b = MakeTiff(s);
  TiffBuilder t;
  AddTiffImage(t, s);
  // Rewrite the StripByteCounts count of the directory.
  const uint32_t ifd = t.bytes[4] | t.bytes[5] << 8 | t.bytes[6] << 16 | t.bytes[7] << 24;
  const uint32_t n = t.bytes[ifd] | t.bytes[ifd + 1] << 8;
  for (uint32_t e = 0; e < n; ++e) {
    const size_t at = ifd + 2 + 12 * e;
    if ((t.bytes[at] | t.bytes[at + 1] << 8) == 279) Put32(t.bytes, at + 4, 3);
  }
  ExpectRefused(t.bytes, "Contradicting values for Number_of_Strips in StripOffset (2) and StripByteCount (3)");

  // Strips that cover fewer rows than the height.
  TiffSpec few = Spec(4, 6, 8);
  few.rowsPerStrip = 2;
  few.extra.push_back({257, 3, 1, 6});  // keeps the height
  TiffBuilder t2;
  few.height = 4;                   // strips for 4 rows ...
  few.values.resize(16);
  AddTiffImage(t2, few);            // ... while the directory says 6 (entry after 257: rows per strip 2 again)
  ExpectRefused(t2.bytes, "Invalid length for the last Strip", {"Imagelength contradicts to Number of Strips"});
}

TEST_F(TifReaderTest, TiledFilesAreRefusedWithAClearMessage) {
  TiffSpec s = Spec(4, 4, 8);
  s.extra = {{322, 3, 1, 16}, {323, 3, 1, 16}, {324, 4, 1, 8}, {325, 4, 1, 16}};
  ExpectRefused(MakeTiff(s),
                "Tiled TIF files are not supported by this program. Please re-save your image in strips (not tiled)");
}

TEST_F(TifReaderTest, DamagedFilesNameTheCause) {
  TiffSpec s = Spec(8, 8, 16);
  Bytes b = MakeTiff(s);
  // The strip lies partly beyond the end of the file.
  const uint32_t ifd = b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24;
  const uint32_t n = b[ifd] | b[ifd + 1] << 8;
  Bytes truncated = b;
  for (uint32_t e = 0; e < n; ++e) {
    const size_t at = ifd + 2 + 12 * e;
    if ((b[at] | b[at + 1] << 8) == 273) Put32(truncated, at + 8, static_cast<uint32_t>(b.size() - 10));
  }
  plat.AnswerMsgBox(MsgResult::OK, "cannot be read: it is damaged or truncated (strip 1 at offset " +
                                       std::to_string(b.size() - 10) + " lies beyond the end of the file");
  Read(truncated);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(plat.SawMessage("used by another application"));

  // The directory beyond the end.
  Bytes far = b;
  Put32(far, 4, 100000);
  plat.AnswerMsgBox(MsgResult::OK, "the Image File Directory at offset 100000 lies beyond the end of the file");
  Read(far);
  EXPECT_TRUE(ErrorOccurred);

  // A thumbnail directory that points at itself.
  TiffSpec thumb = s;
  thumb.extra.push_back({254, 4, 1, 1});
  Bytes loop = MakeTiff(thumb);
  const uint32_t tifd = loop[4] | loop[5] << 8 | loop[6] << 16 | loop[7] << 24;
  const uint32_t tn = loop[tifd] | loop[tifd + 1] << 8;
  Put32(loop, tifd + 2 + 12 * tn, tifd);
  plat.AnswerMsgBox(MsgResult::OK, "point back at each other");
  Read(loop);
  EXPECT_TRUE(ErrorOccurred);

  Bytes header = {'I', 'I', 42, 0, 8};
  plat.AnswerMsgBox(MsgResult::OK, "the file header at offset 0 lies beyond the end of the file (5 bytes)");
  Read(header);
  EXPECT_TRUE(ErrorOccurred);
}

TEST_F(TifReaderTest, FirstFullResolutionImageIsThePattern) {
  TiffSpec full = Spec(6, 4, 8, 5);
  TiffSpec thumb = Spec(2, 2, 8, 100);
  thumb.extra.push_back({254, 4, 1, 1});
  {
    TiffBuilder t;
    AddTiffImage(t, full);
    AddTiffImage(t, thumb);  // a trailing thumbnail does not replace the picture
    Read(t.bytes);
    ASSERT_FALSE(ErrorOccurred);
    EXPECT_TRUE(plat.messages.empty());
    EXPECT_EQ(CurrentPictureInfo.Size[0], 6);
    ExpectPixels(full);
  }
  {
    TiffBuilder t;
    AddTiffImage(t, thumb);  // a leading thumbnail is passed over
    AddTiffImage(t, full);
    plat.AnswerMsgBox(MsgResult::OK, "Getting the next Image File Directory");
    Read(t.bytes);
    ASSERT_FALSE(ErrorOccurred);
    EXPECT_EQ(CurrentPictureInfo.Size[0], 6);
    ExpectPixels(full);
  }
}

TEST_F(TifReaderTest, ChainOfReducedImagesGivesOneMessage) {
  TiffSpec full = Spec(6, 4, 8, 5);
  TiffSpec thumb = Spec(2, 2, 8, 100);
  thumb.extra.push_back({254, 4, 1, 1});
  auto chain = [&](int thumbs, bool withPicture) {
    TiffBuilder t;
    for (int i = 0; i < thumbs; ++i) AddTiffImage(t, thumb);
    if (withPicture) AddTiffImage(t, full);
    return t.bytes;
  };
  plat.AnswerMsgBox(MsgResult::OK, "Getting the next Image File Directory");
  Read(chain(100, true));
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(plat.messages.size(), 1u);
  ExpectPixels(full);

  plat.messages.clear();
  CurrentPictureInfo.Size = {64, 48};
  ExpectRefused(chain(20000, false),
                FileText() + "cannot be read: more than 100 reduced-resolution images come before the picture itself.");
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(CurrentPictureInfo.Size[0], 64);

  // A chain that turns back on itself after a few images.
  Bytes loop = chain(5, false);
  uint32_t p = loop[4] | loop[5] << 8 | loop[6] << 16 | loop[7] << 24, second = 0;
  for (int i = 0; i < 5; ++i) {
    const uint32_t n = loop[p] | loop[p + 1] << 8;
    const size_t link = p + 2 + 12 * n;
    if (i == 1) second = p;
    if (i == 4) Put32(loop, link, second);
    p = loop[link] | loop[link + 1] << 8 | loop[link + 2] << 16 | static_cast<uint32_t>(loop[link + 3]) << 24;
  }
  ExpectRefused(loop, FileText() + "cannot be read: it is damaged or truncated (its image file directories point "
                                   "back at each other).");
  EXPECT_EQ(plat.messages.size(), 1u);
}

TEST_F(TifReaderTest, TypicalRowsPerStripForOneStripAndSizes) {
  TiffSpec s = Spec(1024, 4, 8);
  s.extra.push_back({278, 4, 1, 0xFFFFFFFFu});  // "all rows in one strip"
  Read(MakeTiff(s));
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(Rdim, 3);  // 4 / 2 + 1

  TiffSpec big = Spec(1024, 1024, 8);
  Read(MakeTiff(big));
  EXPECT_EQ(Rdim, 513);
  EXPECT_EQ(ScrollStepsPerPixel, 10);

  // Into the present project: the channels stay while a compare memory is shown.
  LoadIntoMode = true;
  NCompareMemories = 1;
  Rdim = 9;
  Read(MakeTiff(Spec(8, 8, 8)));
  EXPECT_EQ(Rdim, 9);
  NCompareMemories = 0;
  Read(MakeTiff(Spec(8, 8, 8)));
  EXPECT_EQ(Rdim, 5);
}

TEST_F(TifReaderTest, CancelStopsAfterTheRow) {
  for (const int bits : {8, 16}) {  // 16-bit rows are read twice: the first pass stops too
    SCOPED_TRACE(bits);
    UserAbort = false;
    int pumps = 0;
    plat.onDoEvents = [&] {
      ++pumps;
      UserAbort = true;
    };
    Read(MakeTiff(Spec(4, 4, bits)));
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(plat.statusText, "Status");
    EXPECT_FALSE(fs::exists(TempDir() + "Temp_QV.bmp"));
  }
}

}  // namespace
}  // namespace qv::test
