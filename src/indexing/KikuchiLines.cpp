#include "indexing/KikuchiLines.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "project/ProjectPhaseBlocks.h"
#include "state/KikuchiState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProjectArrays.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;

float F(double v) { return static_cast<float>(v); }

// Angle between two picture vectors, degrees.
double AngleDeg(double ux, double uy, double vx, double vy) {
  const double c = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
  return std::acos(std::clamp(c, -1.0, 1.0)) * 180 / kPi;
}

std::string CurrentPatternFile() { return CurrentPictureInfo.InputFile.Name + CurrentPictureInfo.InputFile.Ext; }

const char* const kCalibrationMessage = "Calibration values must be filled in before trying to mark Kikuchi lines!";

// The zone of bands i and j (0-based): the crossing of their centre lines, each through its
// band point and perpendicular to its g. False when the two lines are parallel.
bool Zone(KikuchiListRecord& list, int i, int j, KikuchiPair& zone) {
  const KikuchiPair& a = list.Pairs[static_cast<size_t>(i)];
  const KikuchiPair& b = list.Pairs[static_cast<size_t>(j)];
  const double det = static_cast<double>(a.gX) * b.gY - static_cast<double>(a.gY) * b.gX;
  const double la = std::hypot(a.gX, a.gY), lb = std::hypot(b.gX, b.gY);
  if (!(la > 0) || !(lb > 0) || std::abs(det) <= 1e-9 * la * lb) return false;
  if (a.gX != 0 && a.gY != 0 && b.gY != 0) {
    // Both centre lines as slopes (the common case).
    const double mi = -static_cast<double>(a.gX) / a.gY, mj = -static_cast<double>(b.gX) / b.gY;
    if (mi != mj) {
      const double zx = (static_cast<double>(b.BandY) - a.BandY + a.BandX * mi - b.BandX * mj) / (mi - mj);
      zone.ZoneX = F(zx);
      zone.ZoneY = F((zx - a.BandX) * mi + a.BandY);
      return true;
    }
  }
  // g·X = g·P for both lines.
  const double ca = static_cast<double>(a.gX) * a.BandX + static_cast<double>(a.gY) * a.BandY;
  const double cb = static_cast<double>(b.gX) * b.BandX + static_cast<double>(b.gY) * b.BandY;
  zone.ZoneX = F((ca * b.gY - cb * a.gY) / det);
  zone.ZoneY = F((a.gX * cb - b.gX * ca) / det);
  return true;
}

// The least band width that is not rounding noise: a millionth of the picture's size (or of
// the drawn coordinates, where those reach farther).
double WidthTolerance(const DrawnKikuchiPair& d, const KikuchiCalibration& cal) {
  double size = std::max({cal.Width, cal.Height, 1.0});
  for (double v : {d.DarkX1, d.DarkY1, d.DarkX2, d.DarkY2, d.BrightX1, d.BrightY1, d.BrightX2, d.BrightY2})
    size = std::max(size, std::abs(v));
  return 1e-6 * size;
}

std::string ParallelText(int i, int j) {
  return "Kikuchi bands " + std::to_string(i) + " and " + std::to_string(j) +
         " run parallel: they have no common zone.\r\nDraw the pair again!";
}

}  // namespace

KikuchiCalibration KikuchiCalibration::Current() {
  KikuchiCalibration c;
  c.Resolution = CurrentPictureInfo.ScannerResolution;
  c.Llambda = CurrentPictureInfo.ExperimentalInfo.Llambda;
  c.Lambda = CurrentPictureInfo.ExperimentalInfo.LambdaA;
  c.Width = CurrentPictureInfo.Size[0];
  c.Height = CurrentPictureInfo.Size[1];
  return c;
}

DrawnKikuchiPair MarkedKikuchiPair() {
  return {static_cast<double>(DarkLineX1),   static_cast<double>(DarkLineY1),   static_cast<double>(DarkLineX2),
          static_cast<double>(DarkLineY2),   static_cast<double>(BrightLineX1), static_cast<double>(BrightLineY1),
          static_cast<double>(BrightLineX2), static_cast<double>(BrightLineY2)};
}

