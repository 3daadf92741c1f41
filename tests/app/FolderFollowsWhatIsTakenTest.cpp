// The folders of the settings (distributions, output, markers, ...) and the folder of the
// project files follow a file only once it is written whole or read and taken. Every save and
// every load that moves one is driven from its menu item through the real windows and answered
// each way a user can: Cancel, a name refused and then Cancel at the dialog opened again, a
// name whose write fails (in a folder that does not exist, or a name that is a folder), a file
// that is none of its kind, and a file taken. Only the last moves the folder, to the file's;
// every other answer leaves every folder, and every store of the work (the names of the last
// file written or read among them) where the dialog is the whole command, as it was, and
// writes no file.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/AppWindows.h"
#include "app/ProjectWindowsFixture.h"
#include "app/frmDocument.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmMath.h"
#include "state/BackgroundState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/PolarState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"
#include "support/CurveClick.h"
#include "pattern/QtPatternPicture.h"
#include "support/PatternDrag.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

// Every folder a file dialog's answer may move, as text.
std::string Folders() {
  const auto& project = CurrentPictureInfo.EnvironmentFile;
  std::string s;
  for (const auto& [name, drive, path] :
       std::vector<std::tuple<const char*, const std::string*, const std::string*>>{
           {"pattern", &Drive_pattern, &Path_pattern},
           {"project default", &Drive_Env, &Path_Env},
           {"distribution", &Drive_distribution, &Path_distribution},
           {"output", &Drive_output, &Path_output},
           {"structure", &Drive_structure, &Path_structure},
           {"EDM", &Drive_EDM, &Path_EDM},
           {"XRD", &Drive_XRDMarker, &Path_XRDMarker},
           {"Pdf", &Drive_Pdf, &Path_Pdf},
           {"PdfIndex", &Drive_PdfIndex, &Path_PdfIndex},
           {"program", &Drive_Program, &Path_Program},
           {"project file", &project.Drive, &project.Path}})
    s += std::string(name) + " = " + *drive + *path + "\n";
  return s;
}

// The regular files below a folder.
std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.insert(e.path().string());
  return files;
}

enum class Answer { Cancel, RefusedName, MissingFolder, NameIsAFolder, NotReadable, Taken };
const char* AnswerName(Answer a) {
  switch (a) {
    case Answer::Cancel: return "Cancel";
    case Answer::RefusedName: return "a name refused, then Cancel";
    case Answer::MissingFolder: return "a name in a folder that does not exist";
    case Answer::NameIsAFolder: return "a name that is a folder";
    case Answer::NotReadable: return "a file that is none of its kind";
    case Answer::Taken: return "a file taken";
  }
  return "";
}

struct Road {
  const char* name;
  std::string* drive;  // the folder that follows the file taken
  std::string* path;
  std::string ext;
  bool nameRules;     // a name with dots is refused and the dialog opens again
  bool wholeCommand;  // the dialog is the command: every store stays on a Cancel or a failure
  std::function<void()> prepare;
  std::function<void()> run;  // the menu click
  // What the user does before each click, and the answers to the questions the command
  // asks before its dialog.
  std::function<void()> before;
  bool endsSelection = false;  // the command ends the rectangle selection on every way out
  // A load: writes a file the road takes (none for a save).
  std::function<void(const std::string&)> good;
  // A save that asks for a second file once its first is taken: its answer.
  std::function<void(const std::string&)> second;
  // The stores of the work the road must leave on a Cancel or a failure.
  std::string Work() const {
    return endsSelection ? WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "SelectionFlags"})
                         : WorkStoresBut();
  }
};

class FolderFollowsWhatIsTakenTest : public ProjectWindowsTest {
 protected:
  void TearDown() override {
    MultiCompClear();
    ProjectWindowsTest::TearDown();
  }
  static void Choose(QListWidget* list, const char* text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    list->setCurrentItem(found.first());
  }

