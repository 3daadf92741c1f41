#include "radial/Sectors.h"

#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "distribution/CompareMemories.h"
#include "common/Convert.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "common/StoresKept.h"
#include "platform/Platform.h"
#include "radial/PolarMap.h"
#include "radial/RadialHooks.h"
#include "pattern/PatternView.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/PolarState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

constexpr const char* kTitle = "Polar sectors";

// An input box read as a number, asked again after a refusal naming the box by its prompt;
// std::nullopt when cancelled.
std::optional<double> AskNumber(const std::string& prompt, const std::string& fallback) {
  for (;;) {
    const std::optional<std::string> answer = Plat().InputBox(prompt, kTitle, fallback);
    if (!answer) return std::nullopt;
    if (answer->empty()) {
      MsgBox("Please type a number");
      continue;
    }
    const double v = DecNumberFromBox(*answer, prompt.substr(0, prompt.find_last_not_of(' ') + 1));
    if (!ErrorOccurred) return v;
  }
}

}  // namespace

void SectorAngleRange(int i, long& j0, long& j1) {
  const float c = 1.0f / PolarAngleStep;
  j0 = static_cast<long>(std::nearbyint((i - 1) * c * SectorWidth + SectorStartAngle * c));
  j1 = static_cast<long>(std::nearbyint(SectorWidth * c + static_cast<float>(j0) - 1));
}

bool DefineSectors(bool askStart) {
  int16_t n = 0;
  for (;;) {
    const std::optional<double> v = AskNumber("Select number of sectors (as a divisor of 360)", "4");
    if (!v) return false;
    const double r = std::nearbyint(*v);
    if (r >= 1 && r <= 360 && 360 % static_cast<int>(r) == 0) {
      n = static_cast<int16_t>(r);
      break;
    }
    MsgBox("Invalid selection. It is NOT a divisor of 360");
  }
  float start = 0;
  if (askStart) {
    const std::optional<double> s = AskNumber("Select starting angle", "0");
    if (!s) return false;
    start = static_cast<float>(*s);
  }
  NumberOfSectors = n;
  SectorWidth = 360.0f / n;
  SectorStartAngle = start;
  SectorEndAngle = start + SectorWidth;
  SectorDistr.ReDim(1, n, 1, PolarNR);
  SectorNPoints.ReDim(1, n, 1, PolarNR);
  SectorTotalPoints.ReDim(1, n);
  return true;
}

bool ComputeSectorDistributions(bool pixelWeighted, LongOperation* op) {
  const long n = NumberOfSectors, nr = PolarNR;
  const long cells = static_cast<long>(PolarMap.Cols());
  std::vector<double> distr(static_cast<size_t>(n * nr), 0.0);
  std::vector<int32_t> points(static_cast<size_t>(n * nr), 0), total(static_cast<size_t>(n), 0);
  if (op) op->SetMaximum(n);
  for (long i = 1; i <= n; ++i) {
    long j0 = 0, j1 = 0;
    SectorAngleRange(static_cast<int>(i), j0, j1);
    double* d = distr.data() + (i - 1) * nr;
    int32_t* p = points.data() + (i - 1) * nr;
    for (long j = j0; j <= j1; ++j) {
      // A start angle off 0 reaches past either end of the grid: the angles go round.
      const long a = ((j % cells) + cells) % cells;
      for (long r = 1; r <= nr; ++r) {
        const double mean = PolarMap(r, a);
        const int16_t count = PolarNPoints(r, a);
        if (pixelWeighted) {
          d[r - 1] += mean * count;
          p[r - 1] += count;
        } else {
          d[r - 1] += mean;
          p[r - 1] += 1;
        }
      }
    }
    for (long r = 1; r <= nr; ++r) {
      if (p[r - 1] > 0) d[r - 1] /= p[r - 1];
      total[static_cast<size_t>(i - 1)] += p[r - 1];
    }
    if (op && op->Step(i)) return false;
  }
  for (long i = 1; i <= n; ++i) {
    for (long r = 1; r <= nr; ++r) {
      SectorDistr(i, r) = distr[static_cast<size_t>((i - 1) * nr + r - 1)];
      SectorNPoints(i, r) = points[static_cast<size_t>((i - 1) * nr + r - 1)];
    }
    SectorTotalPoints(i) = total[static_cast<size_t>(i - 1)];
  }
  return true;
}

std::function<void()> KeepTheSectors() {
  return PutBackLater(NumberOfSectors, SectorWidth, SectorStartAngle, SectorEndAngle, SectorDistr, SectorNPoints,
                      SectorTotalPoints, SectorToShow);
}

void CopySectorToCompareMemory() {
  // Through the one store of the compare memories: the same checks, shapes and counts as
  // every other copy.
  CopyFrom = "Sector";
  CopyToCompareMemory();
  CallRadialHook(RadialHooks.RefreshChartMenus);
}

