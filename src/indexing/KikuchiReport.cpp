#include "indexing/KikuchiReport.h"

#include <cmath>
#include <vector>

#include "common/Convert.h"
#include "common/Hexagonal.h"
#include "common/IndexVectors.h"
#include "common/Messages.h"
#include "common/MetricTensor.h"
#include "common/NumberText.h"
#include "indexing/KikuchiSolve.h"
#include "platform/Platform.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/PictureState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr const char* kCrLf = "\r\n";

std::string FN(double v, const char* pattern) { return FormatNumber(v, pattern); }
std::string Deg(double radians, const char* pattern) { return FN(radians * 180 / kPi, pattern); }

// The integer form of a vector.
KikuchiVector Whole(KikuchiVector v, float tol, int16_t maxIndex) {
  Convert3SinglesToIntegers(v[0], v[1], v[2], tol, maxIndex);
  return v;
}
KikuchiVector ToF(const KikuchiIndices& a) { return {float(a[0]), float(a[1]), float(a[2])}; }

std::string Plain3(const KikuchiVector& v) { return NumText(v[0]) + " " + NumText(v[1]) + " " + NumText(v[2]); }
std::string Dots3(const KikuchiVector& v) {
  return FN(v[0], "###0.") + " " + FN(v[1], "###0.") + " " + FN(v[2], "###0.");
}
std::string Four(const KikuchiVector& v) {
  int16_t U = 0, V = 0, T = 0, W = 0;
  FourFromThree(CInt(v[0]), CInt(v[1]), CInt(v[2]), U, V, T, W);
  return std::to_string(U) + " " + std::to_string(V) + " " + std::to_string(T) + " " + std::to_string(W);
}
std::string Normalised3(KikuchiVector v) {
  Norm3singlesToAbs10000(v[0], v[1], v[2], GetAbsMaxOfAbsOf3Singles(v[0], v[1], v[2]));
  return Plain3(v);
}
std::string Normalised4(const KikuchiVector& v) {
  int16_t U = 0, V = 0, T = 0, W = 0;
  FourFromThree(CInt(v[0]), CInt(v[1]), CInt(v[2]), U, V, T, W);
  float a = U, b = V, c = T, d = W;
  Norm4singlesToAbs10000(a, b, c, d, GetAbsMaxOfAbsOf4Singles(a, b, c, d));
  return NumText(a) + " " + NumText(b) + " " + NumText(c) + " " + NumText(d);
}
std::string Plane3(const KikuchiIndices& g) {
  return std::to_string(g[0]) + " " + std::to_string(g[1]) + " " + std::to_string(g[2]);
}
std::string Plane4(const KikuchiIndices& g) {
  return std::to_string(g[0]) + " " + std::to_string(g[1]) + " " + std::to_string(-(g[0] + g[1])) + " " +
         std::to_string(g[2]);
}

std::string ZoneRow(const char* label, const KikuchiIndices& z, bool four, float tol, int16_t maxIndex) {
  const KikuchiVector w = Whole(ToF(z), tol, maxIndex);
  std::string row = std::string(label) + Plain3(w) + "]";
  if (four) row += " = [" + Four(w) + "]";
  return row + kCrLf;
}

std::string VectorRow(const char* label, const KikuchiVector& v, bool four) {
  const KikuchiVector w = Whole(v, 0.0001f, 10000);
  std::string row = std::string(label) + Dots3(w) + "]";
  if (four)
    row += " = [" + Four(w) + "] = [" + Normalised4(w) + "]";
  else
    row += " = [" + Normalised3(w) + "]";
  return row + kCrLf;
}

}  // namespace

bool KikuchiFourIndexNotation(const IndexingStructure& m) {
  return m.BravaisIndex == 5 || (m.BravaisIndex == 4 && !m.RhombohedralCellFlag);
}

