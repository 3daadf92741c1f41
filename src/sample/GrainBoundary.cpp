#include "sample/GrainBoundary.h"

#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <tuple>

#include "common/CartesianFrame.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/FileNames.h"
#include "common/Hexagonal.h"
#include "common/IndexVectors.h"
#include "common/Messages.h"
#include "common/MetricTensor.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "common/StoresKept.h"
#include "indexing/OrientationMatrixFile.h"
#include "indexing/SpotIndexing.h"
#include "platform/Platform.h"
#include "state/PictureState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr const char* kCrLf = "\r\n";

// "Error in ReadOrMat.  Error# = n  description" or "Error in GetTranfMat : #n : description";
// the file is closed and the solve ends.
void ReadFailure(OrientationMatrixReading& f, bool crystalBlock, const std::exception& e) {
  const std::string n = std::to_string(ErrNumber(e));
  MsgBox((crystalBlock ? "Error in GetTranfMat : #" + n + " : " : "Error in ReadOrMat.  Error# = " + n + "  ") +
         ErrDescription(e) + InformDeveloperText);
  ErrorOccurred = true;
  f.File.reset();
}

std::string F(double v, const char* pattern) { return FormatNumber(v, pattern); }

std::string Triplet(const FixedVec<float, 3>& v, const char* pattern) {
  return F(v(1), pattern) + "   " + F(v(2), pattern) + "   " + F(v(3), pattern);
}

bool Hexagonal(const IndexingStructure& s) {
  return s.BravaisIndex == 5 || (s.BravaisIndex == 4 && !s.RhombohedralCellFlag);
}

// The angle and the axis lines of one record (the Descartes axis only when asked).
std::string AxisLines(const MisorientationRecord& r, bool descartes) {
  const IndexingStructure& gs = GrainBoundaryStructure;
  std::string out = F(r.RotationAngle * 180 / kPi, "##0.00") + " [degrees]";
  if (descartes) out += "        Axis (in Descartes-system) =~ [" + Triplet(r.AxisDescartes, "###0.0000") + "]";
  out += "        Axis (in Lab-system) =~ [" + Triplet(r.AxisLab, "###0.0000") + "]";
  float U = r.AxisNative(1), V = r.AxisNative(2), W = r.AxisNative(3);
  Convert3SinglesToIntegers(U, V, W, 0.01f, 100);
  out += "          Axis (in Native coordinates)  =~ [" + F(U, "###0") + "   " + F(V, "###0") + "   " + F(W, "###0") +
         "]";
  const bool hex = Hexagonal(gs);
  if (hex) {
    try {
      int16_t u = 0, v = 0, t = 0, w = 0;
      FourFromThree(CInt(U), CInt(V), CInt(W), u, v, t, w);
      out += " = [" + std::to_string(u) + "   " + std::to_string(v) + "   " + std::to_string(t) + "   " +
             std::to_string(w) + "]";
    } catch (const std::exception& e) {
      ShowError("FourFromThree", e, false);
    }
  }
  float h = 0, k = 0, l = 0;
  PlanePerpendicularToDirectionFromMetricGSingle(gs, h, k, l, U, V, W);
  out += std::string(kCrLf) + std::string(84, ' ') + "Plane normal to axis : (";
  if (hex) {
    // Whole indices first, so that i = -(h + k) belongs to the same plane.
    if (h != 0 || k != 0 || l != 0) Convert3SinglesToIntegers(h, k, l, 0.01f, 100);
    out += F(h, "####0") + "   " + F(k, "####0") + "   " + F(-(h + k), "####0");
  } else {
    out += F(h, "####0") + "   " + F(k, "####0");
  }
  out += "   " + F(l, "####0") + ")";
  return out;
}

