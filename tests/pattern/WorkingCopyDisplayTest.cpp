// The pattern window shows the working copy it has just been told about from the bytes in
// memory: the picture is the one the file holds, and bytes that are no longer those of the
// file are never shown.
#include <gtest/gtest.h>

#include <QImage>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/QtPatternPicture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class WorkingCopyDisplayTest : public PatternWindowTest {
 protected:
  // Records, for every rendering the window is asked to show, the picture that reading
  // its file gives, and every working copy the window is told about.
  void Watch() {
    auto load = ImageFilesHooks.LoadPicTmp;
    ImageFilesHooks.LoadPicTmp = [this, load](const std::string& file, int width, int height) {
      shown.push_back(file);
      fromFile.push_back(ReadGreyRendering(file));
      load(file, width, height);
    };
    auto written = ImageFilesHooks.WorkingCopyWritten;
    ImageFilesHooks.WorkingCopyWritten = [this, written](const std::string& file, const uint8_t* bytes, size_t n) {
      told.push_back(file);
      written(file, bytes, n);
    };
  }

  std::vector<std::string> shown, told;
  std::vector<QImage> fromFile;
};

// A 16-bit TIFF whose width leaves row padding, opened from the File menu, stored as it is
// and inverted: the window shows exactly what its working copy file holds.
TEST_F(WorkingCopyDisplayTest, OpenedPictureIsTheOneItsWorkingCopyFileHolds) {
  Watch();
  for (const bool asInFile : {true, false}) {
    SCOPED_TRACE(asInFile ? "as in the file" : "inverted");
    ShowAsInFileFlag = asInFile;
    TiffSpec s;
    s.width = 37;
    s.height = 23;
    s.bits = 16;
    s.values = Ramp(s.width * s.height, 977, 65536);
    OpenFromFileMenu(Write(asInFile ? "plain.tif" : "inverted.tif", MakeTiff(s)));
    if (HasFatalFailure()) return;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(told, shown);
    EXPECT_EQ(fs::path(shown[0]).filename(), kTempWorkingCopy);
    ASSERT_FALSE(fromFile[0].isNull());
    EXPECT_EQ(w->Picture1->Rendering(), fromFile[0]);
    EXPECT_FALSE(fs::exists(shown[0]));  // the temporary copy is gone once shown
    shown.clear();
    told.clear();
    fromFile.clear();
  }
}

// The window prepares the picture while the working copy is written; a copy that cannot be
// written is reported once, nothing of it is shown, and the next opening shows its own file.
TEST_F(WorkingCopyDisplayTest, ACopyThatCannotBeWrittenShowsNothing) {
  Watch();
  TiffSpec s;
  s.width = 40;
  s.height = 30;
  s.bits = 16;
  s.values = Ramp(s.width * s.height, 501, 65536);
  const std::string tif = Write("unwritten.tif", MakeTiff(s));
  AtomicFileFault = [](std::string_view step) { return step == "write" ? EIO : 0; };
  plat.AnswerFile(tif, 1, "Open");
  // One message, naming the file; the copy that was not written is not looked for.
  plat.AnswerMsgBox(MsgResult::OK, "Error in saving BmpCompleteSave. File: ");
  MenuItem(w, "mnuFileOpen")->trigger();
  AtomicFileFault = nullptr;
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(w->Picture1->Rendering().isNull());
  EXPECT_TRUE(shown.empty());

  s.values = Ramp(s.width * s.height, 7919, 65536);
  OpenFromFileMenu(Write("written.tif", MakeTiff(s)));
  if (HasFatalFailure()) return;
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_FALSE(fromFile[0].isNull());
  EXPECT_EQ(w->Picture1->Rendering(), fromFile[0]);
}

// An offer stands for one load of its own file, while that name still leads to the file
// written then; the offered bytes here differ from the file's on purpose, to tell where the
// picture shown came from.
TEST_F(WorkingCopyDisplayTest, AnOfferIsTakenOnlyForItsUnchangedFile) {
  std::vector<Bytes> rowsA(3, Bytes{1, 2, 3, 4, 5}), rowsB(3, Bytes{200, 201, 202, 203, 204});
  const Bytes a = MakeBmp(5, 3, rowsA, IdentityPalette());
  const Bytes b = MakeBmp(5, 3, rowsB, IdentityPalette());
  ASSERT_EQ(a.size(), b.size());
  const QImage pictureA = GreyRenderingFromBytes(a.data(), a.size());
  const QImage pictureB = GreyRenderingFromBytes(b.data(), b.size());
  ASSERT_FALSE(pictureA.isNull());
  ASSERT_NE(pictureA, pictureB);
  QtPatternPicture* box = w->Picture1;
  const std::string file = Write("copy.bmp", b);

  // The unchanged file: the offer is shown, once.
  box->OfferRendering(file, a.data(), a.size());
  box->LoadRendering(file);
  EXPECT_EQ(box->Rendering(), pictureA);
  box->LoadRendering(file);
  EXPECT_EQ(box->Rendering(), pictureB);

  // A new file renamed over the name, another file loaded first, bytes that are not the
  // whole file: the file is read.
  struct Case {
    const char* what;
    std::function<void()> after;
    size_t offered;
  } cases[] = {
      {"replaced",
       [&] {
         AtomicFile out(file);
         out.WriteBytes(b.data(), b.size());
         out.Commit();
       },
       a.size()},
      {"another file first", [&] { box->LoadRendering(Write("other.bmp", b)); }, a.size()},
      {"part of the file", [] {}, a.size() - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box->OfferRendering(file, a.data(), c.offered);
    c.after();
    box->LoadRendering(file);
    EXPECT_EQ(box->Rendering(), pictureB);
  }

  // A file removed after the offer cannot be shown.
  box->OfferRendering(file, a.data(), a.size());
  fs::remove(file);
  EXPECT_THROW(box->LoadRendering(file), RuntimeError);
}

// A rendering large enough to be copied by several threads, with row padding: every pixel
// lands in its row, through the identity palette and through one that is not.
TEST(GreyRenderingBytes, LargeRenderingIsCopiedPixelForPixel) {
  const int width = 2051, height = 2100;
  std::vector<Bytes> rows(height, Bytes(width));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[y][x] = static_cast<uint8_t>((x * 7 + y * 13) % 251);
  Bytes reversed(256);
  for (int i = 0; i < 256; ++i) reversed[i] = static_cast<uint8_t>(255 - i);
  for (const bool identity : {true, false}) {
    SCOPED_TRACE(identity ? "identity palette" : "reversed palette");
    const Bytes file = MakeBmp(width, height, rows, identity ? IdentityPalette() : reversed);
    const QImage image = GreyRenderingFromBytes(file.data(), file.size());
    ASSERT_EQ(image.size(), QSize(width, height));
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int expected = identity ? rows[y][x] : 255 - rows[y][x];
        if (image.constScanLine(y)[x] != expected && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(image.constScanLine(y)[x]);
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace qv::test