void StartKLReportSourceAndCalibration(const IndexingStructure& model) {
  try {
    const PictureInfo& pi = CurrentPictureInfo;
    const ExperimentalInfoRecord& x = pi.ExperimentalInfo;
    const auto& P = KikuchiList.Pairs;
    std::string t = kCrLf;
    t += std::string("****************************************************") + kCrLf;
    t += "Indexing of " + pi.InputFile.Name + kCrLf;
    t += "     Sample : " + x.SampleName + kCrLf;
    t += "     Location : " + x.Location + kCrLf;
    t += "     Center : (" + FN(pi.IntegrationCentreX, "####0.0") + "  " + FN(pi.IntegrationCentreY, "####0.0") +
         ")  [File-pixels]" + kCrLf;
    t += "     Goniometer : " + FN(x.GoniometerTilt, "##0.0") + "       Tilt : " + FN(x.HolderTilt, "#0.0") + kCrLf;
    t += "     Measured d1= " + FN(P[0].d, "##0.000") + "   d2= " + FN(P[1].d, "##0.000") + "   d3= " +
         FN(P[2].d, "##0.000") + kCrLf;
    t += "              angle1,2= " + FN(P[0].PlaneAngle, "##0.0") + " [degrees]" + "  angle2,3= " +
         FN(P[1].PlaneAngle, "##0.0") + "  angle3,1= " + FN(P[2].PlaneAngle, "##0.0") + kCrLf;
    t += "     Measured angles between Zones:   Z1,Z2: " + FN(P[0].ZoneAngle, "###0.0") + "    Z2,Z3: " +
         FN(P[1].ZoneAngle, "###0.0") + "    Z3,Z1: " + FN(P[2].ZoneAngle, "###0.0") + kCrLf;
    t += "     Measured angles between Beam and Zones:   B,Z1: " + Deg(P[0].BeamZoneAngle, "###0.00") + "    B,Z2: " +
         Deg(P[1].BeamZoneAngle, "###0.00") + "    B,Z3: " + Deg(P[2].BeamZoneAngle, "###0.00") + kCrLf;
    t += "     Measured angles between Beam and Planes:  B,g1: " + Deg(P[0].BeamPlaneAngle, "###0.00") +
         "    B,g2: " + Deg(P[1].BeamPlaneAngle, "###0.00") + "    B,g3: " + Deg(P[2].BeamPlaneAngle, "###0.00") +
         kCrLf;
    t += "            Angular range of Photo = " + Deg(KikuchiList.PhotoAngularRange, "###0.000") + kCrLf;
    ReportText(t);
    t = "               with Camera Length =" + NumText(x.CameraLength) + " [mm]" + kCrLf;
    t += "               E0 = " + NumText(x.E0) + " [kV]" + kCrLf;
    t += "               Pixel size = " + NumText(pi.PixelSize) + " [micrometer]" + kCrLf;
    ReportText(t);
    t = std::string("          In TEM-system (photo): TEMX points to the right and TEMY points upward and Beam toward "
                    "us (righ-handed system).") +
        kCrLf;
    for (int axis = 0; axis < 2; ++axis)
      for (int i = 0; i < 3; ++i) {
        t += std::string("          Ang(") + (axis == 0 ? "TEMX" : "TEMY") + ",Trace" + std::to_string(i + 1) + ")=";
        if (!KikuchiTraceAnglesComputed) {
          t += std::string("not computed") + kCrLf;
          continue;
        }
        const float a = axis == 0 ? P[static_cast<size_t>(i)].AngTEMXTrace : P[static_cast<size_t>(i)].AngTEMYTrace;
        t += Deg(a, "###0.0") + "     cos=" + FN(std::cos(double(a)), "###0.000") + kCrLf;
      }
    ReportText(t);
    t = "     Indexed with model : " + model.Name + "  : " + model.BravaisName + "       Centering : " +
        model.Centering.substr(0, 1);
    if (model.BravaisIndex == 4)
      t += model.RhombohedralCellFlag ? " :  Rhombohedral Unit Cell" : " :  Hexagonal Unit Cell";
    t += kCrLf;
    const auto& L = model.Lattice;
    t += "            a= " + FN(L(1), "##0.000") + "     b= " + FN(L(2), "##0.000") + "     c= " + FN(L(3), "##0.000") +
         kCrLf;
    t += "            alpha= " + FN(L(4), "##0.0") + "  beta= " + FN(L(5), "##0.0") + " gamma= " + FN(L(6), "##0.0") + kCrLf;
    const KikuchiSolveSettings& s = KikuchiSettings;
    t += "      Tolerances: d-error= " + FN(s.dTolerance, "##0.0") + "%    angle-error= " +
         FN(s.PlaneAngleTolerance, "##0.0") + " [degrees]        Zone-angle error= " + FN(s.ZoneAngleTolerance, "##0.0") +
         " [degrees]" + kCrLf;
    t += "      Maximum index for planes= " + std::to_string(s.MaxIndex) + kCrLf;
    if (model.BravaisIndex < 0 || model.BravaisIndex > 6)
      MsgBox("Unexpected BravaisN in StartKLReportSourceAndCalibration.\r\nBravaisN=" + std::to_string(model.BravaisIndex));
    t += kCrLf;
    t += "     Expected number of right handed solutions = " + std::to_string(KikuchiExpectedSolutions(model.BravaisIndex)) +
         kCrLf;
    t += kCrLf;
    t += std::string("-----------------------------------------------------------------------") + kCrLf;
    ReportText(t);
  } catch (const std::exception& e) {
    ShowError("StartKLReportSourceAndCalibration", ": #", e);
  }
}

