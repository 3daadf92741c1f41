// The reference database end to end through the real windows: an aluminium ring pattern of
// known camera constant is integrated, "from Power Diffraction database (Pdf2)" opens the
// search window, "Al 13" is searched (first through "Generate" while the index files are
// missing, then again with them in place), the card's details are shown and "Show the
// selected  phase" puts its lines on the rings.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>

#include "CardWriter.h"
#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "phases/frmFilter.h"
#include "radial/RadialHooks.h"
#include "options/FileLocations.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "refdb/IndexFiles.h"
#include "refdb/RefdbWindows.h"
#include "refdb/frmIndexFilesManagement.h"
#include "refdb/frmSelectXRD.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"
#include "support/CurveClick.h"

namespace qv::test {
namespace {

constexpr double kCameraLength = 500;       // mm
constexpr double kLambda = 0.0250793;       // Angstrom at 200 kV
constexpr double kPixelsPerMm = 10;         // 100 um pixels

class AluminumRings : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    NDocuments = 0;
    ClearMarkers();
    Drive_Pdf.clear();
    Path_Pdf = TempDir();
    Drive_PdfIndex = Path_Pdf;
    Path_PdfIndex = "index/";
    std::filesystem::create_directory(Path_Pdf + "index");
    // Cards of the real phases, Aluminum among them.
    std::vector<std::string> records;
    for (size_t i = 0; i < RealPhases().size(); ++i) {
      const auto card = RealPhaseCard(RealPhases()[i], "3300" + std::to_string(10 + i));
      records.insert(records.end(), card.begin(), card.end());
    }
    WriteCardFile(Path_Pdf + "Pdf2.dat", records);
    for (const RealPhase& p : RealPhases())
      if (std::string(p.name) == "Aluminum") aluminum = p;
  }
  void ResetHooks() override {
    RadialHooks = {};
    CalcQHook = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
    ChartView = nullptr;
    RefdbHooks = {};
    ClearMarkers();
  }
  static void ClearMarkers() {
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{};
    NMarkers = 0;
  }
  // The ring radius (pixels) of a spacing: r = L tan(2 theta), sin(theta) = lambda / 2d.
  static double RingRadius(double d) {
    return kCameraLength * std::tan(2 * std::asin(kLambda / (2 * d))) * kPixelsPerMm;
  }
  void OpenAluminumPattern() {
    std::vector<Bytes> rows(kSide, Bytes(kSide, 10));
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
        for (const RealLine& l : aluminum.lines)
          if (std::abs(r - RingRadius(l.d)) <= 1.0) rows[size_t(y)][size_t(x)] = uint8_t(50 + 2 * l.intensity);
      }
    OpenFromFileMenu(Write("aluminum.bmp", MakeBmp(kSide, kSide, rows, IdentityPalette())));
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("500");
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
    MenuItem(w, "mnuProcessRadial")->trigger();
    ASSERT_TRUE(ChartInUseFlag);
  }
  static void InWindow(std::function<void(frmSelectXRD*)> steps) {
    QTimer::singleShot(0, [steps] {
      ASSERT_NE(fSelectXRD, nullptr);
      steps(fSelectXRD);
    });
  }
  // Selects "Al 13" and searches; the card of aluminium is listed alone.
  static void SearchAluminum(frmSelectXRD* x) {
    const auto items = x->LstEle->findItems("Al 13", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    x->LstEle->clearSelection();
    items[0]->setSelected(true);
    x->CmdSearchPdf->click();
    ASSERT_EQ(x->LstPhases->count(), 1);
    EXPECT_EQ(x->LstPhases->item(0)->text(), "33-0011 Aluminum : Al : Cubic");
  }

  RealPhase aluminum;
};