  // Runs `road` answered with each answer in turn, the folder set to `settled` before each.
  void Drive(const Road& road) {
    SCOPED_TRACE(road.name);
    const std::string settled = TempDir() + "settled/", elsewhere = TempDir() + "elsewhere/" + road.name + "/";
    std::filesystem::create_directories(settled);
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(elsewhere + "taken" + road.ext);
    if (road.prepare) road.prepare();
    const std::vector<Answer> saves = {Answer::Cancel, Answer::RefusedName, Answer::MissingFolder,
                                       Answer::NameIsAFolder, Answer::Taken},
                              loads = {Answer::Cancel, Answer::NotReadable, Answer::NameIsAFolder, Answer::Taken};
    for (Answer answer : road.good ? loads : saves) {
      if (answer == Answer::RefusedName && !road.nameRules) continue;  // any name is taken
      SCOPED_TRACE(AnswerName(answer));
      road.drive->clear();
      *road.path = settled;
      if (road.before) road.before();
      const std::string folders = Folders(), work = road.Work();
      if (answer == Answer::NotReadable)
        std::ofstream(elsewhere + "none" + road.ext, std::ios::binary) << "a picture, say\r\n";
      const std::set<std::string> files = FilesBelow(elsewhere);
      const size_t requests = plat.fileRequests.size();
      const std::string written = elsewhere + "written " + road.name + road.ext;
      if (answer == Answer::Taken && road.good) road.good(written);
      switch (answer) {
        case Answer::Cancel: plat.CancelFile(); break;
        case Answer::RefusedName: plat.AnswerFile(elsewhere + "a.b" + road.ext, 2); break;
        case Answer::MissingFolder: plat.AnswerFile(elsewhere + "missing/x" + road.ext, 2); break;
        case Answer::NameIsAFolder: plat.AnswerFile(elsewhere + "taken" + road.ext, 2); break;
        case Answer::NotReadable:
          plat.AnswerFile(elsewhere + "none" + road.ext, 2);
          break;
        case Answer::Taken:
          plat.AnswerFile(written, 2);
          if (road.second) road.second(written);
          break;
      }
      plat.messages.clear();
      plat.answerUnscripted = true;  // the messages told, a dialog opened again cancelled
      road.run();
      plat.answerUnscripted = false;
      ASSERT_GT(plat.fileRequests.size(), requests) << "no file dialog";
      EXPECT_EQ(plat.fileRequests[requests].initDir, settled);
      if (answer == Answer::Taken) {
        EXPECT_TRUE(std::filesystem::is_regular_file(written));
        EXPECT_EQ(*road.drive + *road.path, elsewhere);
        road.drive->clear();
        *road.path = settled;
        EXPECT_EQ(Folders(), folders) << "another folder moved";
        continue;
      }
      EXPECT_EQ(Folders(), folders);
      EXPECT_EQ(FilesBelow(elsewhere), files) << "a file was written";
      if (answer != Answer::Cancel) {
        EXPECT_FALSE(plat.messages.empty()) << "refused without a word";
      }
      if (road.wholeCommand) {
        EXPECT_EQ(StoreTextDifferences(road.Work(), work), "");
      }
      // The dialog opened again after the refusal, and was cancelled there.
      if (answer == Answer::RefusedName && road.nameRules) {
        EXPECT_EQ(plat.fileRequests.size(), requests + 2);
      }
    }
  }
};