std::optional<std::string> Evaluate1Kikuchi(KikuchiListRecord& list, int n, const DrawnKikuchiPair& d,
                                            const KikuchiCalibration& cal) {
  if (n < 1 || n > 3) return "Only three Kikuchi line-pairs can be listed.";
  if (d.DarkX1 == d.DarkX2 && d.DarkY1 == d.DarkY2)
    return std::string("The two ends of the dark line coincide. Draw the line again!");
  if (d.BrightX1 == d.BrightX2 && d.BrightY1 == d.BrightY2)
    return std::string("The two ends of the bright line coincide. Draw the line again!");
  KikuchiPair& p = list.Pairs[static_cast<size_t>(n - 1)];
  const double bx = list.BeamX, by = list.BeamY;
  // Distances of the beam from the two lines.
  const auto dist = [bx, by](double x1, double y1, double x2, double y2) {
    const double A = y2 - y1, B = x1 - x2, C = -x1 * A - y1 * B;
    return std::abs(A * bx + B * by + C) / std::sqrt(A * A + B * B);
  };
  const double distD = dist(d.DarkX1, d.DarkY1, d.DarkX2, d.DarkY2);
  const double distB = dist(d.BrightX1, d.BrightY1, d.BrightX2, d.BrightY2);
  const double mx = (d.DarkX1 + d.DarkX2) / 2, my = (d.DarkY1 + d.DarkY2) / 2;
  const double sigma = distB >= distD ? 1 : -1;
  double S = 0, r = 0;
  if (d.DarkY1 == d.DarkY2) {
    S = std::abs(d.BrightY1 - d.DarkY1);
    if (S == 0) return std::string("The dark and the bright line coincide: the band has no width. Draw the pair again!");
    p.TraceX = 1;
    p.TraceY = 0;
    p.gX = 0;
    p.gY = F(sigma * (d.BrightY1 - d.DarkY1));
    p.BandX = F(mx);
    p.BandY = F((d.BrightY1 + d.DarkY1) / 2);
    p.FootX = F(bx);
    p.FootY = p.BandY;
    r = std::abs(by - p.BandY);
  } else if (d.DarkX1 == d.DarkX2) {
    S = std::abs(d.BrightX1 - d.DarkX1);
    if (S == 0) return std::string("The dark and the bright line coincide: the band has no width. Draw the pair again!");
    p.TraceX = 0;
    p.TraceY = 1;
    p.gY = 0;
    p.gX = F(sigma * (d.BrightX1 - d.DarkX1));
    p.BandX = F((d.BrightX1 + d.DarkX1) / 2);
    p.BandY = F(my);
    p.FootX = p.BandX;
    p.FootY = F(by);
    r = std::abs(bx - p.BandX);
  } else {
    if (d.BrightX1 == d.BrightX2 || d.BrightY1 == d.BrightY2)
      return std::string(
          "The dark and the bright line do not make one band: draw the bright line nearly parallel to the dark one!");
    const double q = ((d.DarkX1 - d.DarkX2) / (d.DarkY2 - d.DarkY1) + (d.BrightX1 - d.BrightX2) / (d.BrightY2 - d.BrightY1)) / 2;
    const double s = ((d.DarkY2 - d.DarkY1) / (d.DarkX2 - d.DarkX1) + (d.BrightY2 - d.BrightY1) / (d.BrightX2 - d.BrightX1)) / 2;
    if (q == s)
      return std::string(
          "The dark and the bright line do not make one band: draw the bright line nearly parallel to the dark one!");
    p.TraceX = 1;
    p.TraceY = F(s);
    const double ix = (d.BrightY1 - my + mx * q - d.BrightX1 * s) / (q - s);
    const double iy = (ix - mx) * q + my;
    S = std::sqrt((ix - mx) * (ix - mx) + (iy - my) * (iy - my));
    // Two lines on the same points leave a width of rounding noise, not exactly 0.
    if (!(S > WidthTolerance(d, cal))) return std::string("The dark and the bright line coincide: the band has no width. Draw the pair again!");
    p.BandX = F((mx + ix) / 2);
    p.BandY = F((my + iy) / 2);
    p.gX = F(sigma * (ix - mx));
    p.gY = F(sigma * (iy - my));
    const double fx = (p.BandY - by + bx * q - s * p.BandX) / (q - s);
    const double fy = (fx - p.BandX) * s + p.BandY;
    p.FootX = F(fx);
    p.FootY = F(fy);
    r = std::sqrt((fx - bx) * (fx - bx) + (fy - by) * (fy - by));
  }
  p.DefiniteSense = true;
  p.d = F(cal.Spacing(S));
  p.BeamPlaneAngle = F(cal.Angle(r));
  return EvaluateKLAnglesAndZones(list, n, cal);
}

