// A calibrated pattern of 100 channels with its gross intensity, and an empty set of compare
// memories, for the tests of the memories and their files.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart/ScatteringAxes.h"
#include "common/CommonState.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionFiles.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "support/ScriptedTest.h"

namespace qv::test {

class MemoryTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    auto& p = CurrentPictureInfo;
    p.ExperimentalInfo.CameraLength = 1000;
    p.ExperimentalInfo.LambdaA = 0.0251;
    p.ExperimentalInfo.Llambda = 25.1;
    p.ScannerResolution = 1000;
    Rdim = 100;
    RautoMax = 100;
    CalcScatteringAxes();
    Gross.ReDim(0, Rdim);
    GrossSigma.ReDim(0, Rdim);
    for (long i = 0; i <= Rdim; ++i) {
      Gross(i) = 1000.0 / (i + 1) + 0.57;
      GrossSigma(i) = 0.25 * i;
    }
    PatternTitle = "Sample7";
    InformDeveloperText = " Inform Program Developer!";
    MultiCompClear();
    ProjectChanged = false;
    Drive_distribution.clear();
    Path_distribution = TempDir();
  }
  void TearDown() override {
    ApplyMemoryMenusHook = nullptr;  // it may point into the test's locals
    MultiCompClear();
    ScriptedTest::TearDown();
  }

  void Copy(const std::string& kind) {
    CopyFrom = kind;
    CopyToCompareMemory();
  }

  // One memory's contents, for comparing before and after.
  struct Snapshot {
    int16_t n;
    std::vector<double> x, i, s;
    std::string title, kind;
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot Take(int16_t m) {
    Snapshot s{NPointsInMemory(m), {}, {}, {}, MemoryTitle(m), MemoryName(m)};
    for (long p = 1; p <= s.n; ++p) {
      s.x.push_back(CompareX(p, m));
      s.i.push_back(CompareI(p, m));
      s.s.push_back(CompareSigma(p, m));
    }
    return s;
  }

  static std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l)) {
      EXPECT_FALSE(l.empty() || l.back() != '\r') << "line without CR LF: " << l;
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }
  static void Write(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
};

}  // namespace qv::test