TEST_F(AluminumRings, TheCardOfAluminiumMarksItsRings) {
  OpenAluminumPattern();
  bool dialogShown = false;
  InWindow([this, &dialogShown](frmSelectXRD* x) {
    EXPECT_EQ(x->LstEle->count(), 104);
    EXPECT_EQ(x->LstEle->item(0)->text(), "Ac 89");
    EXPECT_TRUE(x->OptAll->isChecked());
    // No index files yet: the dialog generates them and the search runs once more.
    QTimer::singleShot(0, [&dialogShown] {
      auto* dialog = LoadedInstance<frmIndexFilesManagement>();
      ASSERT_NE(dialog, nullptr);
      dialogShown = true;
      EXPECT_FALSE(fSelectXRD->IsShown());  // the search window steps aside
      EXPECT_EQ(dialog->LblDestionationPath->text().toStdString(), Drive_PdfIndex + Path_PdfIndex);
      dialog->CmdGenerateNew->click();
    });
    plat.AnswerMsgBox(MsgResult::OK, "Index generation completed");
    SearchAluminum(x);
    EXPECT_TRUE(PdfIndexFilesExist());
    EXPECT_TRUE(x->IsShown());

    x->LstPhases->item(0)->setSelected(true);
    x->CmdShowDetailsOfSelected->click();
    EXPECT_EQ(x->LblCompoundName->text().trimmed(), "Aluminum");
    EXPECT_EQ(x->LblChemicalFormula->text().trimmed(), "Al");
    EXPECT_EQ(x->LblXRDCellP[0]->text(), "   4.0495");
    EXPECT_EQ(x->LblXRDCellP[3]->text(), "  90.000");
    std::string number;
    for (QLineEdit* box : x->TxtJCPDS) number += box->text().toStdString();
    EXPECT_EQ(number, "330011");

    x->CmdReadToMarker->click();
    EXPECT_EQ(NMarkers, 2);  // the aluminium marker and the next free slot
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_TRUE(dialogShown);
  ASSERT_EQ(NMarkers, 1);
  const MarkerRecord& m = Markers(1);
  EXPECT_EQ(m.Name, "Al_C_Pdf33-0011");
  ASSERT_EQ(m.DIndexMax, long(aluminum.lines.size()));
  for (long k = 1; k <= m.DIndexMax; ++k) {
    const double ring = RingRadius(aluminum.lines[size_t(k - 1)].d);
    EXPECT_NEAR(m.Position(k), ring, 1.0) << m.Label(k);
    if (ring < kSide / 2 - 4) {
      // The integrated distribution has its maximum there too.
      long best = long(ring) - 3;
      for (long c = long(ring) - 3; c <= long(ring) + 3; ++c)
        if (Gross(c) > Gross(best)) best = c;
      EXPECT_LE(std::abs(best + 0.5 - m.Position(k)), 1.5) << m.Label(k);
    }
  }

  // Again with the index files in place: the same card, no dialog.
  InWindow([](frmSelectXRD* x) {
    SearchAluminum(x);
    EXPECT_EQ(LoadedInstance<frmIndexFilesManagement>(), nullptr);
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_EQ(NMarkers, 1);
}

// Cancel in the index-files dialog ends the search once: no second dialog, no list.
TEST_F(AluminumRings, CancelInTheIndexFilesDialogEndsTheSearch) {
  OpenAluminumPattern();
  int dialogs = 0;
  InWindow([&dialogs](frmSelectXRD* x) {
    x->LstEle->findItems("Al 13", Qt::MatchExactly)[0]->setSelected(true);
    QTimer::singleShot(0, [&dialogs] {
      ++dialogs;
      LoadedInstance<frmIndexFilesManagement>()->CmdCancelIndexManagement->click();
    });
    x->CmdSearchPdf->click();
    EXPECT_EQ(x->LstPhases->count(), 0);
    EXPECT_TRUE(x->CmdSearchPdf->isEnabled());
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(NMarkers, 0);
  EXPECT_FALSE(PdfIndexFilesExist());
}

// The reductions through the window's buttons and boxes.
TEST_F(AluminumRings, TheListReducedThroughTheWindow) {
  OpenAluminumPattern();
  InWindow([this](frmSelectXRD* x) {
    QTimer::singleShot(0, [] { LoadedInstance<frmIndexFilesManagement>()->CmdGenerateNew->click(); });
    plat.AnswerMsgBox(MsgResult::OK, "Index generation completed");
    x->OptAny->click();
    for (const char* e : {"O 8", "Si 14", "Al 13", "Mg 12", "Fe 26", "Ca 20", "C 6", "Na 11", "Cl 17"})
      x->LstEle->findItems(e, Qt::MatchExactly)[0]->setSelected(true);
    x->CmdSearchPdf->click();
    ASSERT_EQ(x->LstPhases->count(), 7);
    x->CmdDoNOTShowDeleted->click();
    EXPECT_EQ(x->LstPhases->count(), 7);
    // Lines between 3.6 and 3.7 Angstrom: hematite (3.6825) alone.
    x->TxtLow_d->setText("3,6");
    x->TxtHigh_d->setText("3.7");
    x->CmdReduceToGivenD->click();
    ASSERT_EQ(x->LstPhases->count(), 1);
    EXPECT_TRUE(x->LstPhases->item(0)->text().startsWith("33-0014 Hematite"));
    // No strongest lines were measured on this pattern.
    plat.AnswerMsgBox(MsgResult::OK, "The three stongest lines were not measured in your pattern");
    x->CmdReduceWith3Strongest->click();
    EXPECT_EQ(x->LstPhases->count(), 1);
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
}

// A folder in the place of aluminium's index file: the dialog the search opens names the file
// and the cause instead of saying that the index files were not found, and generating new
// files over it says which file cannot be replaced and why, leaving every index file as it was.
TEST_F(AluminumRings, AnIndexFileThatCannotBeReadIsNamedWithItsCause) {
  OpenAluminumPattern();
  plat.AnswerMsgBox(MsgResult::OK, "Index generation completed");
  ASSERT_TRUE(BuildPdfIndexFiles());
  const std::string al = IndexFileName(13);
  std::filesystem::remove(al);
  std::filesystem::create_directory(al);
  const auto oxygen = std::filesystem::last_write_time(IndexFileName(8));
  std::string told;
  InWindow([this, &told](frmSelectXRD* x) {
    x->LstEle->findItems("Al 13", Qt::MatchExactly)[0]->setSelected(true);
    QTimer::singleShot(0, [&told] {
      auto* dialog = LoadedInstance<frmIndexFilesManagement>();
      ASSERT_NE(dialog, nullptr);
      told = dialog->LblMessage->text().toStdString();
      dialog->CmdCancelIndexManagement->click();
    });
    x->CmdSearchPdf->click();
    EXPECT_EQ(x->LstPhases->count(), 0);

    QTimer::singleShot(0, [] { LoadedInstance<frmIndexFilesManagement>()->CmdGenerateNew->click(); });
    plat.AnswerMsgBox(MsgResult::OK, "The index file " + IndexFileName(13) + " cannot be replaced (Is a directory). "
                                     "No index file was changed.");
    MenuItem(x, "mnuReBuildIndex")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_EQ(told.rfind("The index file " + al + " cannot be read (Is a directory).", 0), 0u) << told;
  EXPECT_EQ(told.find("were not found"), std::string::npos) << told;
  EXPECT_FALSE(plat.SawMessage("Permission denied"));
  EXPECT_FALSE(plat.SawMessage("Inform Program Developer"));
  EXPECT_TRUE(std::filesystem::is_directory(al));
  EXPECT_EQ(std::filesystem::last_write_time(IndexFileName(8)), oxygen);
  for (const auto& entry : std::filesystem::directory_iterator(Drive_PdfIndex + Path_PdfIndex))
    EXPECT_NE(entry.path().extension(), ".new") << entry.path();
}

// "ReBuild Index Files" says what the index folder holds: "not found" before the first build,
// "found" after it, naming the folder; the text fits its label.
TEST_F(AluminumRings, RebuildSaysWhetherTheIndexFilesAreThere) {
  OpenAluminumPattern();
  const std::string folder = Drive_PdfIndex + Path_PdfIndex;
  std::vector<std::string> told;
  InWindow([this, &told](frmSelectXRD* x) {
    for (int round = 0; round < 2; ++round) {
      QTimer::singleShot(0, [&told, round] {
        auto* dialog = LoadedInstance<frmIndexFilesManagement>();
        ASSERT_NE(dialog, nullptr);
        QLabel* l = dialog->LblMessage;
        told.push_back(l->text().toStdString());
        EXPECT_LE(l->heightForWidth(l->width()), l->height()) << told.back();
        if (round == 0) dialog->CmdGenerateNew->click();
        else dialog->CmdCancelIndexManagement->click();
      });
      if (round == 0) plat.AnswerMsgBox(MsgResult::OK, "Index generation completed");
      MenuItem(x, "mnuReBuildIndex")->trigger();
    }
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].rfind("Index-files were not found in " + folder + ".\r\n", 0), 0u) << told[0];
  EXPECT_EQ(told[1].rfind("Index-files were found in " + folder +
                              ".\r\nYou can generate new ones here from the database file, or locate Index-files in "
                              "another folder.\r\n",
                          0),
            0u)
      << told[1];
  EXPECT_EQ(told[1].find("not found"), std::string::npos);
}

// "Locate existing Index-files" waits for the options window and then probes the folder it
// left configured.
TEST_F(AluminumRings, LocateWaitsForTheOptionsWindow) {
  OpenAluminumPattern();
  // Every location valid, so that the options window may close.
  const std::string base = Path_Pdf.substr(0, Path_Pdf.size() - 1);
  for (int16_t row = 0; row <= 9; ++row) {
    LocationDrive(row) = base;
    LocationPath(row) = row == 8 ? "/index/" : "/";
  }
  int optionsShown = 0;
  InWindow([this, &optionsShown](frmSelectXRD* x) {
    QTimer::singleShot(0, [this, &optionsShown] {
      QTimer::singleShot(0, [&optionsShown] {
        ASSERT_NE(fOptions, nullptr);
        EXPECT_TRUE(OptionsFormActive);
        ++optionsShown;
        fOptions->Unload();
      });
      plat.AnswerMsgBox(MsgResult::No, "The selected directory does not contain the index files.");
      LoadedInstance<frmIndexFilesManagement>()->CmdLocateExisting->click();
    });
    MenuItem(x, "mnuReBuildIndex")->trigger();
    EXPECT_EQ(LoadedInstance<frmIndexFilesManagement>(), nullptr);
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_EQ(optionsShown, 1);
}

// The menus of the search window: the index files rebuilt, the search reported into a result
// document, markers deleted while the window is open (the free slot kept).
TEST_F(AluminumRings, TheWindowsMenus) {
  OpenAluminumPattern();
  InWindow([this](frmSelectXRD* x) {
    QTimer::singleShot(0, [] { LoadedInstance<frmIndexFilesManagement>()->CmdGenerateNew->click(); });
    plat.AnswerMsgBox(MsgResult::OK, "Index generation completed");
    MenuItem(x, "mnuReBuildIndex")->trigger();
    EXPECT_TRUE(PdfIndexFilesExist());
    EXPECT_FALSE(MenuItem(x, "mnuMarkerDelete")->isEnabled());

    x->OptAny->click();
    for (const char* e : {"Si 14", "Al 13"}) x->LstEle->findItems(e, Qt::MatchExactly)[0]->setSelected(true);
    x->CmdSearchPdf->click();
    ASSERT_EQ(x->LstPhases->count(), 2);
    MenuItem(x, "mnuAddResultsToDocument")->trigger();
    ASSERT_GE(NDocuments, 1);
    const std::string text = DocumentWindows().Text(NDocuments);
    EXPECT_NE(text.find("Search condition : Any of the listed elements and nothing else   Elements searched :  Al  Si  "
                        "\n2 phases found in XRD database :\n33-0010 Silicon : Si : Cubic\n33-0011 Aluminum : "
                        "Al : Cubic\n"),
              std::string::npos)
        << text;

    for (int row : {0, 1}) {
      x->LstPhases->clearSelection();
      x->LstPhases->item(row)->setSelected(true);
      x->CmdReadToMarker->click();
    }
    ASSERT_EQ(NMarkers, 3);
    EXPECT_TRUE(MenuItem(x, "mnuMarkerDelete")->isEnabled());
    QAction* first = nullptr;
    for (QAction* a : x->findChildren<QAction*>("mnuMarkerDeleteIndividual")) {
      const int i = a->property("Index").toInt();
      EXPECT_EQ(a->isVisible(), i <= 2) << i;
      if (i == 1) first = a;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "Marker 1: Si_C_Pdf33-0010");
    first->trigger();
    EXPECT_EQ(NMarkers, 2);
    EXPECT_EQ(Markers(1).Name, "Al_C_Pdf33-0011");
    MenuItem(x, "mnuMarkerClear")->trigger();
    EXPECT_EQ(NMarkers, 1);  // the free slot
    // A card read now fills it.
    x->CmdReadToMarker->click();
    EXPECT_EQ(NMarkers, 2);
    EXPECT_EQ(Markers(1).Name, "Al_C_Pdf33-0011");
    EXPECT_EQ(Markers(1).Source, "Pdf");
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_EQ(NMarkers, 1);
}

// The measured strongest lines of the search window come from the peaks that "Find Peaks"
// found on the net distribution of the pattern: aluminium's (111), (200) and (311) rings,
// strongest first.
TEST_F(AluminumRings, TheStrongestLinesComeFromTheFoundPeaks) {
  OpenAluminumPattern();
  // A flat background through two channels inside the first ring, then the net peaks.
  fChart->MenuEntry("mnuProcessBackground")->trigger();
  const auto choose = [](QListWidget* list, const char* text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    list->setCurrentItem(found.first());
  };
  choose(fChart->LstBKGShape, "Polinomial");
  fChart->LstN_orderBKG->setCurrentRow(0);
  choose(fChart->LstFitBKGTo, "Gross");
  for (int channel : {20, 40}) DoubleClickOnCurve("Gross", channel);
  ASSERT_EQ(NBKGPoints, 2);
  fChart->CmndOKBKG->click();
  fChart->MenuEntry("mnuProcessNet")->trigger();
  ASSERT_TRUE(NetExistFlag);

  fChart->MenuEntry("mnuProcessFindPeaks")->trigger();
  auto* filter = LoadedInstance<frmFilter>();
  ASSERT_NE(filter, nullptr);
  choose(filter->LstBasedOn, "Net");
  filter->TxtWidth->setText("3");
  filter->TxtMultiplier->setText("3");
  filter->CmdSearch->click();
  ASSERT_TRUE(PeaksIdentified);
  ASSERT_GE(IdentifiedPeakCount, 4);

  std::array<std::string, 3> d, intensity;
  InWindow([&d, &intensity](frmSelectXRD* x) {
    for (size_t s = 0; s < 3; ++s) {
      d[s] = x->LblStrongestLines[s]->text().toStdString();
      intensity[s] = x->LblStrongestInt[s]->text().toStdString();
    }
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  const double expected[3] = {2.3380, 2.0248, 1.2210};  // (111), (200), (311)
  for (size_t s = 0; s < 3; ++s) {
    ASSERT_FALSE(d[s].empty()) << s;
    EXPECT_NEAR(std::stod(d[s]), expected[s], 0.01) << s;
  }
  EXPECT_EQ(intensity[0], "100.");
  EXPECT_GT(std::stod(intensity[1]), std::stod(intensity[2]));
}

// The document windows, each document brought forward noted on the way.
class NotedDocuments final : public IDocumentWindows {
 public:
  explicit NotedDocuments(IDocumentWindows& windows) : windows_(windows) {}
  std::vector<int32_t> broughtForward;
  void NewDocument() override { windows_.NewDocument(); }
  void ShowDocument(int32_t i) override {
    broughtForward.push_back(i);
    windows_.ShowDocument(i);
  }
  void AppendText(int32_t i, const std::string& text) override { windows_.AppendText(i, text); }
  std::string Text(int32_t i) override { return windows_.Text(i); }
  void SetText(int32_t i, const std::string& text) override { windows_.SetText(i, text); }
  std::string Title(int32_t i) override { return windows_.Title(i); }
  void SetTitle(int32_t i, const std::string& title) override { windows_.SetTitle(i, title); }
  bool Changed(int32_t i) override { return windows_.Changed(i); }
  void SetChanged(int32_t i, bool changed) override { windows_.SetChanged(i, changed); }
  bool CloseDocument(int32_t i) override { return windows_.CloseDocument(i); }

 private:
  IDocumentWindows& windows_;
};

// A visit of the search window brings a result document forward only when it wrote one: an
// unrelated document stays behind the chart; a card's report comes to the front.
TEST_F(AluminumRings, OnlyTheVisitsOwnReportComesForward) {
  OpenAluminumPattern();
  ReportLine("an unrelated report");
  ASSERT_EQ(NDocuments, 1);
  NotedDocuments noted(DocumentWindows());
  SetDocumentWindows(&noted);

  PrintMarkerToDocumentFlag = false;
  InWindow([this](frmSelectXRD* x) {
    QTimer::singleShot(0, [] { LoadedInstance<frmIndexFilesManagement>()->CmdGenerateNew->click(); });
    plat.AnswerMsgBox(MsgResult::OK, "Index generation completed");
    SearchAluminum(x);
    x->LstPhases->item(0)->setSelected(true);
    x->CmdReadToMarker->click();
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  ASSERT_EQ(NMarkers, 1);
  EXPECT_EQ(NDocuments, 1);
  EXPECT_TRUE(noted.broughtForward.empty());

  PrintMarkerToDocumentFlag = true;
  InWindow([](frmSelectXRD* x) {
    x->LstEle->clearSelection();
    x->LstEle->findItems("Si 14", Qt::MatchExactly)[0]->setSelected(true);
    x->CmdSearchPdf->click();
    ASSERT_EQ(x->LstPhases->count(), 1);
    x->LstPhases->item(0)->setSelected(true);
    x->CmdReadToMarker->click();
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  PrintMarkerToDocumentFlag = false;
  ASSERT_EQ(NDocuments, 2);
  EXPECT_NE(DocumentWindows().Text(2).find("Card: 33-0010"), std::string::npos);
  ASSERT_FALSE(noted.broughtForward.empty());
  EXPECT_EQ(noted.broughtForward.back(), 2);
}

// The pattern window's own entry "XRD Database (Pdf2)" visits the search window as the
// distribution window's marker command does: the card read there becomes the phase marker.
TEST_F(AluminumRings, ThePatternWindowsDatabaseEntryAddsTheCardAsAMarker) {
  OpenAluminumPattern();
  bool visited = false;
  InWindow([this, &visited](frmSelectXRD* x) {
    visited = true;
    QTimer::singleShot(0, [] { LoadedInstance<frmIndexFilesManagement>()->CmdGenerateNew->click(); });
    plat.AnswerMsgBox(MsgResult::OK, "Index generation completed");
    SearchAluminum(x);
    x->LstPhases->item(0)->setSelected(true);
    x->CmdReadToMarker->click();
    x->CmdQuitXRD->click();
  });
  MenuItem(w, "mnuShowPdf")->trigger();
  EXPECT_TRUE(visited);
  for (const auto& m : plat.messages)
    EXPECT_EQ(m.find("Error in"), std::string::npos) << m;
  ASSERT_EQ(NMarkers, 1);
  EXPECT_EQ(Markers(1).Name, "Al_C_Pdf33-0011");
  EXPECT_EQ(Markers(1).DIndexMax, long(aluminum.lines.size()));
}

}  // namespace
}  // namespace qv::test