std::optional<std::string> EvaluateKLAnglesAndZones(KikuchiListRecord& list, int n, const KikuchiCalibration& cal) {
  auto& P = list.Pairs;
  const auto angle = [&P](int i, int j) {
    return F(AngleDeg(P[static_cast<size_t>(i)].gX, P[static_cast<size_t>(i)].gY, P[static_cast<size_t>(j)].gX,
                      P[static_cast<size_t>(j)].gY));
  };
  if (n == 2) {
    P[0].PlaneAngle = angle(0, 1);
    if (!Zone(list, 0, 1, P[0])) return ParallelText(1, 2);
    return std::nullopt;
  }
  if (n != 3) return std::nullopt;
  P[2].PlaneAngle = angle(2, 0);
  if (!Zone(list, 0, 2, P[2])) return ParallelText(1, 3);
  P[1].PlaneAngle = angle(1, 2);
  if (!Zone(list, 1, 2, P[1])) return ParallelText(2, 3);
  const auto zdist = [&P](int i, int j) {
    return std::hypot(static_cast<double>(P[static_cast<size_t>(i)].ZoneX) - P[static_cast<size_t>(j)].ZoneX,
                      static_cast<double>(P[static_cast<size_t>(i)].ZoneY) - P[static_cast<size_t>(j)].ZoneY);
  };
  P[0].ZoneAngle = F(cal.Angle(zdist(1, 0)) * 180 / kPi);
  P[2].ZoneAngle = F(cal.Angle(zdist(2, 0)) * 180 / kPi);
  P[1].ZoneAngle = F(cal.Angle(zdist(1, 2)) * 180 / kPi);
  float range = 0;
  bool first = true;
  for (auto [kx, ky] : {std::pair{0.0, 0.0}, std::pair{cal.Width, cal.Height}, std::pair{cal.Width, 0.0},
                        std::pair{0.0, cal.Height}}) {
    const float a = F(cal.Angle(std::hypot(kx - list.BeamX, ky - list.BeamY)));
    if (first || a > range) range = a;
    first = false;
  }
  list.PhotoAngularRange = range;
  for (KikuchiPair& z : P)
    z.BeamZoneAngle = F(cal.Angle(std::hypot(static_cast<double>(list.BeamX) - z.ZoneX,
                                             static_cast<double>(list.BeamY) - z.ZoneY)));
  if (P[0].ZoneAngle > 0.1f) {
    const auto mid = [](float a, float b) { return F((static_cast<double>(a) + b) / 2); };
    P[0].BandX = mid(P[2].ZoneX, P[0].ZoneX);
    P[0].BandY = mid(P[2].ZoneY, P[0].ZoneY);
    P[1].BandX = mid(P[1].ZoneX, P[0].ZoneX);
    P[1].BandY = mid(P[1].ZoneY, P[0].ZoneY);
    P[2].BandX = mid(P[1].ZoneX, P[2].ZoneX);
    P[2].BandY = mid(P[1].ZoneY, P[2].ZoneY);
    // Traces along the edges of the zone triangle, g across them.
    P[0].TraceX = P[0].ZoneX - P[2].ZoneX;
    P[0].TraceY = P[0].ZoneY - P[2].ZoneY;
    P[1].TraceX = P[1].ZoneX - P[0].ZoneX;
    P[1].TraceY = P[1].ZoneY - P[0].ZoneY;
    P[2].TraceX = P[2].ZoneX - P[1].ZoneX;
    P[2].TraceY = P[2].ZoneY - P[1].ZoneY;
    for (KikuchiPair& q : P) {
      q.gX = -q.TraceY;
      q.gY = q.TraceX;
    }
    const double c = (static_cast<double>(P[2].ZoneX) - P[0].ZoneX) * (static_cast<double>(P[1].ZoneY) - P[0].ZoneY) -
                     (static_cast<double>(P[2].ZoneY) - P[0].ZoneY) * (static_cast<double>(P[1].ZoneX) - P[0].ZoneX);
    if (c == 0)
      return std::string(
          "Problem in ExpIsClockWise: Cross(3) is zero => Cross product is within the photo plane (should NOT be)!");
    if (c > 0) ChangeToClockwise(list);
    list.IsClockwise = true;
    P[0].PlaneAngle = angle(0, 1);
    P[1].PlaneAngle = angle(1, 2);
    P[2].PlaneAngle = angle(2, 0);
  }
  return std::nullopt;
}

