// A distribution file over k holding `factor` times the gross distribution in hand over the
// channels first to last (all of them by default), written as the program writes one: each
// memory loaded from such a file is a curve of its own.
#pragma once

#include <fstream>
#include <string>

#include "common/NumberText.h"
#include "state/ChartState.h"
#include "state/RadialState.h"

namespace qv::test {

inline void WriteScaledGross(const std::string& path, const std::string& name, int factor, long first = 1,
                             long last = Rdim) {
  std::ofstream out(path, std::ios::binary);
  out << "\"[Quorvane_V1.0.0]\"\r\n\"[Date : 2026-01-01]\"\r\n\"[File : " << name << "]\"\r\n"
      << "\"[Source = TEM]\"\r\n\"[X-axis_type = k {=2*Pi/d} [1/nm]]\"\r\n\"[Number of columns = 3]\"\r\n"
      << "\"[Number of lines = " << last - first + 1 << " ]\"\r\n\" k\",\"Gross\",\" Standard Deviation\"\r\n";
  for (long c = first; c <= last; ++c) out << NumText(QAxis(c)) << "," << NumText(factor * Gross(c)) << ",0\r\n";
}

}  // namespace qv::test
