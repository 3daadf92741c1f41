// Markers from reference cards through the real windows: a calibrated ring pattern
// integrated, "from Power Diffraction database (Pdf2)" opening the search window, a card
// found by its number and read into the chart's marker set.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <functional>

#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "refdb/RefdbWindows.h"
#include "refdb/frmSelectXRD.h"
#include "state/ChartState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

std::string Rec(const std::string& data, const std::string& number, char type) {
  std::string r = data;
  r.resize(71, ' ');
  return r + " " + number + "C" + type;
}

// One line group of an "I" record: d (7 columns), intensity (3), blank, h k l (3 each), 3 blanks.
std::string Group(const std::string& d, const std::string& i, const std::string& hkl) {
  auto pad = [](std::string t, size_t n) {
    t.insert(0, n - t.size(), ' ');
    return t;
  };
  return pad(d, 7) + pad(i, 3) + " " + pad(std::string(1, hkl[0]), 3) + pad(std::string(1, hkl[1]), 3) +
         pad(std::string(1, hkl[2]), 3) + "   ";
}

class ReferenceWindow : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    NDocuments = 0;  // no document window is open yet
    Clear();
    Drive_Pdf.clear();
    Path_Pdf = TempDir();
    std::ofstream out(Path_Pdf + "Pdf2.dat", std::ios::binary);
    out << Rec("Gold", "040784", '6') << Rec("Au", "040784", '7')
        << Rec(Group("2.3550", "100", "111") + Group("2.0390", "52", "200"), "040784", 'I')
        << Rec("Aluminum", "040787", '6') << Rec("Al", "040787", '7') << Rec(Group("2.3380", "100", "111"), "040787", 'I');
  }
  void ResetHooks() override {
    RadialHooks = {};
    CalcQHook = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
    ChartView = nullptr;
    Clear();
  }
  static void Clear() {
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{};
    NMarkers = 0;
  }
  void OpenRingPattern() {
    std::vector<Bytes> rows(256, Bytes(256, 10));
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if (std::abs(std::hypot(x + 0.5 - 128, y + 0.5 - 128) - 60) <= 1.5) rows[y][x] = 200;
    OpenFromFileMenu(Write("rings.bmp", MakeBmp(256, 256, rows, IdentityPalette())));
    CalibrateAndIntegrate();
    ASSERT_TRUE(ChartInUseFlag);
  }
  // Runs `steps` in the search window once the menu command has shown it.
  static void InWindow(std::function<void(frmSelectXRD*)> steps) {
    QTimer::singleShot(0, [steps] {
      ASSERT_NE(fSelectXRD, nullptr);
      steps(fSelectXRD);
    });
  }
  // The card-number mode: one digit a box, the sixth starts the search and shows the card.
  static void Find(frmSelectXRD* x, const char* number) {
    x->OptCardNumber->click();
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(x->TxtJCPDS[size_t(i)]->isEnabled());
      x->TxtJCPDS[size_t(i)]->setText(QString(QChar(number[i])));
    }
    ASSERT_EQ(x->LstPhases->count(), 1);
    EXPECT_TRUE(x->LstPhases->item(0)->isSelected());
  }
};