void ChangeToClockwise(KikuchiListRecord& list) {
  auto& P = list.Pairs;
  KikuchiPair& b = P[1];
  KikuchiPair& c = P[2];
  std::swap(b.BandX, c.BandX);
  std::swap(b.BandY, c.BandY);
  std::swap(b.d, c.d);
  std::swap(b.BeamPlaneAngle, c.BeamPlaneAngle);
  std::swap(b.FootX, c.FootX);
  std::swap(b.FootY, c.FootY);
  std::swap(b.gX, c.gX);
  std::swap(b.gY, c.gY);
  std::swap(b.TraceX, c.TraceX);
  std::swap(b.TraceY, c.TraceY);
  std::swap(b.AngTEMXTrace, c.AngTEMXTrace);
  std::swap(b.AngTEMYTrace, c.AngTEMYTrace);
  for (KikuchiPair& p : P) {
    p.gX = -p.gX;
    p.gY = -p.gY;
    p.TraceX = -p.TraceX;
    p.TraceY = -p.TraceY;
    p.AngTEMXTrace = F(kPi - p.AngTEMXTrace);
    p.AngTEMYTrace = F(kPi - p.AngTEMYTrace);
  }
  std::swap(P[0].PlaneAngle, P[2].PlaneAngle);
  std::swap(P[0].ZoneX, P[2].ZoneX);
  std::swap(P[0].ZoneY, P[2].ZoneY);
  std::swap(P[0].BeamZoneAngle, P[2].BeamZoneAngle);
  std::swap(P[0].ZoneAngle, P[1].ZoneAngle);
}

std::string KikuchiPairListLine(int n, const KikuchiPair& p) { return KikuchiListLine(n, p); }

std::vector<std::string> KikuchiPairListLines(const KikuchiListRecord& list, int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= std::min(count, 3); ++n) lines.push_back(KikuchiPairListLine(n, list.Pairs[static_cast<size_t>(n - 1)]));
  return lines;
}

KikuchiAddResult CmdAddKikuchi() {
  KikuchiListRecord& k = KikuchiList;
  if (k.BeamX <= 0 || k.BeamY <= 0) {
    MsgBox("Beam position was not specified!\r\nSelect it first!");
    return KikuchiAddResult::Refused;
  }
  ErrorOccurred = false;
  const int n = k.NKikuchiLines;
  if (!(DarkLineSelectedFlag && BrightLineSelectedFlag)) {
    MsgBox("NO new Kikuchi line-pair was selected.\r\nSelect first, then Add it to the list!");
    return KikuchiAddResult::Refused;
  }
  if (n > 3) {
    MsgBox("All 3 line-pairs were already selected. Copy to Crystallographic calculator (or delete list if you want to "
           "select new pairs)!");
    k.PatternFile = CurrentPatternFile();
    return KikuchiAddResult::Full;
  }
  const KikuchiCalibration cal = KikuchiCalibration::Current();
  if (!(cal.Resolution > 0) || !(cal.Llambda > 0) || !(cal.Lambda > 0)) {
    MsgBox(kCalibrationMessage);
    return KikuchiAddResult::Refused;
  }
  KikuchiListRecord copy = k;
  if (const auto refusal = Evaluate1Kikuchi(copy, n < 1 ? 1 : n, MarkedKikuchiPair(), cal)) {
    MsgBox(*refusal);
    return KikuchiAddResult::Refused;
  }
  const int added = n < 1 ? 1 : n;
  copy.NKikuchiLines = static_cast<int16_t>(added + 1);
  copy.PatternFile = CurrentPatternFile();
  k = copy;
  KikuchiListLines = KikuchiPairListLines(k, added);
  OverlayKikuchiFlag = true;
  MarkBrightLineFlag = false;
  DarkLineSelectedFlag = false;
  BrightLineSelectedFlag = false;
  return KikuchiAddResult::Added;
}

bool CmdDeleteKikuchiList() {
  KikuchiListLines.clear();
  DarkLineSelectedFlag = false;
  BrightLineSelectedFlag = false;
  KikuchiList.NKikuchiLines = 1;
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (KikuchiPair& p : KikuchiList.Pairs) {
    p.BandX = p.BandY = p.gX = p.gY = p.d = p.PlaneAngle = p.ZoneX = p.ZoneY = 0;
  }
  if (CurrentPictureInfo.ExperimentalInfo.Llambda == 0 || CurrentPictureInfo.ScannerResolution == 0) {
    MsgBox(kCalibrationMessage);
    ErrorOccurred = true;
    return false;
  }
  return true;
}

void BoxToPatternPoint(double u, double v, double& x, double& y) { BoxToPatternFile(u, v, x, y); }

void PatternPointToBox(double x, double y, double& u, double& v) { PatternFileToBox(x, y, u, v); }

