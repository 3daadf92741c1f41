#include "indexing/KikuchiDisplay.h"

#include <cmath>
#include <functional>

#include "common/CartesianFrame.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/DirectionFromAngles.h"
#include "common/Hexagonal.h"
#include "common/IndexVectors.h"
#include "common/Messages.h"
#include "common/MetricTensor.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "indexing/KikuchiReport.h"
#include "indexing/KikuchiSolve.h"
#include "pattern/PatternMouse.h"
#include "phases/ReflectionConditions.h"
#include "platform/Platform.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;
float F(double v) { return static_cast<float>(v); }
void Call(const std::function<void()>& f) {
  if (f) f();
}

std::string Zone3(const KikuchiIndices& z) {
  return std::to_string(z[0]) + " " + std::to_string(z[1]) + " " + std::to_string(z[2]);
}

// "[u  v w]" of a reduced vector, with " = [U V T W]" in four-index notation.
std::string ReducedCaption(const char* prefix, float a, float b, float c, bool four) {
  Convert3SinglesToIntegers(a, b, c, 0.0001f, 10000);
  const int16_t u = CInt(a), v = CInt(b), w = CInt(c);
  std::string t = std::string(prefix) + std::to_string(u) + "  " + std::to_string(v) + " " + std::to_string(w) + "]";
  if (four) {
    int16_t U = 0, V = 0, T = 0, W = 0;
    FourFromThree(u, v, w, U, V, T, W);
    t += " = [" + std::to_string(U) + " " + std::to_string(V) + " " + std::to_string(T) + " " + std::to_string(W) + "]";
  }
  return t;
}

const KikuchiTriangle* Selected() {
  if (SelectedKikuchiSolution < 1 || SelectedKikuchiSolution > NOrientedKikuchiSolutions) return nullptr;
  return &OrientedKikuchiSolutions(SelectedKikuchiSolution);
}

// The angles of the drawn line to the measured traces of bands 2 and 3, and the direction that
// makes them with the traces of the selected solution and lies in the photo.
std::optional<std::array<float, 3>> DrawnDirection(float vx, float vy) {
  const KikuchiTriangle* S = Selected();
  const double lv = std::hypot(double(vx), double(vy));
  if (!S || !(lv > 0)) return std::nullopt;
  float theta[3];
  for (int i = 0; i < 3; ++i) {
    const KikuchiPair& p = KikuchiList.Pairs[static_cast<size_t>(i)];
    const double lt = std::hypot(double(p.TraceX), double(p.TraceY));
    if (!(lt > 0)) return std::nullopt;
    const float c = F((double(p.TraceX) * vx + double(p.TraceY) * vy) / (lv * lt));
    theta[i] = c == 1 ? 0.0f : c == -1 ? 3.1415927f : F(std::atan(-c / std::sqrt(1 - double(c) * c)) + 2 * std::atan(1.0));
  }
  std::array<float, 3> d{};
  const IndexingStructure& m = KikuchiModel;
  DirectionFromAnglesTo3Directions(m, S->Beam[0], S->Beam[1], S->Beam[2], S->Trace2[0], S->Trace2[1], S->Trace2[2],
                                   S->Trace3[0], S->Trace3[1], S->Trace3[2], F(kPi / 2), theta[1], theta[2], d[0], d[1],
                                   d[2]);
  return d;
}

}  // namespace

std::vector<std::string> SolutionPickerLines() {
  std::vector<std::string> lines;
  for (long i = 1; i <= NOrientedKikuchiSolutions; ++i) {
    const KikuchiTriangle& s = OrientedKikuchiSolutions(i);
    lines.push_back(std::to_string(i) + " : [" + Zone3(s.Z1) + "]  [" + Zone3(s.Z2) + "]  [" + Zone3(s.Z3) + "]");
  }
  return lines;
}