// Every save whose dialog's answer moves a folder of the settings or the project's folder.
TEST_F(FolderFollowsWhatIsTakenTest, EverySaveMovesItsFolderOnlyOnceItsFileIsWritten) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40));
  Chart("mnuDistributionGross");
  ASSERT_EQ(NCompareMemories, 1);
  auto& project = CurrentPictureInfo.EnvironmentFile;
  const std::vector<Road> roads = {
      {"memory", &Drive_distribution, &Path_distribution, ".dat", true, true, nullptr,
       [this] { Chart("mnuFileSaveAsFromIndividualMemory", 1); }, nullptr, false, nullptr},
      {"chi", &Drive_distribution, &Path_distribution, ".chi", true, true, nullptr,
       [this] { Chart("mnuFileSaveZidaza"); }, nullptr, false, nullptr},
      {"background points", &Drive_distribution, &Path_distribution, ".dat", true, true,
       [this] {
         // A line through two points of Gross, fitted by the frame's OK.
         Chart("mnuProcessBackground");
         Choose(fChart->LstBKGShape, "Polinomial");
         fChart->LstN_orderBKG->setCurrentRow(0);
         Choose(fChart->LstFitBKGTo, "Gross");
         DoubleClickOnCurve("Gross", 10);
         DoubleClickOnCurve("Gross", Rdim - 10);
         fChart->CmndOKBKG->click();
         ASSERT_TRUE(BKGExists);
       },
       [this] { Chart("mnuFileSaveBKG"); }, nullptr, false, nullptr},
      {"direct space", &Drive_distribution, &Path_distribution, ".dat", true, true,
       [this] {
         Chart("mnuMath");
         ASSERT_NE(fMath, nullptr);
         fMath->OptFT->click();
         fMath->LstDist1->setCurrentRow(0);
         fMath->LstResult->setCurrentRow(0);
         fMath->CmdOKMath->click();
         ASSERT_TRUE(DSMemoriesExist);
         ASSERT_NE(fDSChart, nullptr);
       },
       [] { Menu(fDSChart, "mnuDSFileSave")->trigger(); }, nullptr, false, nullptr},
      {"corrected rendering", &Drive_output, &Path_output, ".bmp", false, false, nullptr,
       [this] { Pattern("mnuProcessFilterNoise"); },
       [this] {
         if (!CurrentPictureInfo.CorrectedPatternFlag)
           plat.AnswerMsgBox(MsgResult::Yes, "Corrected pattern does not exist");
         plat.AnswerMsgBox(MsgResult::OK, "Filter successful");
       },
       false, nullptr},
      {"angular peak", &Drive_distribution, &Path_distribution, ".dat", true, true,
       [this] {
         // The noise-filtered pattern integrated and mapped to polar coordinates.
         Chart("mnuProcessRecalculateGrossFromCorrected");
         Chart("mnuProcessReMapToPolar");
         ASSERT_TRUE(PolarExistFlag);
       },
       [this] { Chart("mnuProcessPolarAngularMax"); },
       [this] {
         plat.AnswerInput(std::string("4"), "Select number of sectors");
         plat.AnswerInput(std::string("40"), "Select Channel number for the Peak-maximum");
       },
       false, nullptr},
      {"chart image", &Drive_output, &Path_output, ".bmp", false, true, nullptr,
       [this] { Chart("mnuFileSaveImageGraph"); }, nullptr, false, nullptr},
      {"selection", &Drive_output, &Path_output, ".bmp", false, true, nullptr,
       [this] { Pattern("mnuFileSaveSelection"); },
       [this] {
         // A save given up keeps the rectangle selected, and its mode on.
         if (!Menu(fSAED, "mnuEditSelectRectangle")->isChecked()) Pattern("mnuEditSelectRectangle");
         DragOnPattern(20, 20, 60, 50);
       },
       false, nullptr,
       [this](const std::string& written) {
         plat.AnswerFile(written + ".dat", 2, "Save true data of the selected area as ... ");
       }},
      {"document", &Drive_output, &Path_output, ".rtf", true, true,
       [] {
         ReportLine("Peak list");
         ASSERT_EQ(NDocuments, 1);
       },
       [] { Menu(Documents(1), "mnuFileSaveAs")->trigger(); }, nullptr, false, nullptr},
      {"project", &project.Drive, &project.Path, ".qve", true, true, nullptr,
       [this] { Pattern("mnuFileSaveWorking"); }, nullptr, false, nullptr},
  };
  for (const Road& road : roads) Drive(road);
}

// Every load whose dialog's answer moves a folder of the settings.
TEST_F(FolderFollowsWhatIsTakenTest, EveryLoadMovesItsFolderOnlyOnceItsFileIsTaken) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40));
  Chart("mnuDistributionGross");
  ASSERT_EQ(NCompareMemories, 1);
  // A distribution file as the memory's save writes it.
  const std::string distribution = TempDir() + "gross.dat";
  plat.AnswerFile(distribution, 2, "Save as ... ");
  Chart("mnuFileSaveAsFromIndividualMemory", 1);
  ASSERT_TRUE(std::filesystem::is_regular_file(distribution));
  const auto marker = [](const std::string& file) { std::ofstream(file, std::ios::binary) << "2.3546,100\r\n"; };
  const std::vector<Road> roads = {
      {"memory load", &Drive_distribution, &Path_distribution, ".dat", false, true, nullptr,
       [this] { Chart("mnuFileLoadToIndividualMemory", NCompareMemories + 1); }, nullptr, false,
       [distribution](const std::string& file) { std::filesystem::copy_file(distribution, file); }},
      {"electron-diffraction marker", &Drive_EDM, &Path_EDM, ".edm", false, true, nullptr,
       [this] { Chart("mnuMarkerAddEDM"); }, nullptr, false, marker},
      {"text marker", &Drive_XRDMarker, &Path_XRDMarker, ".xrd", false, true, nullptr,
       [this] { Chart("mnuMarkerAddTxt"); }, nullptr, false, marker},
  };
  for (const Road& road : roads) Drive(road);
}

}  // namespace
}  // namespace qv::test