TEST_F(ReferenceWindow, CardsFoundByNumberBecomeMarkers) {
  OpenRingPattern();
  // One card shown, a second one read before quitting.
  InWindow([](frmSelectXRD* x) {
    EXPECT_TRUE(x->IsShown());
    EXPECT_TRUE(x->CmdReadToMarker->isEnabled());
    Find(x, "040784");
    EXPECT_EQ(x->LstPhases->item(0)->text(), "04-0784 Gold: Au : C");
    EXPECT_EQ(x->LblCompoundName->text().trimmed(), "Gold");
    x->CmdReadToMarker->click();
    EXPECT_EQ(NMarkers, 2);  // the gold marker and the next free slot
    EXPECT_TRUE(ShowMarkers);
    Find(x, "040787");
    x->CmdReadToMarkerQuit->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  ASSERT_EQ(NMarkers, 2);
  EXPECT_EQ(Markers(1).Name, "Au_C_Pdf04-0784");
  EXPECT_EQ(Markers(1).Source, "Pdf");
  ASSERT_EQ(Markers(1).DIndexMax, 2);
  EXPECT_EQ(Markers(1).Label(2), "(  2   0   0) : Au");
  EXPECT_EQ(Markers(2).Name, "Al_C_Pdf04-0787");
  EXPECT_FALSE(fSelectXRD->IsShown());

  // The same card again is refused; quitting discards the free slot only.
  InWindow([](frmSelectXRD* x) {
    Find(x, "040784");
    x->CmdReadToMarker->click();
    EXPECT_EQ(NMarkers, 3);
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_EQ(NMarkers, 2);
  EXPECT_EQ(Markers(1).Name, "Au_C_Pdf04-0784");
  EXPECT_EQ(Markers(2).Name, "Al_C_Pdf04-0787");

  // Nothing selected: a message, the window stays open until it is quit.
  InWindow([this](frmSelectXRD* x) {
    x->LstPhases->clear();
    plat.AnswerMsgBox(MsgResult::OK, "Please select at least one phase");
    x->CmdReadToMarkerQuit->click();
    EXPECT_TRUE(x->IsShown());
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_EQ(NMarkers, 2);
}

// A copy of the database that is not sorted by number: a card between two of higher
// numbers is found from the window as any other.
TEST_F(ReferenceWindow, ACardOfAFileNotSortedByNumberIsFound) {
  {
    std::ofstream out(Path_Pdf + "Pdf2.dat", std::ios::binary);
    out << Rec("Copper", "300000", '6') << Rec("Cu", "300000", '7')
        << Rec(Group("2.0880", "100", "111"), "300000", 'I') << Rec("Nickel", "271402", '6')
        << Rec("Ni", "271402", '7') << Rec(Group("2.0340", "100", "111"), "271402", 'I')
        << Rec("Gold", "400000", '6') << Rec("Au", "400000", '7') << Rec(Group("2.3550", "100", "111"), "400000", 'I')
        << Rec("Silver", "010000", '6') << Rec("Ag", "010000", '7')
        << Rec(Group("2.3590", "100", "111"), "010000", 'I');
  }
  OpenRingPattern();
  InWindow([](frmSelectXRD* x) {
    Find(x, "271402");
    EXPECT_EQ(x->LstPhases->item(0)->text(), "27-1402 Nickel: Ni : C");
    EXPECT_EQ(x->LblCompoundName->text().trimmed(), "Nickel");
    x->CmdReadToMarkerQuit->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  ASSERT_EQ(NMarkers, 1);
  EXPECT_EQ(Markers(1).Name, "Ni_C_Pdf27-1402");
}

// The six digit boxes: a refused character keeps the number, a number not in the file ends
// the entry without details, Cancel unloads the window so that the next showing starts fresh.
TEST_F(ReferenceWindow, DigitEntryAndAFreshLoadAfterCancel) {
  OpenRingPattern();
  InWindow([this](frmSelectXRD* x) {
    x->OptCardNumber->click();
    EXPECT_TRUE(x->TxtJCPDS[0]->isEnabled());
    EXPECT_FALSE(x->TxtJCPDS[1]->isEnabled());
    x->TxtJCPDS[0]->setText("0");
    EXPECT_TRUE(x->TxtJCPDS[1]->isEnabled());
    const int beeps = plat.beeps;
    x->TxtJCPDS[0]->setText("");
    EXPECT_EQ(plat.beeps, beeps + 2);
    EXPECT_EQ(plat.statusText, "Incorrect character. A digit is anticipated");
    for (int i = 1; i < 5; ++i) x->TxtJCPDS[size_t(i)]->setText(QString(QChar("040785"[i])));
    plat.AnswerMsgBox(MsgResult::OK, "The requested Pattern (040785) is not found in the database");
    x->TxtJCPDS[5]->setText("5");
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_EQ(x->LstPhases->count(), 0);
    x->LstEle->item(3)->setSelected(true);
    x->CmdCancelPdf->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_EQ(NMarkers, 0);
  InWindow([](frmSelectXRD* x) {
    EXPECT_TRUE(x->OptAll->isChecked());
    EXPECT_TRUE(x->LstEle->selectedItems().isEmpty());
    EXPECT_EQ(x->TxtLow_d->text(), "5");
    EXPECT_EQ(x->TxtHigh_d->text(), "11.2");
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
}

TEST_F(ReferenceWindow, LeavingTheWindowWithoutAChoiceLeavesNoMarker) {
  OpenRingPattern();
  // The chart waits behind the window; the command given again adds no second slot; the
  // window closed by its title bar takes its free slot along.
  InWindow([](frmSelectXRD* x) {
    EXPECT_FALSE(fChart->isEnabled());
    EXPECT_EQ(NMarkers, 1);
    MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
    EXPECT_EQ(NMarkers, 1);
    EXPECT_TRUE(x->IsShown());
    x->close();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_EQ(NMarkers, 0);
  EXPECT_TRUE(fChart->isEnabled());
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();

  // One card read, then the window closed: the card stays, the free slot goes.
  InWindow([](frmSelectXRD* x) {
    Find(x, "040784");
    x->CmdReadToMarker->click();
    x->close();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  ASSERT_EQ(NMarkers, 1);
  EXPECT_EQ(Markers(1).Name, "Au_C_Pdf04-0784");
  EXPECT_TRUE(fChart->isEnabled());
}

// A card read and a marker deleted in one visit of the window leave as many markers as
// before: the marker set holds another marker, read from the database, and the marker
// source says so; the same card read and deleted again leaves the list and its source as
// they were.
TEST_F(ReferenceWindow, ACardReadAndAMarkerDeletedInOneVisitAddedAMarker) {
  OpenRingPattern();
  const std::string edm = TempDir() + "gold.edm";
  std::ofstream(edm, std::ios::binary) << "\"Quorvane\",\" V_1.0.0\",\"gold\"\r\n2.3546,100,\"(1 1 1)\"\r\n";
  plat.AnswerFile(edm, 2, "Open");
  MenuItem(fChart, "mnuMarkerAddEDM")->trigger();
  ASSERT_EQ(NMarkers, 1);
  ASSERT_EQ(MarkerSource, "EDM");
  const auto deleteMarker = [](frmSelectXRD* x, int index) {
    for (QAction* a : x->findChildren<QAction*>("mnuMarkerDeleteIndividual"))
      if (a->property("Index").toInt() == index) a->trigger();
  };
  InWindow([&](frmSelectXRD* x) {
    Find(x, "040784");
    x->CmdReadToMarker->click();
    deleteMarker(x, 1);  // the marker from the file
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  ASSERT_EQ(NMarkers, 1);
  EXPECT_EQ(Markers(1).Name, "Au_C_Pdf04-0784");
  EXPECT_EQ(MarkerSource, "Pdf");

  // Read and deleted again in one visit: nothing was added.
  plat.AnswerFile(edm, 2, "Open");
  MenuItem(fChart, "mnuMarkerAddEDM")->trigger();
  ASSERT_EQ(NMarkers, 2);
  ASSERT_EQ(MarkerSource, "EDM");
  InWindow([&](frmSelectXRD* x) {
    Find(x, "040787");
    x->CmdReadToMarker->click();
    deleteMarker(x, 3);
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  ASSERT_EQ(NMarkers, 2);
  EXPECT_EQ(Markers(2).Name, "gold");
  EXPECT_EQ(MarkerSource, "EDM");
}

}  // namespace
}  // namespace qv::test
