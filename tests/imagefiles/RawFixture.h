// Shared set-up of the reader tests: a scripted platform, a clean picture record and
// reading settings, the working copy written into the test's own folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "support/ScriptedTest.h"

namespace qv::test {

class ReaderFixture : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The conversion library lies beside the test program.
    plat.programFolder = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    Drive_Program.clear();
    Path_Program.clear();
    CurrentPictureInfo = PictureInfo{};
    CurrentPictureInfo.FileForDisplay.Drive = TempDir();
    CurrentPictureInfo.FileForDisplay.Path = "";
    OpenWorkingMode = LoadIntoMode = false;
    KeepBmpFlag = false;
    ExtReturned = "raw";
    DataDepthByte = 2;
    IBMByteOrderFlag = false;
    RawHeaderBytes = 0;
    DitabisHeaderLength = 0;
  }

  // Writes the bytes to a file in the test folder and makes it the input file.
  std::string Input(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = TempDir() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    CurrentPictureInfo.InputFile.FullPathNameAndExt = path;
    CurrentPictureInfo.InputFile.Name = name.substr(0, name.rfind('.'));
    CurrentPictureInfo.InputFile.Ext = name.substr(name.rfind('.'));
    return path;
  }
};

}  // namespace qv::test
