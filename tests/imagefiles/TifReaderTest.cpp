#include <gtest/gtest.h>

#include <filesystem>

#include "ImageTestSupport.h"
#include "imagefiles/TifReader.h"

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
}

TEST_F(TifReaderTest, RefusalsOfTheHeader) {
  ExpectRefused(MakeBmp(3, 2, {{1, 2, 3}, {4, 5, 6}}, IdentityPalette()),
                "Not a valid TIF file format (bytes 0 & 1 in Header)66 77");
  Bytes v = MakeTiff(Spec(2, 2, 8));
  v[2] = 43;
  ExpectRefused(v, "Not a valid TIF file format (bytes 2 & 3 in Header)43 0");
  Bytes mm = MakeTiff(Spec(2, 2, 8));
  mm[0] = mm[1] = 'M';
  mm[2] = 0;
  mm[3] = 42;
  ExpectRefused(mm, "Not prepared for Mac format Inform Program Developer!", {"Mac"});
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
  const std::string sfx = " Inform Program Developer!";
  const std::vector<Case> cases = {
      {"rgb", [](TiffSpec& s) { s.extra.push_back({258, 3, 3, 8}); },
       "Program should be prepared for Count>1 for BitsPerSample()=3 Inform program developer!"},
      {"lzw", [](TiffSpec& s) { s.extra.push_back({259, 3, 1, 5}); },
       "Compressed formats are not supported in this version. Please re-save your image in NOT compressed format"},
      {"packbits", [](TiffSpec& s) { s.extra.push_back({259, 3, 1, 32773}); },
       "Compressed formats are not supported in this version. Please re-save your image in NOT compressed format"},
      {"compression 7", [](TiffSpec& s) { s.extra.push_back({259, 3, 1, 7}); },
       "Unknown compression information: Compression=7" + sfx},
      {"cmyk", [](TiffSpec& s) { s.extra.push_back({262, 3, 1, 5}); },
       " No color information is expected in an SAED pattern. However, this file is coded as a color image. Select new file"},
      {"ycbcr", [](TiffSpec& s) { s.extra.push_back({262, 3, 1, 6}); },
       "No color information is expected in an SAED pattern. However, this file is coded as a color image. Select new file"},
      {"photometric 9", [](TiffSpec& s) { s.extra.push_back({262, 3, 1, 9}); },
       "Unknown information in PhotometricInterpretation field (9). Select new file " + sfx},
      {"short offsets", [](TiffSpec& s) { s.offsetsType = 3; },
       "FielType=4 is expected for StripOffset. Inform program developer!"},
      {"short counts", [](TiffSpec& s) { s.countsType = 3; },
       "FieldType=4 is expected for StripByteCount. " + sfx},
      {"planar", [](TiffSpec& s) { s.extra.push_back({284, 3, 1, 2}); },
       "Separate color planes are NOT supported by this program. Resave pattern in gray-scales"},
      {"dot range", [](TiffSpec& s) { s.extra.push_back({336, 3, 2, 0}); },
       "Not prepared to decode 2 values in DotRange " + sfx},
      {"colormap rational", [](TiffSpec& s) { s.extra.push_back({320, 5, 768, 8}); }, "Not ready for FieldType=5" + sfx},
      {"field type 13", [](TiffSpec& s) { s.extra.push_back({300, 13, 1, 0}); },
       "Unexpected Data Type (13) in a Field; Tag 300"},
      {"12 bits", [](TiffSpec& s) { s.extra.push_back({258, 3, 1, 12}); }, "Program is unprepared to BitsPerSample(1)=12"},
      {"32 bits", [](TiffSpec& s) { s.extra.push_back({258, 3, 1, 32}); }, "Program is unprepared to BitsPerSample(1)=32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffSpec s = Spec(4, 4, 8);
    c.change(s);
    ExpectRefused(MakeTiff(s), c.message);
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
  plat.AnswerMsgBox(MsgResult::OK, "Getting the next Image File Directory");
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

  LoadIntoMode = true;
  Rdim = 9;
  Read(MakeTiff(Spec(8, 8, 8)));
  EXPECT_EQ(Rdim, 9);
}

TEST_F(TifReaderTest, CancelStopsAfterTheRow) {
  plat.onDoEvents = [] { UserAbort = true; };
  Read(MakeTiff(Spec(4, 4, 8)));
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(fs::exists(TempDir() + "Temp_QV.bmp"));
}

}  // namespace
}  // namespace qv::test
