// A small picture in the pattern arrays, a view of it, and the pattern window's menus as
// a map, for the tests of the selections, the mask, the filters and the crop.
#pragma once
#include <map>
#include <string>

#include "imagefiles/ImageTestSupport.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "pattern/Selections.h"

namespace qv::test {

class PatternToolsTest : public ImageFilesTest {
 protected:
  void SetUp() override {
    ImageFilesTest::SetUp();
    PatternToolsHooks = PatternToolsHooksRecord{};
    PatternToolsHooks.CheckMenu = [this](const std::string& n, bool on) { checked[n] = on; };
    PatternToolsHooks.MenuChecked = [this](const std::string& n) { return checked[n]; };
    PatternToolsHooks.EnableMenu = [this](const std::string& n, bool on) { enabled[n] = on; };
    PatternToolsHooks.SetMenuCaption = [this](const std::string& n, const std::string& c) { captions[n] = c; };
    SelectionFlags.fill(false);
    MoveManualLabelFlag = false;
    CorrectedFileSuffix.clear();
    CorrectedPixels.ReDim(1, 1, 1, 1);
    Drive_output.clear();
    Path_output = TempDir();
  }
  void TearDown() override {
    PatternToolsHooks = PatternToolsHooksRecord{};
    ImageFilesTest::TearDown();
  }

  // PatternPixels of width x height with value(row, column); a view at magnification m
  // centred on the picture's middle, the box showing the whole picture.
  void Picture(int width, int height, const std::function<float(int, int)>& value, double m = 1) {
    auto& info = CurrentPictureInfo;
    info.Size = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
    info.PictureLoadedFlag = info.BmpVersionReadyFlag = true;
    PatternPixels.ReDim(1, height, 1, width);
    for (int r = 1; r <= height; ++r)
      for (int c = 1; c <= width; ++c) PatternPixels(r, c) = value(r, c);
    View(m, width / 2.0, height / 2.0, width * m, height * m);
  }
  static void View(double m, double cx, double cy, double boxW, double boxH) {
    Magnification = m;
    CentreX = cx;
    CentreY = cy;
    PictureWidthPx = DisplayWidthPx = boxW;
    PictureHeightPx = DisplayHeightPx = boxH;
    VisibleWidth = boxW / m;
    VisibleHeight = boxH / m;
  }
  // The rendering named by FNameBmpOut exists (LoadPicTmp without a window checks it).
  void ShownRendering(const std::string& name = "shown.bmp") {
    FNameBmpOut = Write(name, Bytes{1, 2, 3});
  }

  std::map<std::string, bool> checked, enabled;
  std::map<std::string, std::string> captions;
};

}  // namespace qv::test