void ReportMatrices(const Mat3f& m1, const Mat3f& m2, const Mat3f& inv2, const Mat3f& mis, int p) {
  std::string out = std::string(kCrLf) + std::to_string(p) +
                    "        OrMat1              OrMat2              InvOrMat2                MisOrMat" + kCrLf;
  for (int r = 1; r <= 3; ++r) {
    for (const Mat3f* m : {&m1, &m2, &inv2, &mis})
      out += "       " + F((*m)(r, 1), "####0.0000") + "   " + F((*m)(r, 2), "####0.0000") + "   " +
             F((*m)(r, 3), "####0.0000");
    out += kCrLf;
  }
  ReportText(out);
}

// The 0-based inverse of a 3x3 matrix; false when MatInv_GJ found it singular.
bool Invert(const double (&in)[3][3], double (&out)[3][3], double (&rhs)[3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = in[i][j];
  ErrorOccurred = false;
  const bool ok = MatInv_GJ(out, 3, rhs);
  return ok && !ErrorOccurred;
}

}  // namespace

// ---------------------------------------------------------------- reading

bool ReadOrMatHeader(int16_t ordinal, bool askFile, OrientationMatrixReading& f, Mat3& transfMat,
                     IndexingStructure& structure) {
  f.File.reset();
  if (askFile) {
    FileDialogRequest rq;
    rq.title = "Read Orientation-Matrix #" + std::to_string(ordinal);
    rq.filter = "Orientation-Matrix Files (*.ORM)|*.ORM|All Files (*.*)|*.*";
    rq.filterIndex = 1;
    rq.initDir = CurrentPictureInfo.EnvironmentFile.Drive + CurrentPictureInfo.EnvironmentFile.Path;
    rq.fileMustExist = true;
    const FileDialogResult answer = Plat().FileDialog(rq);
    if (answer.cancelled) {
      ErrorOccurred = true;
      Plat().SetStatusText(StatusPanel::Status, "Read cancelled by User ...");
      return false;
    }
    f.Path = answer.fileName;
    std::string drive, path, name, ext, kind;
    ParseName(f.Path, drive, path, name, ext, kind);
    CurrentPictureInfo.EnvironmentFile.Drive = drive;
    CurrentPictureInfo.EnvironmentFile.Path = path;
    f.FileName = name;
  }
  try {
    f.File.emplace(f.Path);
    OrientationMatrixHead head;
    ReadOrientationMatrixHead(*f.File, head);
    f.SampleName = head.SampleName;
    f.Location = head.Location;
    f.GoniometerTilt = head.GoniometerTilt;
    f.HolderTilt = head.HolderTilt;
  } catch (const std::exception& e) {
    ReadFailure(f, false, e);
    return false;
  }
  try {
    ReadOrientationIndexingStructure(*f.File, structure);
    GetTransfMatrToDescartes(structure, transfMat);
  } catch (const std::exception& e) {
    ReadFailure(f, true, e);
    return false;
  }
  try {
    f.NSolutions = f.File->ReadInt16();
    if (f.NSolutions < 1) Raise(ErrInvalidCall, "The file holds no solution");
  } catch (const std::exception& e) {
    ReadFailure(f, false, e);
    return false;
  }
  return true;
}

bool ReadOrMatSolution(OrientationMatrixReading& f, int16_t& number, Mat3f& orMat) {
  try {
    if (!f.File) Raise(ErrBadFileName);
    OrientationMatrixSolution s;
    ReadOrientationMatrixSolution(*f.File, s);
    if (s.Number < 1 || s.Number > f.NSolutions)
      Raise(ErrInvalidCall, "Solution number " + std::to_string(s.Number) + " outside 1.." +
                                         std::to_string(f.NSolutions));
    number = s.Number;
    orMat = s.M;
  } catch (const std::exception& e) {
    ReadFailure(f, false, e);
    return false;
  }
  if (!IsRotationWithinFilePrecision(orMat)) {
    MsgBox("Solution " + std::to_string(number) + " of " + f.Path +
           " is not a rotation: the columns of its orientation matrix must be perpendicular unit vectors with "
           "determinant +1.");
    ErrorOccurred = true;
    f.File.reset();
    return false;
  }
  if (number == f.NSolutions) f.File.reset();
  return true;
}

