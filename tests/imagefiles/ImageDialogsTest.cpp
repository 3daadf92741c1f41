// The palette question, the BMP signature test and the two raw dialogs as windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>
#include <functional>

#include "imagefiles/BmpSignature.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/QtImageDialogs.h"
#include "imagefiles/RawReader.h"
#include "imagefiles/frmLUT.h"
#include "imagefiles/frmRawReader.h"
#include "imagefiles/frmRealRawReader.h"
#include "RawFixture.h"
#include "support/ModalDialog.h"
#include "support/TypedNumbers.h"
#include "common/NumberText.h"

namespace qv::test {
namespace {

class ImageDialogsTest : public ReaderFixture {
 protected:
  void SetUp() override {
    ReaderFixture::SetUp();
    RegisterImageDialogs();
  }
  void TearDown() override {
    AskApplyLUTHook = nullptr;
    ShowRawReaderDialogHook = nullptr;
    ShowRealRawReaderDialogHook = nullptr;
    ReaderFixture::TearDown();
  }
};

TEST_F(ImageDialogsTest, PaletteQuestionHasThreeOutcomes) {
  struct Case {
    const char* name;
    const char* button;  // nullptr: closed by its close box
    bool applied;
  };
  const Case cases[] = {{"apply", "CmdApplyLUT", true}, {"keep", "CmdKeepData", false}, {"close box", nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentPictureInfo.LUTAppliedFlag = true;  // loading the window clears it
    WhenModal([&c](QWidget* w) {
      EXPECT_EQ(w->objectName(), "frmLUT");
      EXPECT_EQ(w->windowTitle(), "LUT found");
      if (c.button)
        w->findChild<QPushButton*>(c.button)->click();
      else
        w->close();
    });
    EXPECT_EQ(AskApplyLUT(), c.applied);
    EXPECT_EQ(CurrentPictureInfo.LUTAppliedFlag, c.applied);
  }
}

TEST_F(ImageDialogsTest, PaletteQuestionCaptions) {
  frmLUT w;
  EXPECT_EQ(w.findChild<QLabel*>("Label1")->text(),
            "A non-linear Lookup Table (LUT) was stored with this image file. Do you want to modify the data with "
            "this LUT?");
  EXPECT_EQ(w.findChild<QPushButton*>("CmdApplyLUT")->text(), "Yes: Apply LUT to the processed data");
  EXPECT_EQ(w.findChild<QPushButton*>("CmdKeepData")->text(),
            "No: Keep the original data and only use the LUT for displaying (recommended)");
}

TEST_F(ImageDialogsTest, WithoutWindowsTheQuestionAnswersNo) {
  AskApplyLUTHook = nullptr;
  CurrentPictureInfo.LUTAppliedFlag = true;
  EXPECT_FALSE(AskApplyLUT());
  EXPECT_FALSE(CurrentPictureInfo.LUTAppliedFlag);
}

TEST_F(ImageDialogsTest, BmpSignature) {
  const std::string dir = TempDir();
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
    return dir + name;
  };
  EXPECT_TRUE(BMPFileExists(write("a.bmp", std::string("BM") + std::string(60, '\0'))));
  EXPECT_TRUE(BMPFileExists(write("short.bmp", "BM")));  // fewer than 54 bytes still count
  EXPECT_FALSE(BMPFileExists(write("b.tif", "II*\0")));
  EXPECT_FALSE(BMPFileExists(write("one.bmp", "B")));
  const std::string empty = write("empty.bmp", "");
  EXPECT_FALSE(BMPFileExists(empty));
  EXPECT_FALSE(std::filesystem::exists(empty));  // the empty file is deleted
  EXPECT_FALSE(BMPFileExists(dir + "missing.bmp"));
  EXPECT_FALSE(std::filesystem::exists(dir + "missing.bmp"));
}

TEST_F(ImageDialogsTest, RawDialogControlsAndDefaults) {
  frmRawReader w;
  EXPECT_EQ(w.windowTitle(), "Reading Integer data RAW format");
  EXPECT_EQ(DataDepthByte, 2);
  EXPECT_FALSE(IBMByteOrderFlag);
  EXPECT_TRUE(w.findChild<QRadioButton*>("Opt16bit")->isChecked());
  EXPECT_TRUE(w.findChild<QRadioButton*>("OptMac")->isChecked());
  EXPECT_EQ(w.findChild<QRadioButton*>("Opt8bit")->text(), " 8 bits / pixel");
  EXPECT_EQ(w.findChild<QPushButton*>("CmdReadRaw")->text(), "Read File");

  w.findChild<QLineEdit*>("Text1(2)")->setText("-3");
  EXPECT_FALSE(w.FrmWarn->isHidden());
  EXPECT_EQ(w.findChild<QLabel*>("Label1")->text(), "Header Length must be a non-negative number !");
  EXPECT_EQ(w.Label1->font().pointSize(), 12);
  w.findChild<QLineEdit*>("Text1(2)")->setText("4");
  EXPECT_TRUE(w.FrmWarn->isHidden());
  EXPECT_EQ(RawHeaderBytes, 4);

  w.findChild<QRadioButton*>("Opt8bit")->click();
  w.findChild<QRadioButton*>("OptIBM")->click();
  EXPECT_EQ(DataDepthByte, 1);
  EXPECT_EQ(CurrentPictureInfo.PicMax, 255);
  EXPECT_TRUE(IBMByteOrderFlag);
}

TEST_F(ImageDialogsTest, RawDialogReadsThePictureModally) {
  Input("m.raw", {1, 2, 3, 4, 5, 6});
  RawDialog = {};
  frmRawReader::Instance();  // its first load sets the defaults
  DataDepthByte = 1;         // then preset by the opening road: the options follow it
  WhenModal([](QWidget* w) {
    auto* dlg = static_cast<frmRawReader*>(w);
    EXPECT_TRUE(dlg->Opt8bit->isChecked());
    dlg->Text1(0)->setText("3");
    dlg->Text1(1)->setText("2");
    dlg->Text1(2)->setText("0");
    dlg->CmdReadRaw->click();
  });
  EXPECT_TRUE(ShowRawReaderDialog());
  EXPECT_FALSE(frmRawReader::Instance()->isVisible());
  EXPECT_EQ(PatternPixels(2, 3), 6);
}

// Texts typed into each box of the window about the ends of what a number can hold: a number
// as strtod reads it is taken (or refused for the size it gives), any other text is refused in
// the window naming the box, saying when it lies beyond what a number can hold, the value in
// force kept; the picture is then read with the values in force.
TEST_F(ImageDialogsTest, RawDialogBoxesTakeNumbersAsTheyReadOrRefuseThemNamingTheBox) {
  Input("t.raw", {1, 2, 3, 4, 5, 6});
  RawDialog = {};
  frmRawReader::Instance();
  DataDepthByte = 1;
  int refused = 0;
  WhenModal([&refused](QWidget* w) {
    auto* dlg = static_cast<frmRawReader*>(w);
    const char* kept[3] = {"3", "2", "0"};
    const auto values = [] { return std::vector<double>{RawDialog.Width, RawDialog.Height, double(RawHeaderBytes)}; };
    for (int box = 0; box < 3; ++box)
      for (const std::string& text : TypedNumberTexts()) {
        SCOPED_TRACE(std::string(kRawReaderBoxLabels[box]) + " '" + text + "'");
        for (int k = 0; k < 3; ++k) dlg->Text1(k)->setText(kept[k]);
        const std::vector<double> before = values();
        dlg->Text1(box)->setText(QString::fromStdString(text));
        const std::optional<double> v = StrtodReading(text);
        if (v) {
          // A number the box takes, or refuses for the size it gives.
          const bool taken = box < 2 ? *v > 0 : *v >= 0 && std::nearbyint(*v) <= 32767;
          EXPECT_EQ(dlg->FrmWarn->isHidden(), taken || text.empty());
          std::vector<double> expected = before;
          if (taken) expected[static_cast<size_t>(box)] = box < 2 ? *v : std::nearbyint(*v);
          EXPECT_EQ(values(), expected);
          continue;
        }
        EXPECT_EQ(values(), before);
        if (text.empty()) continue;
        ++refused;
        ASSERT_FALSE(dlg->FrmWarn->isHidden());
        const std::string shown = dlg->Label1->text().toStdString();
        EXPECT_NE(shown.find("'" + text + "' is not taken for \"" + kRawReaderBoxLabels[box] + "\": "),
                  std::string::npos)
            << shown;
        const std::string size = ParseNumberRangeFault(text);
        EXPECT_NE(shown.find(size.empty() ? "it is not a number" : size), std::string::npos) << shown;
      }
    for (int k = 0; k < 3; ++k) dlg->Text1(k)->setText(kept[k]);
    dlg->CmdReadRaw->click();
  });
  EXPECT_TRUE(ShowRawReaderDialog());
  EXPECT_GT(refused, 3 * 50);
  EXPECT_EQ(PatternPixels(2, 3), 6);
}

// Widths typed with decimals around the picture's own, behind a header: the window reads the
// file with the nearest whole width (halves to the even one), and it is that width whose pixels
// the file must hold. One they do not fit is refused in words with the window open; one they
// fit is read; 32767.6 pixels, beyond the widest picture, is refused in words too.
TEST_F(ImageDialogsTest, RawDialogChecksTheFileWithTheSizeItReads) {
  const std::string file = Input("dec.raw", std::vector<uint8_t>(4 + 10 * 8, 7));
  frmRawReader::Instance();
  DataDepthByte = 1;
  std::vector<std::string> widths;
  for (int tenth = 90; tenth <= 115; ++tenth) widths.push_back(std::to_string(tenth / 10) + "." + std::to_string(tenth % 10));
  widths.push_back("32767.6");
  for (const std::string& width : widths) {
    SCOPED_TRACE(width);
    RawDialog = {};
    RawHeaderBytes = 0;
    CurrentPictureInfo.Size = {0, 0};
    const double read = std::nearbyint(std::stod(width));
    const bool fits = 4 + read * 8 <= 4 + 10 * 8;
    bool refusedOpen = false;
    WhenModal([&](QWidget* w) {
      auto* dlg = static_cast<frmRawReader*>(w);
      dlg->Text1(0)->setText(QString::fromStdString(width));
      dlg->Text1(1)->setText("8");
      dlg->Text1(2)->setText("4");
      // A file longer than the size needs is told, and read.
      if (fits && read < 10)
        plat.AnswerMsgBox(MsgResult::OK, "The size of File is 84 while your pixel data specify a length of " +
                                             std::to_string(4 + static_cast<int>(read) * 8));
      if (!fits)
        plat.AnswerMsgBox(MsgResult::OK, read > 32767 ? "cannot be read: the picture is 32768 x 8 pixels"
                                                      : "File : " + file + "\r\nThe size of File is 84 while your "
                                                        "pixel data specify a length of " +
                                                        std::to_string(4 + static_cast<int>(read) * 8));
      dlg->CmdReadRaw->click();
      refusedOpen = dlg->isVisible();
      if (refusedOpen) dlg->close();
    });
    const size_t before = plat.messages.size();
    ShowRawReaderDialog();
    EXPECT_EQ(refusedOpen, !fits);
    EXPECT_EQ(plat.messages.size(), before + (fits && read == 10 ? 0 : 1));
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    if (fits) {
      EXPECT_EQ(CurrentPictureInfo.Size[0], read);
      EXPECT_FALSE(ErrorOccurred);
      EXPECT_EQ(PatternPixels(8, static_cast<long>(read)), 7);
    }
  }
}

// Sides typed in tenths from 0 to 3, in hundredths about 1.5 and in other forms of a number:
// "Read File" refuses, the window open, every side that reads as a picture 1 pixel wide or
// less ("1.4" reads as 1), and reads the picture with every other, at its nearest whole
// number (halves to the even one).
TEST_F(ImageDialogsTest, RawDialogRefusesEverySideThatReadsAsOnePixelOrLess) {
  Input("sides.raw", std::vector<uint8_t>(64, 5));
  frmRawReader::Instance();
  std::vector<std::string> texts;
  for (int tenth = 0; tenth <= 30; ++tenth) texts.push_back(std::to_string(tenth / 10) + "." + std::to_string(tenth % 10));
  for (int hundredth = 140; hundredth <= 160; ++hundredth) texts.push_back("1." + std::to_string(hundredth - 100));
  for (const char* t : {"1.4E0", "14E-1", "0.14E1", "1.4999999999", "+1.4", " 1.4", "1.5000000001", "1E0", "2E0"})
    texts.push_back(t);
  int refusedCount = 0;
  for (int box = 0; box < 2; ++box)
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(kRawReaderBoxLabels[box]) + " '" + text + "'");
      RawDialog = {};
      RawHeaderBytes = 0;
      DataDepthByte = 1;
      CurrentPictureInfo.Size = {0, 0};
      const double read = std::nearbyint(*StrtodReading(text));
      const bool refused = !(read > 1);
      bool leftOpen = false;
      WhenModal([&](QWidget* w) {
        auto* dlg = static_cast<frmRawReader*>(w);
        dlg->Text1(2)->setText("0");
        dlg->Text1(1 - box)->setText("3");
        dlg->Text1(box)->setText(QString::fromStdString(text));
        plat.answerUnscripted = true;  // the file longer than the pixels is told
        dlg->CmdReadRaw->click();
        plat.answerUnscripted = false;
        leftOpen = dlg->isVisible();
        if (leftOpen) dlg->close();
      });
      plat.messages.clear();
      const bool taken = ShowRawReaderDialog();
      EXPECT_EQ(leftOpen, refused);
      EXPECT_EQ(plat.SawMessage("First fill in the image width and height boxes!"), refused);
      if (refused) {
        ++refusedCount;
        EXPECT_FALSE(taken);
        EXPECT_EQ(CurrentPictureInfo.Size[box], 0);
        continue;
      }
      EXPECT_TRUE(taken);
      EXPECT_EQ(CurrentPictureInfo.Size[box], read);
      EXPECT_EQ(CurrentPictureInfo.Size[1 - box], 3);
      EXPECT_EQ(PatternPixels(CurrentPictureInfo.Size[1], CurrentPictureInfo.Size[0]), 5);
    }
  // Both outcomes are generated.
  EXPECT_GT(refusedCount, 30);
}

TEST_F(ImageDialogsTest, RealRawDialogStaysOpenUntilTheSizeFits) {
  Input("r.dat", std::vector<uint8_t>(4 * 4, 0));
  ControlEventsEnabled = true;
  WhenModal([this](QWidget* w) {
    auto* dlg = static_cast<frmRealRawReader*>(w);
    EXPECT_EQ(dlg->windowTitle(), "Reading Real *4 or Real *8 data in Raw format");
    dlg->TxtWidth->setText("2");
    dlg->TxtHeight->setText("2");
    dlg->Opt8byte->setChecked(true);
    plat.AnswerMsgBox(MsgResult::OK, "The size of File is 16 while 32 is expected");
    dlg->CmdReadRealRaw->click();
    EXPECT_TRUE(dlg->isVisible());
    dlg->Opt4Byte->setChecked(true);
    dlg->CmdReadRealRaw->click();
  });
  EXPECT_TRUE(ShowRealRawReaderDialog());
  EXPECT_EQ(CurrentPictureInfo.Size[0], 2);
}

}  // namespace
}  // namespace qv::test