std::optional<std::string> SolvedPatternRefusal() {
  const std::string current = CurrentPictureInfo.InputFile.Name + CurrentPictureInfo.InputFile.Ext;
  if (SolvedPatternFile == current) return std::nullopt;
  return "SAED file has changed since generation of solutions! Operation aborted!\r\nSolved pattern : " +
         SolvedPatternFile + "\r\nCurrent pattern : " + current;
}

std::array<std::string, 8> SelectedSolutionCaptions(int16_t n) {
  std::array<std::string, 8> c;
  if (n < 1 || n > NOrientedKikuchiSolutions) return c;
  const KikuchiTriangle& s = OrientedKikuchiSolutions(n);
  const bool four = KikuchiFourIndexNotation(KikuchiModel);
  const KikuchiIndices* z[3] = {&s.Z1, &s.Z2, &s.Z3};
  for (int k = 0; k < 3; ++k) {
    const std::string prefix = "Zone" + std::to_string(k + 1) + "  : [";
    c[static_cast<size_t>(k)] = ReducedCaption(prefix.c_str(), (*z[k])[0], (*z[k])[1], (*z[k])[2], four);
  }
  c[6] = ReducedCaption("Beam  : [", s.Beam[0], s.Beam[1], s.Beam[2], four);
  const KikuchiIndices* g[3] = {&s.g1, &s.g2, &s.g3};
  for (int k = 0; k < 3; ++k) {
    const KikuchiIndices& p = *g[k];
    std::string t = "g" + std::to_string(k + 1) + "  : ±(" + std::to_string(p[0]) + "  " + std::to_string(p[1]) + " ";
    if (four) t += std::to_string(-(p[0] + p[1])) + " ";
    c[static_cast<size_t>(k + 3)] = t + std::to_string(p[2]) + ")";
  }
  c[7] = "Solution index : " + std::to_string(n);
  return c;
}

