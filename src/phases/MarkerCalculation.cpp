#include "phases/MarkerCalculation.h"

#include <cmath>
#include <set>
#include <string>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/MetricTensor.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "common/Spacings.h"
#include "crystal/ScatteringFactors.h"
#include "phases/MarkerList.h"
#include "phases/MarkerMerge.h"
#include "phases/ReflectionIntensities.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

constexpr const char* kCrLf = "\r\n";

std::string Triple(const std::array<int16_t, 4>& v) {
  return std::to_string(v[1]) + " " + std::to_string(v[2]) + " " + std::to_string(v[3]);
}

// Why the structure cannot give a marker; empty when it can.
std::string StructureProblem(const CrystalStructure& s, int16_t table) {
  if (!(s.Volume > 0) || !std::isfinite(s.Volume))
    return "The cell of structure " + s.Name + " is not valid. The marker can not be calculated.";
  for (long j = 1; j <= s.NPositions; ++j) {
    const int16_t z = s.AtomZ(j);
    if (!ScatteringTableCovers(table, z))
      return "The scattering amplitude of " + s.AtomSymbol(j) + " (Z = " + std::to_string(z) +
             ") is not available with the chosen scattering factors. The marker of " + s.Name +
             " can not be calculated.";
  }
  return {};
}

void TraceLines(const MarkerRecord& m, bool merged) {
  for (long i = 1; i <= m.DIndexMax; ++i) {
    if (merged)
      ReportText(std::string(kCrLf) + std::to_string(i) + " :: " + m.Label(i) + " :  d=" +
                 FormatNumber(m.d(i), "###0.0000") + "    I= " + FormatNumber(m.Intensity(i), "###0.000") +
                 " Mutlipl=" + std::to_string(m.Multiplicity(i)));
    else
      ReportText(std::string(kCrLf) + std::to_string(i) + " :: " + m.Label(i) + "  d=" +
                 FormatNumber(m.d(i), "###0.0000") + " :  I=" + FormatNumber(m.Intensity(i), "###0.000"));
  }
}

}  // namespace

std::string MarkerNameForPhase(int16_t phase, bool textured) {
  const MarkerRecord& m = Markers(phase);
  std::string name = MarkerStructures(phase).Name;
  name += textured ? "_Textured [" + Triple(m.TextureAxispqr) + "]" : std::string("_Random");
  if (DynamicNeededFlag) name += "_Dyn" + FormatNumber(m.GrainSize, "###0");
  else name += "_Kin";
  return name;
}