void ReportKLResults(const IndexingStructure& model) {
  try {
    const bool four = KikuchiFourIndexNotation(model);
    std::string t = kCrLf;
    t += "N1 : " + std::to_string(NKikuchiCandidates1) + "       N2 : " + std::to_string(NKikuchiCandidates2) +
         "        N3 : " + std::to_string(NKikuchiCandidates3) + kCrLf;
    t += "Number of total solutions : " + std::to_string(NTotalKikuchiSolutions) + kCrLf;
    t += "Number of solutions with restrictions on mutual zone axes angles : " +
         std::to_string(NRestrictedKikuchiSolutions) + kCrLf;
    if (KikuchiDroppedSolutions > 0)
      t += "Solutions dropped (no beam direction, traces or photo axes found) : " +
           std::to_string(KikuchiDroppedSolutions) + kCrLf;
    ReportText(t);
    const int16_t n = NOrientedKikuchiSolutions;
    for (int K = 1; K <= n; ++K) {
      const KikuchiTriangle& s = OrientedKikuchiSolutions(K);
      const char* open = four ? "±(" : "(";
      const auto plane = [four](const KikuchiIndices& g) { return four ? Plane4(g) : Plane3(g); };
      t = kCrLf;
      t += std::to_string(K) + " / " + std::to_string(n) + "     KL-1: " + open + plane(s.g1) + ")  ;  " +
           "     KL-2: " + open + plane(s.g2) + ")  ;  " + "     KL-3: " + open + plane(s.g3) + ")" + kCrLf;
      t += ZoneRow("                Zone1(KL-1,KL-2): [", s.Z1, four, 0.0001f, 10000);
      t += ZoneRow("                Zone2(KL-2,KL-3): [", s.Z2, four, 0.0001f, 10000);
      t += ZoneRow("                Zone3(KL-3,KL-1): [", s.Z3, four, 0.0001f, 10000);
      ReportText(t);
      t = VectorRow("                            Trace of KL-1 on Photo [real space vector]           = [", s.Trace1, four);
      t += VectorRow("                            Trace of KL-2 on Photo [real space vector]           = [", s.Trace2, four);
      t += VectorRow("                            Trace of KL-3 on Photo [real space vector]           = [", s.Trace3, four);
      ReportText(t);
      t = VectorRow("                            TEMX                                               = [", s.TEMX, four);
      t += VectorRow("                            TEMY                                               = [", s.TEMY, four);
      t += VectorRow("                            Beam direction                              = [", s.Beam, four);
      const KikuchiVector p = Whole(s.PatternPlane, 0.0001f, 10000);
      t += "                            Pattern-plane indices                   = (" + FN(p[0], "###0.") + " " +
           FN(p[1], "###0.") + " ";
      if (four) t += FN(-(double(p[0]) + p[1]), "###0.") + " ";
      t += FN(p[2], "###0.") + ")" + kCrLf;
      ReportText(t);
      ReportText("                           angle(TEMX,TEMY)=" + FN(s.AngTEMXTEMY, "###0.0") + kCrLf);
      t = "                           angle(g1,g1Projection)=" + Deg(s.Angg1Projection, "###0.00") + kCrLf;
      t += "                           angle(g2,g2Projection)=" + Deg(s.Angg2Projection, "###0.00") + kCrLf;
      t += "                           angle(g3,g3Projection)=" + Deg(s.Angg3Projection, "###0.00") + kCrLf;
      ReportText(t);
      ReportText(AssessError(model, K));
    }
  } catch (const std::exception& e) {
    ShowError("ReportKLResults", ": #", e);
  }
}

void ReportTrianglesWithoutZoneAngleControl(const IndexingStructure& model) {
  try {
    const bool four = KikuchiFourIndexNotation(model);
    ReportText(std::string(" **************** Solutions without Zone-angle control : *****************") + kCrLf);
    for (long i = 1; i <= NTotalKikuchiSolutions; ++i) {
      const KikuchiTriangle& s = TotalKikuchiSolutions(i);
      std::string t = kCrLf;
      t += std::to_string(i) + "     KL-1: (" + Plane3(s.g1) + ")  ;  " + "     KL-2: (" + Plane3(s.g2) + ")  ;  " +
           "     KL-3: (" + Plane3(s.g3) + ")" + kCrLf;
      t += ZoneRow("                Zone1(KL-1,KL-2): [", s.Z1, four, 0.001f, 1000);
      t += ZoneRow("                Zone2(KL-2,KL-3): [", s.Z2, four, 0.001f, 1000);
      t += ZoneRow("                Zone3(KL-3,KL-1): [", s.Z3, four, 0.001f, 1000);
      ReportText(t);
      const KikuchiVector z1 = Whole(ToF(s.Z1), 0.001f, 1000), z2 = Whole(ToF(s.Z2), 0.001f, 1000),
                          z3 = Whole(ToF(s.Z3), 0.001f, 1000);
      const auto ang = [&model](const KikuchiVector& a, const KikuchiVector& b) {
        return Deg(AngleFromSingleMetricGSingle(model, a[0], a[1], a[2], b[0], b[1], b[2]), "##0.00");
      };
      ReportText("                Calculated Zonal angles:      Z1,Z2 : " + ang(z1, z2) + "      Z2,Z3 : " + ang(z2, z3) +
                 "      Z1,Z3 : " + ang(z1, z3) + kCrLf);
    }
  } catch (const std::exception& e) {
    ShowError("ReportTrianglesWithoutZoneAngleControl", ": #", e);
  }
}