bool ShowOneLine(float h1, float k1, float l1, float maxAngle, bool& outOfRange, bool keepOthers) {
  outOfRange = false;
  const KikuchiTriangle* S = Selected();
  if (!S) return true;
  const IndexingStructure& m = KikuchiModel;
  const int16_t h = CInt(h1), k = CInt(k1), l = CInt(l1);
  bool allowed = true;
  const char c = m.Centering.empty() ? ' ' : m.Centering[0];
  if (c == 'A') allowed = Allowedhkl_A(h, k, l) != 0;
  if (c == 'B') allowed = Allowedhkl_B(h, k, l) != 0;
  if (c == 'C') allowed = Allowedhkl_C(h, k, l) != 0;
  if (c == 'F') allowed = Allowedhkl_F(h, k, l) != 0;
  if (c == 'I') allowed = Allowedhkl_I(h, k, l) != 0;
  if (c == 'R' && !m.RhombohedralCellFlag) allowed = Allowedhkl_RHex(h, k, l) != 0;
  // A forbidden plane gives no band: the sweep over all planes passes it over.
  if (keepOthers && !allowed) return true;
  const KikuchiVector& P = S->PatternPlane;
  const double beta = kPi / 2 - AngleFromSingleInvMetricGSingle(m, h1, k1, l1, P[0], P[1], P[2]);
  if (std::abs(F(beta)) > maxAngle) {
    outOfRange = true;
    return true;
  }
  const double L = CurrentPictureInfo.ExperimentalInfo.CameraLength, R = CurrentPictureInfo.ScannerResolution;
  // One band alone in entry 1, or one more entry after the bands already shown.
  const int16_t entry = keepOthers ? static_cast<int16_t>(NCalculatedKikuchiBands + 1) : int16_t(1);
  if (NCalculatedKikuchiBands < entry) {
    NCalculatedKikuchiBands = entry;
    CalculatedKikuchiBands.ReDimPreserve(entry);
  }
  CalculatedKikuchiBand& b = CalculatedKikuchiBands(entry);
  b.h = h;
  b.k = k;
  b.l = l;
  b.AngleFromBeam = F(beta);
  const double D = L * beta / 25.4 * R;
  bool drawn = false;
  if (D != 0) {
    float tx = 0, ty = 0, tz = 0;
    CommonZoneFor2PlanesSingleN(m, h1, k1, l1, P[0], P[1], P[2], tx, ty, tz);
    b.AngleToTEMX = F(AngleFromSingleMetricGSingle(m, tx, ty, tz, S->TEMX[0], S->TEMX[1], S->TEMX[2]));
    b.AngleToTEMY = F(AngleFromSingleMetricGSingle(m, tx, ty, tz, S->TEMY[0], S->TEMY[1], S->TEMY[2]));
    const double cx = std::cos(double(b.AngleToTEMX)) * D, cy = -std::cos(double(b.AngleToTEMY)) * D;
    const double bx = KikuchiList.BeamX, by = KikuchiList.BeamY;
    const double p1x = bx + cy, p1y = by - cx, p2x = bx - cy, p2y = by + cx;
    const double len = std::sqrt(cx * cx + cy * cy);
    const KikuchiIndices* zones[3] = {&S->Z1, &S->Z2, &S->Z3};
    for (int zi = 0; zi < 3 && len > 0; ++zi) {
      const KikuchiPair& zp = KikuchiList.Pairs[static_cast<size_t>(zi)];
      const double d1 = std::abs(cy * (zp.ZoneX - p1x) - cx * (zp.ZoneY - p1y)) / len;
      const double d2 = std::abs(cy * (zp.ZoneX - p2x) - cx * (zp.ZoneY - p2y)) / len;
      const double margin = 2 * (std::sqrt(d1) + std::sqrt(d2));
      if (!(F(std::abs(d1 - d2)) > margin)) {
        if (zi == 2)
          MsgBox("Problem: The two distances are within error-margin for\r\nh : " + NumText(h1) + "   k : " +
                 NumText(k1) + "   l : " + NumText(l1));
        continue;
      }
      float qh = 0, qk = 0, ql = 0;
      const KikuchiIndices& z = *zones[zi];
      PlanePerpendicularToDirectionFromMetricGSingle(m, qh, qk, ql, z[0], z[1], z[2]);
      const double e = std::abs(kPi / 2 - AngleFromSingleInvMetricGSingle(m, h1, k1, l1, qh, qk, ql)) * L / 25.4 * R;
      b.DirX = F(cx);
      b.DirY = F(cy);
      if (std::abs(d2 - e) < margin) {
        b.PointX = F(p2x);
        b.PointY = F(p2y);
        drawn = true;
      } else if (std::abs(d1 - e) < margin) {
        b.PointX = F(p1x);
        b.PointY = F(p1y);
        drawn = true;
      }
      break;
    }
  }
  // A band whose side no zone decides (or through the beam) is not drawn at all.
  if (!drawn) {
    NCalculatedKikuchiBands = static_cast<int16_t>(entry - 1);
    CalculatedKikuchiBands.ReDimPreserve(NCalculatedKikuchiBands);
  }
  Call(KikuchiDisplayServices.ReDrawSAED);
  const std::string text =
      "h: " + NumText(h1) + "    k: " + NumText(k1) + "    l: " + NumText(l1) + (allowed ? "" : "  Forbidden");
  if (!keepOthers) {
    MsgBox(text);
    return true;
  }
  return MsgBox(text + "\r\n\r\nOK: the next band     Cancel: stop here", MsgButtons::OKCancel) != MsgResult::Cancel;
}