std::optional<bool> DefineSectorsAnew(const std::string& question) {
  if (NumberOfSectors < 1) return true;
  const MsgResult answer = MsgBox(question, MsgButtons::YesNoCancel, MsgIcon::Question, "Polar Sectors");
  if (answer == MsgResult::Cancel) return std::nullopt;
  return answer == MsgResult::Yes;
}

namespace {

// The common start of the two sector commands: the polar grid, the sectors kept or defined
// anew, and the sector chosen. False when the command ends there (the caller puts the
// sectors back).
bool SectorsAndChoice(bool pixelWeighted, const std::string& question, const std::string& prompt) {
  if (!PolarExistFlag) {
    MsgBox("This operation needs Polar. Please select menu >>Process<< / >>Re-Map to Polar coordinates<< first!");
    return false;
  }
  UserAbort = false;
  std::optional<bool> define = DefineSectorsAnew(question);
  if (!define) return false;  // the question cancelled: the command ends
  if (*define) {
    if (!DefineSectors(true)) return false;  // a cancelled question keeps the sectors as they were
    bool complete = false;
    {
      LongOperation op("Converting to Polar coordinates", NumberOfSectors);
      complete = ComputeSectorDistributions(pixelWeighted, &op);
    }
    if (!complete) {
      Plat().SetStatusText(StatusPanel::Status, "Operation aborted by User");
      return false;
    }
  }
  const std::string full = prompt + FormatNumber(NumberOfSectors, "###0") + "] ";
  for (;;) {
    const std::optional<double> v = AskNumber(full, "1");
    if (!v) return false;
    const double s = std::nearbyint(*v);
    if (s >= 1 && s <= NumberOfSectors) {
      SectorToShow = static_cast<int16_t>(s);
      return true;
    }
    MsgBox("Illegal value for index to show. Please Re-select!");
  }
}

}  // namespace

void mnuProcessShowSectors_Click() {
  const std::function<void()> putBack = KeepTheSectors();
  try {
    if (!SectorsAndChoice(true,
                          "Currently  " + std::to_string(NumberOfSectors) +
                              "  Sectors exist. Do you want to change the present sectors?",
                          "Select an Index, which Sector to Show in next free Memory [1-")) {
      putBack();
      return;
    }
    const int16_t memories = NCompareMemories;
    CopySectorToCompareMemory();
    if (NCompareMemories == memories) putBack();  // the copy refused: nothing was shown
  } catch (const std::exception& e) {
    putBack();
    ShowError("mnuProcessShowSectors_Click", ": ", e);
  }
}

bool SectorPixels(std::vector<std::pair<int, int>>& pixels, LongOperation* op) {
  pixels.clear();
  const double lo = (SectorToShow - 1) * SectorWidth + SectorStartAngle;
  const double hi = (SectorToShow - 1) * SectorWidth + SectorEndAngle;
  if (op) op->SetMaximum(PolarPictureHeight);
  for (int y = 1; y <= PolarPictureHeight; ++y) {
    for (int x = 1; x <= PolarPictureWidth; ++x) {
      const int dx = x - PolarCentreX, dy = PolarCentreY - y;
      if (dx == 0 && dy == 0) continue;
      const int angle = PolarAngleIndex(dx, dy, 1.0);  // whole degrees, 360 joining 0
      if (lo <= angle && angle < hi) pixels.emplace_back(x, y);
    }
    if (op && op->Step(y)) {
      pixels.clear();
      return false;
    }
  }
  return true;
}

void menuProcessSectorPattern_Click() {
  const std::function<void()> putBack = KeepTheSectors();
  try {
    if (!SectorsAndChoice(false, "Sectors exist. Do you want to change the present sectors?",
                          "Select an Index, which Sector to Color [1-")) {
      putBack();
      return;
    }
    CallRadialHook(RadialHooks.BringSAEDToFront);
    std::vector<std::pair<int, int>> pixels;
    bool complete = false;
    {
      LongOperation op("Coloring the Sector", PolarPictureHeight);
      complete = SectorPixels(pixels, &op);
    }
    if (!complete) {
      putBack();
      Plat().SetStatusText(StatusPanel::Status, "Operation aborted by User");
      return;
    }
    const PictureInfo& p = CurrentPictureInfo;
    std::vector<std::pair<double, double>> points;
    points.reserve(pixels.size());
    for (const auto& [x, y] : pixels)
      points.emplace_back((x - p.IntegrationCentreX) * Magnification + DisplayCentreX,
                          (y - p.IntegrationCentreY) * Magnification + DisplayCentreY);
    CallRadialHook(RadialHooks.ColorPicturePoints, points);
  } catch (const std::exception& e) {
    putBack();
    ShowError("menuProcessSectorPattern_Click", ": ", e);
  }
}

}  // namespace qv