std::string AssessError(const IndexingStructure& model, int16_t n) {
  try {
    LastSolutionsModel = model;
    if (n < 1 || n > NOrientedKikuchiSolutions) Raise(ErrSubscript);
    const KikuchiTriangle& S = OrientedKikuchiSolutions(n);
    const auto& P = KikuchiList.Pairs;
    const KikuchiIndices* g[3] = {&S.g1, &S.g2, &S.g3};
    double e[3];
    for (int j = 0; j < 3; ++j) {
      const double dm = P[static_cast<size_t>(j)].d;
      if (dm == 0) Raise(ErrDivisionByZero);
      e[j] = (dm - dFromSingleInvMetricG(model, (*g[j])[0], (*g[j])[1], (*g[j])[2])) / dm;
    }
    const double maxD = std::max({std::abs(e[0]), std::abs(e[1]), std::abs(e[2])});
    const double avgD = (e[0] + e[1] + e[2]) / 3;
    const auto angle = [&model](const KikuchiIndices& a, const KikuchiIndices& b) {
      return AngleFromSingleInvMetricG(model, a[0], a[1], a[2], b[0], b[1], b[2]) * 180 / kPi;
    };
    const double a[3] = {angle(S.g1, S.g2) - P[0].PlaneAngle, angle(S.g2, S.g3) - P[1].PlaneAngle,
                         angle(S.g1, S.g3) - P[2].PlaneAngle};
    const double maxP = std::max({std::abs(a[0]), std::abs(a[1]), std::abs(a[2])});
    const double avgP = (a[0] + a[1] + a[2]) / 3;
    std::string t = "          Abs(Max Plane-angle Error) = " + FN(maxP, "###0.00") +
                    " [degree]       Average Plane-angle Error = " + FN(avgP, "###0.00") + " [degree]" + kCrLf;
    t += "          Abs(Max d-Error) = " + FN(100 * maxD, "###0.00") + " [%]     Average d-Error = " +
         FN(100 * avgD, "##0.0") + " %" + kCrLf;
    t += "          Probably correct Camera Length: L=" +
         FN((1 - avgD) * CurrentPictureInfo.ExperimentalInfo.CameraLength, "####0.0") + " [mm]" + kCrLf;
    return t;
  } catch (const std::exception& e) {
    ShowError("AssessError", ": #", e);
    return {};
  }
}

void AssessLastErrors() {
  if (!(LastSolutionsModel.Lattice(1) > 0)) {
    MsgBox("Model for last solutions was no found. Solve the pattern first and then return to Error assesment!");
    return;
  }
  for (;;) {
    const auto a = Plat().InputBox("Which item to use for calculating average error? [1-" +
                                       std::to_string(NOrientedKikuchiSolutions) + "]\r\nEnter 0 to stop",
                                   "", "1");
    if (!a) return;
    // The number at the start of the answer; none counts as 0. A number beyond every item
    // (or beyond what a number can hold) is refused and asked again.
    bool beyond = false;
    const double v = LeadingNumber(*a, &beyond);
    if (beyond || !(std::abs(v) < 32767.5)) {
      const std::string size = ParseNumberRangeFault(*a);
      MsgBox("Item: " + *a + " is refused: " + (size.empty() ? "it lies beyond every item (32767 either side of 0)" : size) +
             ". Type the number of a solution, from 1 to " + std::to_string(NOrientedKikuchiSolutions) + ", or 0 to stop.");
      continue;
    }
    const int16_t n = CInt(v);
    if (n == 0) return;
    // Only a solution of the list can be assessed: anything else is refused and asked again.
    if (n < 1 || n > NOrientedKikuchiSolutions) {
      MsgBox("Item: " + std::to_string(n) + " is refused. Type the number of a solution, from 1 to " +
             std::to_string(NOrientedKikuchiSolutions) + ", or 0 to stop.");
      continue;
    }
    const IndexingStructure copy = LastSolutionsModel;
    const std::string text = AssessError(copy, n);
    if (!text.empty()) ReportText("Solution " + std::to_string(n) + ":" + kCrLf + text);
  }
}

}  // namespace qv