void CalculateMarkerForPhase(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    const CrystalStructure& s = MarkerStructures(phase);

    // 1, 2: texture choice and name.
    bool textured;
    if (QuantificationRunningFlag) {
      textured = m.NTextureAxes != 0;
    } else {
      const MsgResult answer = MsgBox(std::string("Calculate Marker for  RANDOM Orientation?") + kCrLf +
                                          "If textured is to be calculated, press >>No<<",
                                      MsgButtons::YesNo);
      if (answer == MsgResult::Yes) {
        textured = false;
        m.NTextureAxes = 0;
        m.TextureAxeshkl.Erase();
        m.TextureAxesuvw.Erase();
      } else {
        UserAbort = true;
        if (SpecifyTextureHook) {
          UserAbort = false;
          SpecifyTextureHook();
        }
        if (UserAbort || !m.TexturedFlag) {
          UserAbort = true;
          ErrorOccurred = true;
          return;
        }
        textured = true;
      }
    }
    const std::string name = MarkerNameForPhase(phase, textured);

    // Checks before anything of the marker changes.
    const std::string problem = StructureProblem(s, ScatteringTableOf(m));
    if (!problem.empty()) {
      MsgBox(problem);
      ErrorOccurred = true;
      return;
    }
    if (Rdim < 1 || Rdim > QAxis.UBound() || Rdim < QAxis.LBound() || !(QAxis(Rdim) > 0)) {
      MsgBox("The distribution has no scattering-vector axis (calibration missing). The marker of " + s.Name +
             " can not be calculated.");
      ErrorOccurred = true;
      return;
    }

    // 3: peak width.
    const PictureInfo& p = CurrentPictureInfo;
    if (Foundwidth < 1) {
      const double R = RpixelfromQ1pernm(1.0, p.ExperimentalInfo.Llambda, p.ScannerResolution,
                                         p.ExperimentalInfo.LambdaA);
      const int16_t w = static_cast<int16_t>(2 * std::floor(R / 2) + 1);
      MsgBox("Illegal value appeared for Foundwidth (" + std::to_string(Foundwidth) +
             ") in CalculateMarkerForPhase. Replaced to Foundwidth = " + std::to_string(w));
      Foundwidth = w;
    }

    // 4, 5.
    const double dExpMin = 62.8318530717958 / QAxis(Rdim);
    Plat().SetStatusText(StatusPanel::Status, "Calculating Marker: " + name + " ... Please wait ...");

    // 6: reset.
    m.Name = name;
    ErrorOccurred = false;
    m.DIndexMin = 1;
    m.DIndexMax = 0;
    ResizePhaseArrays(m, 1);
    m.UnitCellMaxAbsIntensity = 0;
    m.MaxAbsIntensityLine = 0;
    m.MaxLineIntensity = 0;
    int16_t lines = 0;

    // 7: index bounds.
    ReflectionContext context = PrepareReflectionContext(phase);
    int16_t hmax = 1, kmax = 1, lmax = 1;
    float dListMin = static_cast<float>(dExpMin);
    std::string raised;
    GiveMaxIndicesForExpdMin(hmax, kmax, lmax, dListMin, context.cell, &raised);
    // Told once per marker; a later calculation (a fit recalculates the marker) leaves the
    // note in the status bar.
    const bool raisedBefore = !raised.empty() && !MarkersToldOfRaisedSpacing.insert(m.Name).second;
    if (!raised.empty() && !raisedBefore) MsgBox(raised);
    // Planes below the smallest spacing of the box are left out: inside the box they would
    // come with only part of their equivalents.
    PreparePhaseFactors(context, phase, hmax, kmax, lmax);

    // 8: trace header.
    const bool trace = PrintMarkerToDocumentFlag;
    if (trace) {
      LoadNewDoc();
      ReportText(std::string(kCrLf) + "CalculateMarkerForPhase " + m.Name);
      ReportText(std::string(kCrLf) + "  Cell parameters : a=" + NumText(s.aCell(1)) + "  b=" + NumText(s.aCell(2)) +
                 "  c=" + NumText(s.aCell(3)) + "  alpha=" + NumText(s.aCell(4)) + "  beta=" + NumText(s.aCell(5)) +
                 "  gamma=" + NumText(s.aCell(6)) + kCrLf + "  RhombohedralCellFlag=" +
                 (s.RhombohedralCellFlag ? "True" : "False") + kCrLf + "  hmax=" + std::to_string(hmax) +
                 "  kmax=" + std::to_string(kmax) + "  lmax=" + std::to_string(lmax) + kCrLf + "dExpMin = " +
                 NumText(dExpMin) + " Angstrom.       FoundWidth = " + FormatNumber(Foundwidth, "###0.") +
                 " channels");
    }

    // 9: enumeration, each signed reflection once.
    bool stop = false;
    bool amplitudeRejected = false;
    auto offer = [&](int h, int k, int l) {
      stop = false;
      {
        const bool savedError = ErrorOccurred;
        const double d = dFromSingleInvMetricG(context.cell, static_cast<int16_t>(h), static_cast<int16_t>(k),
                                               static_cast<int16_t>(l));
        ErrorOccurred = savedError;
        if (d < dListMin) return false;
      }
      const bool saved = ErrorOccurred;
      ErrorOccurred = false;
      CoreOfCalculateMarkerForPhase(phase, lines, static_cast<int16_t>(h), static_cast<int16_t>(k),
                                    static_cast<int16_t>(l), stop, &context);
      amplitudeRejected = amplitudeRejected || ErrorOccurred;
      ErrorOccurred = saved;
      return stop;
    };
    for (int h = 0; h <= hmax && !stop; ++h)
      for (int k = 0; k <= kmax && !stop; ++k)
        for (int l = 0; l <= lmax && !stop; ++l) {
          if (h == 0 && k == 0 && l == 0) continue;
          if (offer(h, k, l)) break;
          if (l != 0 && offer(h, k, -l)) break;
          if (k != 0) {
            if (offer(h, -k, l)) break;
            if (l != 0 && offer(h, -k, -l)) break;
          }
          if (h != 0) {
            if (offer(-h, k, l)) break;
            if (l != 0 && offer(-h, k, -l)) break;
            if (k != 0) {
              if (offer(-h, -k, l)) break;
              if (l != 0 && offer(-h, -k, -l)) break;
            }
          }
        }

    // 10: no lines.
    bool failed = amplitudeRejected;
    if (m.DIndexMax == 0) {
      std::string text = "No lines were found for phase " + m.Name;
      if (m.NTextureAxes > 0)
        text += std::string(kCrLf) + "No low index reflexions were found in zone" + kCrLf + "hmax:" +
                std::to_string(hmax) + "    kmax:" + std::to_string(kmax) + "    lmax:" + std::to_string(lmax);
      MsgBox(text);
      failed = true;
    }

    // 11 - 15.
    if (trace) {
      ReportText(std::string(kCrLf) + kCrLf + "Before ReorderMarkerByd and before Normalization: Markers(" +
                 std::to_string(phase) + ").DIndexMax=" + std::to_string(m.DIndexMax) + kCrLf +
                 "      Markers(phase).UnitCellMaxAbsIntensity = " + NumText(m.UnitCellMaxAbsIntensity));
      TraceLines(m, false);
    }
    ErrorOccurred = false;
    NormalizeMarkerIntensitiesTo100(phase);
    ReorderMarkerByd(phase);
    if (trace) {
      ReportText(std::string(kCrLf) + kCrLf + "After ReorderMarkerByd:");
      TraceLines(m, false);
    }
    RemoveEquivalentLinesFromMarker(phase);
    if (trace) {
      ReportText(std::string(kCrLf) + kCrLf + "After RemoveEquivalentLinesFromMarker;   ");
      TraceLines(m, true);
    }
    failed = failed || ErrorOccurred;
    Plat().SetStatusText(StatusPanel::Status, raisedBefore ? raised : std::string("Status"));
    ErrorOccurred = failed;
  } catch (const std::exception& e) {
    ShowError("CalculateMarkerForPhase", ": #", e);
    Plat().SetStatusText(StatusPanel::Status, "Status");
    ErrorOccurred = true;
  }
}

}  // namespace qv
