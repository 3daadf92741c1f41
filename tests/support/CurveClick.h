// A double-click on a point of a curve of the distribution window, found by the name the
// window gives the curve, as the chart reports the double-click to the window.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "chart/ChartWindows.h"
#include "chart/DistributionWindowLogic.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"

namespace qv::test {

inline void DoubleClickOnCurve(const std::string& curve, int channel) {
  PickModeView& view = *fChart;
  for (int s = 1; s <= fChart->Chart()->SeriesCount(); ++s)
    if (view.CurveName(static_cast<int16_t>(s)) == curve) {
      bool cancel = false;
      emit fChart->Chart()->PointActivated(s, channel, 0, cancel);
      return;
    }
  ADD_FAILURE() << "no curve " << curve;
}

}  // namespace qv::test