bool IsRotationWithinFilePrecision(const Mat3f& m) {
  // The Kikuchi solve fits the photo axes one by one: it writes unit columns that are
  // perpendicular within its own checks (lengths within 0.01, angles within 1 degree).
  double col[3][3];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) col[j][i] = m(i + 1, j + 1);
  auto dot = [&](int a, int b) { return col[a][0] * col[b][0] + col[a][1] * col[b][1] + col[a][2] * col[b][2]; };
  for (int j = 0; j < 3; ++j)
    if (!(std::fabs(std::sqrt(dot(j, j)) - 1) <= 0.01)) return false;
  for (auto [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
    if (!(std::fabs(dot(a, b)) / std::sqrt(dot(a, a) * dot(b, b)) <= std::sin(kPi / 180))) return false;
  const double det = col[0][0] * (col[1][1] * col[2][2] - col[1][2] * col[2][1]) -
                     col[1][0] * (col[0][1] * col[2][2] - col[0][2] * col[2][1]) +
                     col[2][0] * (col[0][1] * col[1][2] - col[0][2] * col[1][1]);
  return det > 0;
}

// ---------------------------------------------------------------- rotations

void ChkMisorMat(const Mat3f& M, int p, double& c, double& s) {
  MisorientationRecord& rec = Misorientations.at(static_cast<size_t>(p - 1));
  try {
    c = (double(M(1, 1)) + M(2, 2) + M(3, 3) - 1) / 2;
    const double d[3] = {double(M(3, 2)) - M(2, 3), double(M(1, 3)) - M(3, 1), double(M(2, 1)) - M(1, 2)};
    float angle;
    if (c >= 0.99999) angle = 0;
    else if (c <= -0.99999) angle = static_cast<float>(kPi);
    else angle = static_cast<float>(std::atan(-c / std::sqrt(1 - c * c)) + 2 * std::atan(1.0));
    if (std::fabs(angle) < 0.001f) angle = 0;
    c = std::cos(double(angle));
    s = std::sin(double(angle));
    FixedVec<float, 3> axis;
    if (angle != 0) {
      if (std::fabs(s) >= 0.05) {
        for (int k = 0; k < 3; ++k) axis(k + 1) = static_cast<float>(d[k] / (2 * s));
      } else {
        double a[3];
        for (int k = 0; k < 3; ++k) {
          const double q = (double(M(k + 1, k + 1)) - c) / (1 - c);
          a[k] = q > 0 ? std::sqrt(q) : 0;
        }
        if (c > 0) {
          for (int k = 0; k < 3; ++k)
            if (std::fabs(d[k]) > 1e-6 && d[k] < 0) a[k] = -a[k];
        } else {
          // Near a half turn the antisymmetric part vanishes: the symmetric part
          // 2·n·n^T gives the signs relative to the largest component.
          int m = 0;
          for (int k = 1; k < 3; ++k)
            if (a[k] > a[m]) m = k;
          for (int k = 0; k < 3; ++k)
            if (k != m && double(M(m + 1, k + 1)) + M(k + 1, m + 1) < 0) a[k] = -a[k];
          if (std::fabs(d[m]) > 1e-6 && d[m] < 0)
            for (double& v : a) v = -v;
        }
        for (int k = 0; k < 3; ++k) axis(k + 1) = static_cast<float>(a[k]);
      }
    }
    rec.RotationAngle = angle;
    rec.AxisDescartes = axis;
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("ChkMisorMat", e, false);
  }
}

float GoniDiff(float gonio1, float holder1, float gonio2, float holder2) {
  // The same angle as the calculator's tilt tool and the SET report.
  return static_cast<float>(TiltDifferenceDegrees(gonio1, holder1, gonio2, holder2));
}

void Vote(double d1, double d2, double d4, int16_t& vote) {
  const float a1 = std::fabs(static_cast<float>(d1)), a2 = std::fabs(static_cast<float>(d2));
  const float a4 = std::fabs(static_cast<float>(d4));
  if (a4 > 0.1f) {
    if (a1 <= 0.1f || a2 <= 0.1f) return;
    vote += std::fabs(1 - d1 / d4) <= std::fabs(1 - d2 / d4) + 0.1 ? 1 : -1;
  } else {
    vote += a1 <= 0.1f ? 1 : -1;
  }
}

bool ConsistentMisorMat(const Mat3f& M, int p, double c, double s) {
  MisorientationRecord& rec = Misorientations.at(static_cast<size_t>(p - 1));
  const double r1 = rec.AxisDescartes(1), r2 = rec.AxisDescartes(2), r3 = rec.AxisDescartes(3);
  const double pairs[3][3] = {{M(1, 2), M(2, 1), r1 * r2 * (1 - c) - r3 * s},
                              {M(1, 3), M(3, 1), r1 * r3 * (1 - c) + r2 * s},
                              {M(2, 3), M(3, 2), r2 * r3 * (1 - c) - r1 * s}};
  int16_t vote = 0;
  double s1 = 0, s2 = 0;
  for (const auto& q : pairs) {
    Vote(q[0], q[1], q[2], vote);
    s1 += (q[0] - q[2]) * (q[0] - q[2]);
    s2 += (q[1] - q[2]) * (q[1] - q[2]);
  }
  if (s2 < s1) {
    rec.RotationAngle = -rec.RotationAngle;
    for (int k = 1; k <= 3; ++k) rec.AxisDescartes(k) = -rec.AxisDescartes(k);
  }
  return vote >= 2 || vote <= -2;
}

// ---------------------------------------------------------------- the commands

void mnuStructureGBSetup_Click() {
  const std::string head = "Designed to determine misorienation angle and axis of rotation between two touching grains:";
  const std::string n = kCrLf;
  MsgBox(head + n + n + "Measurement:" + n +
         "1/ Record a Kikuchi pattern from Grain-1 at small camera lenght! Record Goniometer settings!" + n +
         "2/ Record a Kikuchi pattern from Grain-2 at small camera lenght! Use the same Goniometer settings!" + n +
         "3/ Record the image of the grain boundary under two-beam condition!" + n +
         "   Also record the 2-beam CBED for thickness determination (and the Goniometer settings and specify which "
         "grain)!" +
         n +
         "4/ Record another image of the grain boundary under a different two-beam (of the same grain) condition "
         "(giving different projection)!" +
         n + "   Also record the 2-beam CBED for thickness determination (and the Goniometer settings)!");
  const std::string solve =
      "   (menu Structure/Determine Orientation from Kikuchi lines of the pattern window => copy to Crystallographic "
      "Calculator and Solve!)" + n +
      "   (It will also save the Orientation Matrix.)" + n;
  MsgBox(head + n + n + "Analysis:" + n + "1/ Solve the pattern from Grain-1!" + n + solve +
         "2/ Solve the pattern from Grain-2!" + n + solve +
         "3/ Calculate Misorientation (=angle and axis of rotation between the two grains)!" + n +
         "4/ Determine the orientation of Boundary-Plane!" + n);
}

void mnuStructureGBSolve_Click() {
  OrientationMatrixReading f1, f2;
  // Each file's dialog moves the project's folder to the file's, and the reading fills the
  // structure: a solve that ends before its report (a dialog or the choice cancelled, a file
  // refused, "No" to files of different samples) leaves them, and the misorientations of the
  // solve before, as they were.
  FileNameParts& env = CurrentPictureInfo.EnvironmentFile;
  struct PutBackUnlessReported {
    std::function<void()> putBack;
    bool reported = false;
    ~PutBackUnlessReported() {
      if (!reported) putBack();
    }
  } kept{PutBackLater(env.Drive, env.Path, GrainBoundaryStructure, Misorientations)};
  try {
    Mat3 transfMat;
    if (!ReadOrMatHeader(1, true, f1, transfMat, GrainBoundaryStructure)) return;
    if (!ReadOrMatHeader(2, true, f2, transfMat, GrainBoundaryStructure)) return;
    const float g = GoniDiff(f1.GoniometerTilt, f1.HolderTilt, f2.GoniometerTilt, f2.HolderTilt);
    auto lower = [](std::string s) {
      for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return s;
    };
    if (lower(f1.SampleName) != lower(f2.SampleName)) {
      const MsgResult a = MsgBox("The loaded Orientation matrices belong to different samples" + std::string(kCrLf) +
                                     f1.SampleName + kCrLf + f2.SampleName + kCrLf + "Continue ? ",
                                 MsgButtons::YesNo);
      if (a != MsgResult::Yes) return;
    }
    double invT[3][3], t0[3][3], rhs[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) t0[i][j] = transfMat(i + 1, j + 1);
    if (!Invert(t0, invT, rhs)) return;
    const int n1 = f1.NSolutions, n2 = f2.NSolutions;
    int16_t o = 0;
    for (;;) {
      const std::optional<std::string> answer =
          Plat().InputBox("Which orientation of the first grain to use for output [1-" + std::to_string(n1) + "] ? ",
                          "Select Zero for None", "1");
      if (!answer) return;  // Cancel ends the solve quietly
      std::optional<double> v = ParseNumber(*answer);
      if (!v || !(std::fabs(*v) < 32767.5)) {
        const std::string size = ParseNumberRangeFault(*answer);
        MsgBox("Illegal selection " + *answer + ": " +
               (v ? "it lies beyond every orientation (32767 either side of 0)"
                  : size.empty() ? std::string("it is not a number") : size));
        continue;
      }
      o = CInt(*v);
      if (o >= 0 && o <= n1) break;
      MsgBox("Illegal selection " + std::to_string(o));
    }
    if (long(n1) * n2 > 32767) Raise(ErrOverflow);
    Misorientations.assign(static_cast<size_t>(n1 * n2), MisorientationRecord{});
    std::vector<bool> computed(Misorientations.size(), false);
    float m = 360;
    // Every solution of both files is read (and refused if it is no rotation) before any
    // pair is computed or reported.
    std::vector<std::pair<int16_t, Mat3f>> first, second;
    for (auto [f, n, list] : {std::tuple{&f1, n1, &first}, std::tuple{&f2, n2, &second}})
      for (int k = 1; k <= n; ++k) {
        int16_t number = 0;
        Mat3f orMat;
        if (!ReadOrMatSolution(*f, number, orMat)) return;
        list->emplace_back(number, orMat);
      }
    // Every question answered and every solution read: the report begins, in a document of
    // its own where none is open.
    kept.reported = true;
    if (NDocuments < 1) {
      LoadNewDoc();
      DocumentWindows().ShowDocument(NDocuments);
    }
    for (int i = 1; i <= n1; ++i) {
      const int16_t s1 = first[i - 1].first;
      const Mat3f& orMat1 = first[i - 1].second;
      for (int j = 1; j <= n2; ++j) {
        const int16_t s2 = second[j - 1].first;
        const Mat3f& orMat2 = second[j - 1].second;
        const int p = (i - 1) * n2 + j;
        double in[3][3], inv[3][3], r2[3] = {1, 1.5, 2};
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) in[r][c] = orMat2(r + 1, c + 1);
        if (!Invert(in, inv, r2)) continue;  // a singular OrMat2 skips its pair (one message shown)
        Mat3f invOrMat2, misOrMat;
        for (int r = 1; r <= 3; ++r)
          for (int c = 1; c <= 3; ++c) invOrMat2(r, c) = static_cast<float>(inv[r - 1][c - 1]);
        for (int r = 1; r <= 3; ++r)
          for (int c = 1; c <= 3; ++c) {
            float sum = 0;
            for (int k = 1; k <= 3; ++k) sum += orMat1(r, k) * invOrMat2(k, c);
            misOrMat(r, c) = sum;
          }
        double cc = 0, ss = 0;
        ErrorOccurred = false;
        ChkMisorMat(misOrMat, p, cc, ss);
        if (s1 == o) ReportMatrices(orMat1, orMat2, invOrMat2, misOrMat, p);
        MisorientationRecord& rec = Misorientations[p - 1];
        rec.Det1 = Determinant3x3(orMat1);
        rec.Det2 = Determinant3x3(orMat2);
        for (int r = 1; r <= 3; ++r) {
          float lab = 0, nat = 0;
          for (int k = 1; k <= 3; ++k) {
            lab += invOrMat2(r, k) * rec.AxisDescartes(k);
            nat += static_cast<float>(invT[r - 1][k - 1]) * rec.AxisDescartes(k);
          }
          rec.AxisLab(r) = lab;
          rec.AxisNative(r) = nat;
        }
        if (std::fabs(rec.RotationAngle) < m) m = std::fabs(rec.RotationAngle);
        if (rec.RotationAngle != 0) {
          rec.Solution1 = s1;
          rec.Solution2 = s2;
        }
        computed[p - 1] = true;
      }
    }
    const std::string& a = f1.FileName;
    const std::string& b = f2.FileName;
    if (m <= 0.0002f) {
      MsgBox(a + kCrLf + b + kCrLf + "The two orientations are the same!");
      ReportText(std::string(kCrLf) + "The two orientations are the same!");
      for (int k = 2; k <= n2; ++k) {
        if (!computed[k - 1]) continue;
        ReportText(std::string(kCrLf) + "Misorientation " + a + " / " + b + " : " + "1" + "  /  " + std::to_string(k) +
                   kCrLf + "Rotation angle = " + AxisLines(Misorientations[k - 1], true) + kCrLf);
      }
      return;
    }
    for (size_t t = 0; t < Misorientations.size(); ++t) {
      const MisorientationRecord& r = Misorientations[t];
      if (!computed[t] || std::fabs(std::fabs(r.RotationAngle) - m) > 0.0002f) continue;
      ReportText(std::string(kCrLf) + kCrLf + "          Disorientation: " + a + " / " + b + " : " +
                 std::to_string(r.Solution1) + "  /  " + std::to_string(r.Solution2) + "   det1=" + F(r.Det1, "#0.00") +
                 "   det2=" + F(r.Det2, "#0.00") + kCrLf + "          Rotation angle = " + AxisLines(r, false));
    }
    ReportText(std::string(kCrLf) + "      ------" + kCrLf);
    int matches = 0;
    for (size_t t = 0; t < Misorientations.size(); ++t) {
      const MisorientationRecord& r = Misorientations[t];
      if (!computed[t] || std::fabs(std::fabs(r.RotationAngle) * 180 / kPi - g) > 2) continue;
      ++matches;
      ReportText(std::string(kCrLf) + kCrLf + "          Misorientation is closer than 2 [deg] to measured: " + a +
                 " / " + b + " : " + std::to_string(r.Solution1) + "  /  " + std::to_string(r.Solution2) + kCrLf +
                 "          Rotation angle = " + AxisLines(r, false) + kCrLf +
                 "         Measured difference (Goniometer) = " + F(g, "##0.00"));
    }
    if (matches == 0)
      ReportText(std::string(kCrLf) + "         Measured difference (Goniometer) = " + F(g, "##0.00") + " [degrees]" +
                 kCrLf + std::string(55, '-') + kCrLf + kCrLf);
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    MsgBox(ErrorMessageText("mnuStructureGBSolve_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

}  // namespace qv
