// Steps of the distribution window's arithmetic that the tests of other windows take on the
// way to what they test.
#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmMath.h"

namespace qv::test {

// The first distribution of the arithmetic window's list transformed into direct-space
// memory 1 ("FT", then "OK"), which opens the direct-space chart.
inline void FirstDistributionIntoDirectSpace() {
  ASSERT_NE(fChart, nullptr);
  QAction* math = fChart->MenuEntry("mnuMath");
  ASSERT_NE(math, nullptr);
  math->trigger();
  ASSERT_NE(fMath, nullptr);
  fMath->OptFT->click();
  fMath->LstDist1->setCurrentRow(0);
  fMath->LstResult->setCurrentRow(0);
  fMath->CmdOKMath->click();
  ASSERT_NE(fDSChart, nullptr);
}

}  // namespace qv::test