namespace {
// Asks for a number kept as a single, read as every typed number is. An empty answer is no
// number and is refused as any other text is; `rule` gives the words of a number the question
// does not take ("" for one it takes). Nothing after a Cancel or a refusal.
std::optional<float> AskNumber(const std::string& prompt, const std::string& title, const std::string& def,
                               const std::function<std::string(float)>& rule = {}) {
  const auto a = Plat().InputBox(prompt, title, def);
  if (!a) return std::nullopt;
  const std::string label = PromptLabel(prompt);
  const std::string after = "Nothing was shown.";
  std::string refusal;
  std::optional<float> v;
  if (a->empty())
    refusal = TypedValueRefusal(label, *a, kNothingTyped, after);
  else
    v = SingleTypedInto(label, *a, after, refusal);
  if (v && rule) {
    if (const std::string why = rule(*v); !why.empty()) refusal = TypedValueRefusal(label, *a, why, after);
  }
  if (!refusal.empty()) {
    MsgBox(refusal);
    return std::nullopt;
  }
  return v;
}
}  // namespace

void ShowManualKikuchiLine() {
  if (!Selected()) {
    MsgBox("First Solve and Select a solution to show!");
    return;
  }
  float idx[3];
  const char* prompts[3] = {"h : ", "k : ", "l : "};
  for (int i = 0; i < 3; ++i) {
    const auto v = AskNumber(prompts[i], "Specify indices of the line to show!", "");
    if (!v) return;  // cancelled or not a number: nothing shown
    idx[i] = *v;
  }
  NCalculatedKikuchiBands = 0;
  CalculatedKikuchiBands.ReDim(0, 0);
  bool out = false;
  ShowOneLine(idx[0], idx[1], idx[2], KikuchiList.PhotoAngularRange, out);
  if (out) {
    MsgBox("Line is out of range\r\nh : " + NumText(idx[0]) + "   k : " + NumText(idx[1]) + "   l : " + NumText(idx[2]));
    return;
  }
  if (KikuchiDisplayServices.ShowManualLabel)
    KikuchiDisplayServices.ShowManualLabel("(" + NumText(idx[0]) + " " + NumText(idx[1]) + " " + NumText(idx[2]) + ")");
}

void ShowOtherKikuchiBands() {
  const auto angle = AskNumber("Max Angle of plane from Beam [if zero => photo range]",
                               "Photo range=" + FormatNumber(KikuchiList.PhotoAngularRange * 180 / kPi, "###0.0"), "0");
  if (!angle) return;
  const auto maxIndex = AskNumber("MaxIndex: ", "", "3", [](float n) {
    return std::abs(n) < 99.5 ? std::string() : std::string("the bands are shown up to an index of at most 99");
  });
  if (!maxIndex) return;
  float maxAngle = F(*angle * kPi / 180);
  if (maxAngle == 0) maxAngle = KikuchiList.PhotoAngularRange;
  const int N = CInt(*maxIndex);
  if (SelectedKikuchiSolution <= 0) {
    MsgBox("First Solve and Select a solution to show!");
    return;
  }
  // Every band shown stays drawn beside the others; Cancel at a band's box ends the sweep.
  NCalculatedKikuchiBands = 0;
  CalculatedKikuchiBands.ReDim(0, 0);
  for (int h = -N; h <= N; ++h)
    for (int k = -N; k <= N; ++k)
      for (int l = -N; l <= N; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        bool out = false;
        if (!ShowOneLine(float(h), float(k), float(l), maxAngle, out, true)) return;
      }
}

void StartManualDirectionIndexing() {
  if (SelectedKikuchiSolution <= 0) {
    MsgBox("Select a solution first (to be used for indexing)!");
    return;
  }
  MsgBox("Draw a line with the Mouse");
  ManualDirectionIndexingFlag = true;
  Call(KikuchiDisplayServices.EnablePicture);
}

void StartManualPlaneIndexing() {
  if (SelectedKikuchiSolution <= 0) {
    MsgBox("Select a solution first (to be used for indexing)!");
    return;
  }
  MsgBox("Draw a line with the Mouse");
  ManualPlaneIndexingFlag = true;
  Call(KikuchiDisplayServices.EnablePicture);
}