void SetBeamAtCrossHair() {
  double x = 0, y = 0;
  BoxToPatternPoint(DisplayCentreX, DisplayCentreY, x, y);
  KikuchiList.BeamX = F(x);
  KikuchiList.BeamY = F(y);
  MsgBox("Beam-direction was set to the present position of the cross-hair");
}

KikuchiOverlay OverlayKikuchiGeometry(double Wp, double Hp) {
  KikuchiOverlay o;
  const int k = std::min(KikuchiList.NKikuchiLines - 1, 3);
  const auto across = [&o, Wp, Hp](double sx, double sy, double dx, double dy, bool horizontal, bool vertical,
                                  int r, int g, int b, int extra) {
    if (horizontal)
      o.Lines.push_back({0, sy, Wp, sy, r, g, b, extra});
    else if (vertical || dx == 0)
      o.Lines.push_back({sx, 0, sx, Hp, r, g, b, extra});
    else {
      const double t = dy / dx;
      o.Lines.push_back({0, sy - sx * t, Wp, sy + t * (Wp - sx), r, g, b, extra});
    }
  };
  const double M = Magnification;
  for (int i = 0; i < k; ++i) {
    const KikuchiPair& p = KikuchiList.Pairs[static_cast<size_t>(i)];
    double sx = 0, sy = 0;
    PatternPointToBox(p.BandX, p.BandY, sx, sy);
    across(sx, sy, p.TraceX, p.TraceY, p.gX == 0, p.gY == 0, 0, 0, 255, 0);
    double zx = 0, zy = 0;
    PatternPointToBox(p.ZoneX, p.ZoneY, zx, zy);
    o.Circles.push_back({zx, zy, 5});
    const auto stub = [&](double vx, double vy, int r, int g, int b) {
      double fx = 0, fy = 0, gx = 0, gy = 0;
      PatternPointToBox(p.FootX, p.FootY, fx, fy);
      PatternPointToBox(p.FootX + 1000 * vx, p.FootY + 1000 * vy, gx, gy);
      const double len = std::hypot(gx - fx, gy - fy);
      const double f = (vx != 0 || vy != 0) && len > 0 && M > 0 ? 10 / (M * len) : 1;
      o.Lines.push_back({fx, fy, fx + f * (gx - fx), fy + f * (gy - fy), r, g, b, 4});
    };
    stub(p.gX, p.gY, 255, 255, 0);
    stub(p.TraceX, p.TraceY, 255, 0, 0);
  }
  if (k == 3) {
    for (long i = 1; i <= NCalculatedKikuchiBands; ++i) {
      const CalculatedKikuchiBand& b = CalculatedKikuchiBands(i);
      double sx = 0, sy = 0;
      PatternPointToBox(b.PointX, b.PointY, sx, sy);
      across(sx, sy, b.DirX, b.DirY, b.DirY == 0, b.DirX == 0, 255, 255, 0, 2);
    }
    o.Labels = true;
  }
  return o;
}

const std::vector<std::string>& ResetKikuchiLabelCaptions() {
  static const std::vector<std::string> captions = {"Zone1:", "Zone2:", "Zone3:", "g1:",
                                                    "g2:",    "g3:",    "Beam:",  "Selected solution:"};
  return captions;
}

std::vector<KikuchiLabelPlace> KikuchiLabelPlaces(double twipsPerPixel) {
  std::vector<KikuchiLabelPlace> places(8);
  const auto& P = KikuchiList.Pairs;
  for (int i = 0; i < 3; ++i) {
    PatternPointToBox(P[static_cast<size_t>(i)].ZoneX, P[static_cast<size_t>(i)].ZoneY, places[static_cast<size_t>(i)].Left,
                      places[static_cast<size_t>(i)].Top);
    PatternPointToBox(P[static_cast<size_t>(i)].BandX, P[static_cast<size_t>(i)].BandY,
                      places[static_cast<size_t>(i + 3)].Left, places[static_cast<size_t>(i + 3)].Top);
  }
  PatternPointToBox(KikuchiList.BeamX, KikuchiList.BeamY, places[6].Left, places[6].Top);
  places[7].Left = places[7].Top = 5 * twipsPerPixel;
  if (!OverlayBeamFlag) places[6].Visible = false;
  if (P[0].ZoneAngle < 0.1f) places[1].Visible = places[2].Visible = false;
  for (const KikuchiPair& p : P)
    if (p.BeamZoneAngle * 180 / kPi < 0.1) places[6].Visible = false;
  return places;
}

}  // namespace qv
