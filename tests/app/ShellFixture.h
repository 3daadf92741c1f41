// Fixture for the window tests of the application shell: the scripted platform, the
// ten data locations below a temporary base folder, the document windows installed,
// and the end of the program caught instead of performed.
#pragma once
#include <QAction>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppWindows.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/Startup.h"
#include "app/frmDocument.h"
#include "common/CommonState.h"
#include "imagefiles/ImageTestSupport.h"
#include "state/CrystalState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectState.h"
#include "state/ResultDocuments.h"
#include "state/ShellServices.h"
#include "support/ScriptedTest.h"

namespace qv::test {

class ShellTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    base = TempDir();
    base.pop_back();  // a base folder ("drive") has no trailing "/"
    program = base + "/program/";
    std::filesystem::create_directories(program);
    plat.programFolder = program;
    // The scattering-factor parameters ship in the program folder.
    const char* data = std::getenv("QV_TEST_DATA");
    std::filesystem::copy_file(std::string(data ? data : "../../tests/data") + "/../../data/f_e_Sheng_Hua_param.dat",
                               program + "f_e_Sheng_Hua_param.dat");
    Setting("Drive_Program", "");
    Setting("Path_Program", program);
    Setting("Drive_Pdf", base);
    Setting("Path_Pdf", "/Pdf2/");
    SettingsLoadedFlag = false;
    QuitInProgress = false;
    ProjectChanged = false;
    CurrentStructure = CrystalStructure{};  // a started program edits no structure yet
    InformDeveloperText.clear();
    AtomicWeights.fill(0);
    ended = 0;
    EndProgramAction = [this] { ++ended; };
    InstallDocumentWindows();
  }
  // A dark width x height picture with one bright ring about its middle, in the test folder.
  std::string RingBmp(const std::string& name, int width, int height, int radius) {
    const Bytes bytes = RingBmpBytes(width, height, radius);
    const std::string path = TempDir() + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  void TearDown() override {
    DestroyAllWindows();
    EndProgramAction = nullptr;
    SetDocumentWindows(nullptr);
    ShellServices = {};
    ScriptedTest::TearDown();
  }

  void Setting(const std::string& key, const std::string& value) { plat.settings["Quorvane/Startup/" + key] = value; }

  // A data folder tree that already exists, the reference database folder and the
  // atomic weights in the program folder, and FirstUsageFlag False: a start without
  // questions.
  void PrepareValidLocations() {
    const char* folders[] = {"EDM", "XRD", "SAED_patterns", "Structures", "Distributions", "Output", "PdfIndex", "Pdf2"};
    for (const char* f : folders) std::filesystem::create_directories(base + "/QuorvaneData/" + f);
    std::filesystem::create_directories(base + "/Pdf2");
    for (const char* key : {"Drive_pattern", "Drive_XRDMarker", "Drive_output", "Drive_distribution",
                            "Drive_structure", "Drive_PdfIndex", "Drive_EDM", "Drive_Env"})
      Setting(key, base);
    Setting("FirstUsageFlag", "False");
    std::ofstream weights(program + "AtomicWeight.dat");
    for (int z = 1; z <= 92; ++z) weights << z << ", " << (z * 2.5) << "\r\n";
  }

  // A started program with valid locations and no questions.
  void StartQuietly() {
    PrepareValidLocations();
    Main();
  }

  static QAction* Menu(QWidget* window, const char* name) {
    QAction* a = MenuItem(window, name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }

  std::string base, program;
  int ended = 0;
};

}  // namespace qv::test