std::optional<std::array<float, 3>> ManualDirectionIndices(float vx, float vy) {
  auto d = DrawnDirection(vx, vy);
  if (!d) return std::nullopt;
  Convert3SinglesToIntegers((*d)[0], (*d)[1], (*d)[2], 0.05f, 20);
  return d;
}

std::optional<std::array<float, 3>> ManualPlaneIndices(float vx, float vy) {
  const auto d = DrawnDirection(vx, vy);
  if (!d) return std::nullopt;
  const KikuchiTriangle& S = *Selected();
  const IndexingStructure& m = KikuchiModel;
  const double L = CurrentPictureInfo.ExperimentalInfo.CameraLength, R = CurrentPictureInfo.ScannerResolution;
  if (!(L > 0) || !(R > 0)) return std::nullopt;
  // On the photo (x to the right, y up, z the beam toward the viewer) the plane whose trace is
  // the drawn line has the normal w + delta z: w = z x (the drawn direction), the unit normal
  // of the line within the photo, and delta = p / (camera length in pixels), p the distance of
  // the line from the beam along w. In the crystal w is Beam x D and z is Beam.
  const double lv = std::hypot(double(vx), double(vy));
  const double ex = double(ManualIndexingLine[2]) - KikuchiList.BeamX;
  const double ey = double(ManualIndexingLine[3]) - KikuchiList.BeamY;
  // Picture y runs downward: e = (ex, -ey), w = (vy, vx) / |v| on the photo.
  const double p = (ex * vy - ey * vx) / lv;
  const double delta = p / (L * R / 25.4);
  float c[3];
  CrossProductOfRealVectorsInNative(m, S.Beam[0], S.Beam[1], S.Beam[2], (*d)[0], (*d)[1], (*d)[2], c[0], c[1], c[2]);
  const auto length = [&m](const double (&u)[3]) {
    double sum = 0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) sum += u[i - 1] * m.MetricG(i, j) * u[j - 1];
    return std::sqrt(sum);
  };
  const double cross[3] = {c[0], c[1], c[2]}, beam[3] = {S.Beam[0], S.Beam[1], S.Beam[2]};
  const double lc = length(cross), lb = length(beam);
  if (!(lc > 0) || !(lb > 0)) return std::nullopt;
  // The normal points from the beam toward the line, so that the plane does not depend on the
  // way the line was drawn (through the beam: w to the right, or up).
  const double sense = p != 0 ? (p > 0 ? 1 : -1) : vy != 0 ? (vy > 0 ? 1 : -1) : (vx > 0 ? 1 : -1);
  double u[3];
  for (int i = 0; i < 3; ++i) u[i] = sense * (cross[i] / lc + delta * beam[i] / lb);
  // The normal as a direction [uvw]; its plane indices are G [uvw].
  std::array<float, 3> r{};
  for (int i = 1; i <= 3; ++i) {
    double h = 0;
    for (int j = 1; j <= 3; ++j) h += m.MetricG(i, j) * u[j - 1];
    r[static_cast<size_t>(i - 1)] = F(h);
  }
  Convert3SinglesToIntegers(r[0], r[1], r[2], 0.05f, 20);
  return r;
}

void IndexManualDirection(float vx, float vy) {
  try {
    if (const auto d = ManualDirectionIndices(vx, vy); d && KikuchiDisplayServices.LabelManualDirectionIndex)
      KikuchiDisplayServices.LabelManualDirectionIndex((*d)[0], (*d)[1], (*d)[2]);
  } catch (const std::exception& e) {
    ShowError("IndexManualDirection", ": #", e);
  }
}

void IndexManualPlane(float vx, float vy) {
  try {
    if (const auto n = ManualPlaneIndices(vx, vy); n && KikuchiDisplayServices.LabelManualPlaneIndex)
      KikuchiDisplayServices.LabelManualPlaneIndex((*n)[0], (*n)[1], (*n)[2]);
  } catch (const std::exception& e) {
    ShowError("IndexManualPlane", ": #", e);
  }
}

}  // namespace qv
