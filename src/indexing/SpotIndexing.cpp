#include "indexing/SpotIndexing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>

#include "common/CommonState.h"
#include "common/Hexagonal.h"
#include "common/IndexVectors.h"
#include "common/Messages.h"
#include "common/MetricTensor.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/StructureFile.h"
#include "phases/ReflectionConditions.h"
#include "platform/Platform.h"
#include "state/PictureState.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr const char* kCrLf = "\r\n";
constexpr size_t kMaxList = 32767;  // counts are 16-bit

std::string I(int v) { return std::to_string(v); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

double Reject(std::string& warning, const std::string& text) {
  warning = text;
  ErrorOccurred = true;
  return 0;
}

// Why a number read is none a single holds, in the shared words; "" for one it holds. The
// digits are read one by one into a double, which can itself become infinite (309 digits)
// or 0: where the text is one decimal number, the shared judgement of the text decides first
// (a comma read as the point).
std::string ReadRangeFault(const std::string* text, double read, bool digitsOtherThanZero) {
  if (text) {
    std::string pointed = *text;
    ComaToPoint(pointed);
    if (std::string fault = SingleRangeFault(pointed); !fault.empty()) return fault;
  }
  return SingleValueRangeFault(read, digitsOtherThanZero);
}

double RejectRange(std::string& warning, const std::string& text, const std::string& fault) {
  return Reject(warning, "Incorrect number in: '" + text + "': " + fault + ". Please correct");
}

bool Quiet() { return QuietSolutionFlag; }
void Tell(const std::string& text) {
  if (!Quiet()) MsgBox(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Parsers

double CalcDecNumberFromString(const std::string& text, std::string& warning) {
  warning.clear();
  ErrorOccurred = false;
  double value = 0;
  bool separator = false;
  double scale = 1;
  for (char c : text) {
    if (c == ',' || c == '.') {
      if (separator)
        return Reject(warning, "Incorrect character in a number (several decimal separators). Please correct");
      separator = true;
    } else if (IsDigit(c)) {
      if (!separator) {
        value = value * 10 + (c - '0');
      } else {
        scale /= 10;
        value += (c - '0') * scale;
      }
    } else {
      return Reject(warning, "Incorrect character. A positive number is anticipated");
    }
  }
  if (const std::string fault = ReadRangeFault(&text, value, value != 0); !fault.empty())
    return RejectRange(warning, text, fault);
  return value;
}

int16_t CalcIntNumberFromString(const std::string& text, std::string& warning) {
  warning.clear();
  ErrorOccurred = false;
  int32_t magnitude = 0;
  int sign = 1;
  for (char c : text) {
    if (IsDigit(c)) {
      magnitude = magnitude * 10 + (c - '0');
      if (magnitude > 32767)
        return static_cast<int16_t>(Reject(warning, "Number too large. An integer from -32767 to 32767 is anticipated"));
    } else if (c == '-') {
      if (sign < 0) return static_cast<int16_t>(Reject(warning, "Incorrect character. A minus sign can only appear once."));
      sign = -1;
    } else {
      return static_cast<int16_t>(Reject(warning, "Incorrect character. An integer is anticipated"));
    }
  }
  return static_cast<int16_t>(sign * magnitude);
}

double CalcDecRatioNumberFromString(const std::string& text, std::string& warning) {
  warning.clear();
  ErrorOccurred = false;
  double numerator = 0, denominator = 0, scale = 1;
  bool separator = false, slash = false, denominatorDigits = false;
  for (char c : text) {
    if (c == ',' || c == '.') {
      if (separator || slash) return Reject(warning, "Incorrect characterin a number. Please correct");
      separator = true;
    } else if (c == '/') {
      if (separator || slash) return Reject(warning, "Incorrect character in a number. Please correct");
      slash = true;
    } else if (IsDigit(c)) {
      if (slash) {
        denominator = denominator * 10 + (c - '0');
        denominatorDigits = true;
      } else if (!separator) {
        numerator = numerator * 10 + (c - '0');
      } else {
        scale /= 10;
        numerator += (c - '0') * scale;
      }
    } else {
      return Reject(warning, std::string("Incorrect character. Either a positive number") + kCrLf +
                                 "or a ratio of two integers is anticipated");
    }
  }
  if (slash) {
    // A ratio needs a whole, positive denominator: "3/" and "3/0" are no number.
    if (!denominatorDigits || !(denominator > 0)) return Reject(warning, "Incorrect character in a number. Please correct");
    // Two whole numbers: a denominator of 309 digits makes the ratio 0, one of the numerator
    // infinite.
    const double ratio = numerator / denominator;
    if (const std::string fault = ReadRangeFault(nullptr, ratio, numerator != 0); !fault.empty())
      return RejectRange(warning, text, fault);
    return ratio;
  }
  if (const std::string fault = ReadRangeFault(&text, numerator, numerator != 0); !fault.empty())
    return RejectRange(warning, text, fault);
  return numerator;
}

double CalcDecSignedNumberFromString(const std::string& text, std::string& warning) {
  warning.clear();
  ErrorOccurred = false;
  double value = 0, scale = 1, factor = 1;
  int sign = 1;
  bool separator = false;
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == ',' || c == '.') {
      if (separator)
        return Reject(warning, "Incorrect character in : '" + text + "' (several decimal separators). Please correct");
      separator = true;
    } else if (IsDigit(c)) {
      if (!separator) {
        value = value * 10 + (c - '0');
      } else {
        scale /= 10;
        value += (c - '0') * scale;
      }
    } else if (c == '-' && k == 0) {
      sign = -1;
    } else if (c == 'E' || c == 'e') {
      size_t p = k + 1;
      int expSign = 1;
      if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
        if (text[p] == '-') expSign = -1;
        ++p;
      }
      const double exponent = LeadingNumber(text.substr(p));
      factor = std::pow(10.0, expSign * exponent);
      break;
    } else if (c == '-') {
      return Reject(warning, "Incorrect character in: '" + text +
                                 "'. A single decimal number (either sign) is anticipated for the axis limit "
                                 "(E-notations is allowed)");
    } else {
      return Reject(warning, "Incorrect character in: '" + text +
                                 "'. A single decimal number (either sign) is anticipated for the axis limit");
    }
  }
  // A number whose nearest single is infinite, or 0 where digits other than 0 were typed,
  // is the user's to mend: refused in the shared reader's words, the value in force kept by
  // the caller. The shared scan does not read what follows an exponent ("1E2E400"), which
  // is read here: what it makes of it is held to the same rule.
  std::string fault = NumberRangeFault(text);
  const double read = value == 0 ? 0.0 : sign * value * factor;
  if (fault.empty()) {
    const float single = static_cast<float>(read);
    if (!std::isfinite(single))
      fault = "it lies beyond what a number can hold (3.402823E+38 either side of 0)";
    else if (read != 0 && single == 0)
      fault = "it lies nearer to 0 than a number can hold (1.401298E-45 either side of 0), and is not 0";
  }
  if (!fault.empty()) return Reject(warning, "Incorrect number in: '" + text + "': " + fault + ". Please correct");
  return read;
}

bool IsCompleteInteger(const std::string& text) {
  if (text.empty() || text == "-") return false;
  const bool saved = ErrorOccurred;
  std::string warning;
  bool ok = true;
  for (char c : text)
    if (!IsDigit(c) && c != '-') ok = false;
  if (ok) {
    CalcIntNumberFromString(text, warning);
    ok = !ErrorOccurred && warning.empty();
  }
  ErrorOccurred = saved;
  return ok;
}

bool IsCompleteLatticeValue(const std::string& text) {
  if (text.empty()) return false;
  const bool saved = ErrorOccurred;
  std::string warning;
  const double v = CalcDecRatioNumberFromString(text, warning);
  const bool ok = !ErrorOccurred && v > 0;
  ErrorOccurred = saved;
  return ok;
}

// ---------------------------------------------------------------------------------------
// Index arithmetic

void ReduceTriplet(int16_t& h, int16_t& k, int16_t& l) {
  if (h == 0 && k == 0 && l == 0) {
    MsgBox("Invalid indices : 0 0 0");
    return;
  }
  static constexpr int16_t kPrimes[] = {2, 3, 5, 7, 11};
  bool again = true;
  while (again) {
    again = false;
    for (int16_t p : kPrimes) {
      if (h % p == 0 && k % p == 0 && l % p == 0) {
        h = static_cast<int16_t>(h / p);
        k = static_cast<int16_t>(k / p);
        l = static_cast<int16_t>(l / p);
        again = true;
        break;
      }
    }
  }
}

bool IsFourIndexModel(const IndexingStructure& s) {
  return s.BravaisIndex == 5 || (s.BravaisIndex == 4 && !s.RhombohedralCellFlag);
}

std::string ZoneText(const IndexingStructure& s, int16_t u, int16_t v, int16_t w) {
  std::string t = "[" + I(u) + " " + I(v) + " " + I(w) + "]";
  if (IsFourIndexModel(s)) {
    int16_t U = 0, V = 0, T = 0, W = 0;
    FourFromThree(u, v, w, U, V, T, W);
    t += " = [" + I(U) + " " + I(V) + " " + I(T) + " " + I(W) + "]";
  }
  return t;
}

bool CommonZoneOf(int16_t h1, int16_t k1, int16_t l1, int16_t h2, int16_t k2, int16_t l2,
                  std::array<int16_t, 3>& zone) {
  const int u = k1 * l2 - l1 * k2, v = l1 * h2 - h1 * l2, w = h1 * k2 - k1 * h2;
  if (u == 0 && v == 0 && w == 0) return false;
  const int g = std::gcd(std::gcd(std::abs(u), std::abs(v)), std::abs(w));
  zone = {static_cast<int16_t>(u / g), static_cast<int16_t>(v / g), static_cast<int16_t>(w / g)};
  return true;
}

bool AllowedByCentring(char centring, bool rhombohedralAxes, int16_t h, int16_t k, int16_t l) {
  switch (centring) {
    case 'C': return Allowedhkl_C(h, k, l) != 0;
    case 'F': return Allowedhkl_F(h, k, l) != 0;
    case 'I': return Allowedhkl_I(h, k, l) != 0;
    case 'R': return rhombohedralAxes || Allowedhkl_RHex(h, k, l) != 0;
    default: return true;
  }
}

// ---------------------------------------------------------------------------------------
// The engine

namespace {

float ToSingle(double x) { return static_cast<float>(x); }

std::string PlaneText(int16_t h, int16_t k, int16_t l) { return "(" + I(h) + " " + I(k) + " " + I(l) + ")"; }

// Planes whose spacing lies in the window of the measured spacing dm (t percent),
// allowed by the centring and divisible by the order, in the listing order.
struct SpacingMatch {
  std::array<int16_t, 3> hkl;
  double d;
};

std::vector<SpacingMatch> SpacingMatches(float dm, float t, int16_t n, int16_t order, char centring) {
  std::vector<SpacingMatch> out;
  const IndexingStructure& s = CurrentIndexingStructure;
  const float lo = ToSingle(static_cast<double>(dm) - static_cast<double>(dm) * t / 100);
  const float hi = ToSingle(static_cast<double>(dm) + static_cast<double>(dm) * t / 100);
  const bool rhombo = s.RhombohedralCellFlag;
  const Mat3& G = s.InvMetricG;
  const double g11 = G(1, 1), g22 = G(2, 2), g33 = G(3, 3);
  const double g12 = G(1, 2) + G(2, 1), g13 = G(1, 3) + G(3, 1), g23 = G(2, 3) + G(3, 2);
  for (int h = -n; h <= n; ++h) {
    if (h % order != 0) continue;
    for (int k = -n; k <= n; ++k) {
      if (k % order != 0) continue;
      for (int l = -n; l <= n; ++l) {
        if (l % order != 0 || (h == 0 && k == 0 && l == 0)) continue;
        const auto H = static_cast<int16_t>(h), K = static_cast<int16_t>(k), L = static_cast<int16_t>(l);
        if (!AllowedByCentring(centring, rhombo, H, K, L)) continue;
        // A quick bound first; the spacing itself from the metric service.
        const double q = g11 * h * h + g22 * k * k + g33 * l * l + g12 * h * k + g13 * h * l + g23 * k * l;
        if (!(q > 0)) continue;
        const double dq = 1 / std::sqrt(q);
        if (dq < lo * 0.999 || dq > hi * 1.001) continue;
        const double d = dFromSingleInvMetricG(s, H, K, L);
        const float ds = ToSingle(d);
        if (ds >= lo && ds <= hi) out.push_back({{H, K, L}, d});
      }
    }
  }
  return out;
}

}  // namespace

void CrystCalcEngine::ClearSpot23() {
  PossibleHkl3.clear();
  Possibled3.clear();
  PossibleAngle3.clear();
  PossibleHkl4.clear();
  Possibled4.clear();
  PossibleAngle4.clear();
  CommonZone.clear();
  CommonAngle34.clear();
  CommonIndex3.clear();
  CommonIndex4.clear();
  CommonLines.clear();
}

bool CrystCalcEngine::CellCheck() {
  if (!CellComplete) {
    MsgBox("First fill in cell parameters!");
    return false;
  }
  return true;
}

std::string CrystCalcEngine::RangeProblem(int spot) const {
  auto bad = [](double v, double hi) { return !(v > 0 && v <= hi); };
  std::string m;
  if (spot == 0) {
    if (bad(Measuredd1, 40)) m = "d-value must be positive and not larger than 40";
    else if (bad(dTolerance, 10)) m = "d-value_error must be positive and not larger than 10";
  } else {
    const size_t i = static_cast<size_t>(spot - 1);
    if (bad(Measuredd3[i], 40)) m = "d-value must be positive and not larger than 40";
    else if (bad(dTolerance, 10)) m = "d-value_error must be positive and not larger than 10";
    else if (bad(MeasuredAngle3[i], 180))
      m = spot == 1 ? "Angle must be positive and not larger than 180" : "Angle must be between 0 and 180";
    else if (bad(AngleTolerance, 5)) m = "Angle-error must be positive and not larger than 5";
  }
  return m.empty() ? m : m + kCrLf + "Please correct!";
}

std::string TooManyText(const std::string& what) {
  return "More than 32767 " + what + " lie within the tolerances: the list cannot hold them." + kCrLf +
         "Lower the largest plane index or the tolerances and try again.";
}

std::vector<std::string> CrystCalcEngine::ListSpot1() {
  ListOverflow = false;
  PossibleHkl5.clear();
  Possibled5.clear();
  SelectedD1Candidate = -1;
  if (!CellCheck()) return {};
  CalcMetricMatrixSingle(CurrentIndexingStructure);
  AutoSolveFlag = false;
  if (const std::string m = RangeProblem(0); !m.empty()) {
    Tell(m);
    return {};
  }
  if (Order1 < 1) Order1 = 1;
  const auto matches = SpacingMatches(Measuredd1, dTolerance, MaxPlaneIndex, Order1, WindowCentering);
  if (matches.size() > kMaxList) {
    ListOverflow = true;
    MsgBox(TooManyText("planes of spot 1"));
    return {};
  }
  std::vector<std::string> lines;
  for (const SpacingMatch& p : matches) {
    const auto [h, k, l] = p.hkl;
    PossibleHkl5.push_back({h, k, static_cast<int16_t>(-(h + k)), l});
    Possibled5.push_back(p.d);
    lines.push_back(PlaneText(h, k, l) + "   d =  " + FormatNumber(p.d, "##0.0000"));
  }
  if (lines.empty() && !AutoSolveFlag && !QuietSolutionFlag)
    MsgBox(std::string("No d-values were found within tolerance.") + kCrLf + "Check camera length, or" + kCrLf +
           "Increase tolerance, or" + kCrLf +
           "Change the structure (whic is selected to describe the measured pattern) !");
  return lines;
}

std::vector<std::string> CrystCalcEngine::Spot1Lines() const {
  std::vector<std::string> lines;
  for (size_t n = 0; n < PossibleHkl5.size(); ++n) {
    const auto& p = PossibleHkl5[n];
    lines.push_back(PlaneText(p[0], p[1], p[3]) + "   d =  " + FormatNumber(Possibled5[n], "##0.0000"));
  }
  return lines;
}

std::string ReducedZoneLine(const std::array<int16_t, 3>& z) {
  return "[" + I(z[0]) + " " + I(z[1]) + " " + I(z[2]) + "]";
}

bool CrystCalcEngine::ChooseD1Candidate(int16_t line) {
  if (line < 0 || line >= NPossible5()) return false;
  SelectedD1Candidate = line;
  const auto& p = PossibleHkl5[static_cast<size_t>(line)];
  Hkl1 = p;
  Hkl1Complete = true;
  ClearSpot23();
  return true;
}

void CrystCalcEngine::ListPlanes(int spot, std::vector<std::string>* lines) {
  const size_t i = static_cast<size_t>(spot - 1);
  auto& hkls = spot == 1 ? PossibleHkl3 : PossibleHkl4;
  auto& ds = spot == 1 ? Possibled3 : Possibled4;
  auto& angles = spot == 1 ? PossibleAngle3 : PossibleAngle4;
  hkls.clear();
  ds.clear();
  angles.clear();
  CommonLines.clear();
  ListOverflow = false;
  if (!CellCheck()) return;
  CalcMetricMatrixSingle(CurrentIndexingStructure);
  if (!Hkl1Complete) {
    Tell("First the set of h1 k1 l1 indices must be specified completely and correctly");
    return;
  }
  if (const std::string m = RangeProblem(spot); !m.empty()) {
    Tell(m);
    return;
  }
  if (spot == 1 && Order3 < 1) Order3 = 1;
  const int16_t order = spot == 1 ? Order3 : 1;
  const auto matches = SpacingMatches(Measuredd3[i], dTolerance, MaxPlaneIndex, order, WindowCentering);
  const IndexingStructure& s = CurrentIndexingStructure;
  const float lo = ToSingle(static_cast<double>(MeasuredAngle3[i]) - AngleTolerance);
  const float hi = ToSingle(static_cast<double>(MeasuredAngle3[i]) + AngleTolerance);
  const int16_t h1 = Hkl1[0], k1 = Hkl1[1], l1 = Hkl1[3];
  for (const SpacingMatch& p : matches) {
    const auto [h, k, l] = p.hkl;
    std::array<int16_t, 3> zone{};
    if (!CommonZoneOf(h1, k1, l1, h, k, l, zone)) continue;  // parallel to h1: no zone, no spot
    const double theta = AngleFromSingleInvMetricG(s, h1, k1, l1, h, k, l) * 180 / kPi;
    const float th = ToSingle(theta);
    if (!(th >= lo && th <= hi)) continue;
    if (hkls.size() >= kMaxList) {
      hkls.clear();
      ds.clear();
      angles.clear();
      if (lines) lines->clear();
      ListOverflow = true;
      MsgBox(TooManyText(spot == 1 ? "planes of spot 2" : "planes of spot 3"));
      return;
    }
    hkls.push_back(p.hkl);
    ds.push_back(p.d);
    angles.push_back(theta);
    if (lines)
      lines->push_back(PlaneText(h, k, l) + "   d =  " + FormatNumber(p.d, "##0.0000") + "    angle = " +
                       FormatNumber(theta, "##0.0") + "  Common Zone : " + ZoneText(s, zone[0], zone[1], zone[2]));
  }
  if (lines && lines->empty() && !AutoSolveFlag && !QuietSolutionFlag)
    MsgBox(std::string("No d-values were found within tolerance.") + kCrLf + "Check camera length, or" + kCrLf +
           "Check accuracy of the selected center in the pattern, or" + kCrLf + "Increase tolerance(s), or" + kCrLf +
           "Change the structure (whic is selected to describe the measured pattern) !");
}

std::vector<std::string> CrystCalcEngine::ListSpot2() {
  std::vector<std::string> lines;
  ListPlanes(1, &lines);
  return lines;
}

std::vector<std::string> CrystCalcEngine::ListSpot3() {
  std::vector<std::string> lines;
  ListPlanes(2, &lines);
  return lines;
}

void CrystCalcEngine::FindCommonSolutions() {
  CommonLines.clear();
  ListOverflow = false;
  if (PossibleHkl3.empty() || PossibleHkl4.empty()) {
    if (!AutoSolveFlag && !QuietSolutionFlag) MsgBox("You do NOT have two complete lists to start from");
    return;
  }
  CommonZone.clear();
  CommonAngle34.clear();
  CommonIndex3.clear();
  CommonIndex4.clear();
  const IndexingStructure& s = CurrentIndexingStructure;
  const int16_t h1 = Hkl1[0], k1 = Hkl1[1], l1 = Hkl1[3];
  const float lo = ToSingle(static_cast<double>(MeasuredAngle34) - AngleTolerance);
  const float hi = ToSingle(static_cast<double>(MeasuredAngle34) + AngleTolerance);
  // The zone of h1 with each candidate, once.
  std::vector<std::array<int16_t, 3>> z3(PossibleHkl3.size()), z4(PossibleHkl4.size());
  for (size_t i = 0; i < z3.size(); ++i)
    CommonZoneOf(h1, k1, l1, PossibleHkl3[i][0], PossibleHkl3[i][1], PossibleHkl3[i][2], z3[i]);
  for (size_t j = 0; j < z4.size(); ++j)
    CommonZoneOf(h1, k1, l1, PossibleHkl4[j][0], PossibleHkl4[j][1], PossibleHkl4[j][2], z4[j]);
  for (size_t i = 0; i < PossibleHkl3.size(); ++i) {
    const auto& a = PossibleHkl3[i];
    for (size_t j = 0; j < PossibleHkl4.size(); ++j) {
      if (z3[i] != z4[j]) continue;  // both must turn from h1 in the same sense
      const auto& b = PossibleHkl4[j];
      const float theta34 = ToSingle(ToSingle(AngleFromSingleInvMetricG(s, a[0], a[1], a[2], b[0], b[1], b[2])) * 180 / kPi);
      if (!(lo < theta34 && theta34 < hi)) continue;
      std::array<int16_t, 3> zone{};
      if (!CommonZoneOf(b[0], b[1], b[2], a[0], a[1], a[2], zone)) continue;  // parallel pair
      if (CommonZone.size() >= kMaxList) {
        CommonZone.clear();
        CommonAngle34.clear();
        CommonIndex3.clear();
        CommonIndex4.clear();
        CommonLines.clear();
        ListOverflow = true;
        MsgBox(TooManyText("common solutions"));
        return;
      }
      LastCommonZone = zone;
      CommonZone.push_back(zone);
      CommonAngle34.push_back(theta34);
      CommonIndex3.push_back(static_cast<int16_t>(i + 1));
      CommonIndex4.push_back(static_cast<int16_t>(j + 1));
      CommonLines.push_back(PlaneText(h1, k1, l1) + "   +   " + PlaneText(a[0], a[1], a[2]) + "   =    " +
                            PlaneText(b[0], b[1], b[2]) + "          Common Zone     " +
                            ZoneText(s, z3[i][0], z3[i][1], z3[i][2]));
    }
  }
  if (CommonLines.empty() && !AutoSolveFlag && !QuietSolutionFlag)
    MsgBox(std::string("No common solutions were found within tolerance.") + kCrLf +
           "Check accuracy of the selected center in the pattern, or" + kCrLf + "Increase tolerance(s), or" + kCrLf +
           "Change the structure (whic is selected to describe the measured pattern) !");
}

CrystCalcEngine::SolveEnd CrystCalcEngine::AutoSolve(std::vector<SingleCrystalSolution>& solutions,
                                                      const Report* report) {
  solutions.clear();
  ListSpot1();
  if (!CellComplete || !RangeProblem(0).empty()) return SolveEnd::Refused;
  // A spot-1 list beyond its limit was refused with its message.
  if (ListOverflow) return SolveEnd::TooMany;
  // The spot-2 and spot-3 values are checked once, before the run.
  for (int spot = 1; spot <= 2; ++spot) {
    if (const std::string m = RangeProblem(spot); !m.empty()) {
      Tell(m);
      return SolveEnd::Refused;
    }
  }
  AutoSolveFlag = true;
  if (Order3 < 1) Order3 = 1;
  const IndexingStructure& s = CurrentIndexingStructure;
  const std::array<std::vector<SpacingMatch>, 2> matches{
      SpacingMatches(Measuredd3[0], dTolerance, MaxPlaneIndex, Order3, WindowCentering),
      SpacingMatches(Measuredd3[1], dTolerance, MaxPlaneIndex, 1, WindowCentering)};
  auto giveUp = [&](SolveEnd end, const std::string& message) {
    solutions.clear();
    ClearSpot23();
    if (!message.empty()) MsgBox(message);
    return end;
  };
  const int16_t n = NPossible5();
  for (int16_t p = 0; p < n; ++p) {
    ChooseD1Candidate(p);
    const int16_t h1 = Hkl1[0], k1 = Hkl1[1], l1 = Hkl1[3];
    for (size_t spot = 0; spot < 2; ++spot) {
      auto& hkls = spot == 0 ? PossibleHkl3 : PossibleHkl4;
      auto& ds = spot == 0 ? Possibled3 : Possibled4;
      auto& angles = spot == 0 ? PossibleAngle3 : PossibleAngle4;
      const float lo = ToSingle(static_cast<double>(MeasuredAngle3[spot]) - AngleTolerance);
      const float hi = ToSingle(static_cast<double>(MeasuredAngle3[spot]) + AngleTolerance);
      for (const SpacingMatch& m : matches[spot]) {
        const auto [h, k, l] = m.hkl;
        if (h * k1 == k * h1 && k * l1 == l * k1 && h * l1 == l * h1) continue;  // parallel to h1
        const double theta = AngleFromSingleInvMetricG(s, h1, k1, l1, h, k, l) * 180 / kPi;
        const float th = ToSingle(theta);
        if (!(th >= lo && th <= hi)) continue;
        if (hkls.size() >= kMaxList)
          return giveUp(SolveEnd::TooMany, TooManyText(spot == 0 ? "planes of spot 2" : "planes of spot 3"));
        hkls.push_back(m.hkl);
        ds.push_back(m.d);
        angles.push_back(theta);
      }
    }
    FindCommonSolutions();
    const int16_t m = NCommon();
    if (ListOverflow) return giveUp(SolveEnd::TooMany, {});  // its message is shown
    if (solutions.size() + static_cast<size_t>(m) > kMaxList)
      return giveUp(SolveEnd::TooMany, TooManyText("solutions"));
    for (int16_t c = 0; c < m; ++c) {
      SingleCrystalSolution sol;
      sol.SolutionText = CommonLines[static_cast<size_t>(c)];
      sol.Zone = CommonZone[static_cast<size_t>(c)];
      sol.h1 = {Hkl1[0], Hkl1[1], Hkl1[3]};
      sol.d1 = ToSingle(Possibled5[static_cast<size_t>(p)]);
      const size_t i3 = static_cast<size_t>(CommonIndex3[static_cast<size_t>(c)] - 1);
      const size_t i4 = static_cast<size_t>(CommonIndex4[static_cast<size_t>(c)] - 1);
      sol.h3 = PossibleHkl3[i3];
      sol.d3 = ToSingle(Possibled3[i3]);
      sol.Angle3 = ToSingle(PossibleAngle3[i3]);
      sol.h4 = PossibleHkl4[i4];
      sol.d4 = ToSingle(Possibled4[i4]);
      sol.Angle4 = ToSingle(PossibleAngle4[i4]);
      sol.Angle34 = ToSingle(CommonAngle34[static_cast<size_t>(c)]);
      solutions.push_back(std::move(sol));
    }
    if (report && report->SolutionItem) report->SolutionItem(m);
    if (report && report->Step && report->Step(p + 1L, n)) return giveUp(SolveEnd::Stopped, {});
  }
  return SolveEnd::Finished;
}

// ---------------------------------------------------------------------------------------
// Report

std::string ReportHeadText(const SingleCrystalInfo& r, int16_t order1, int16_t order3, const CrystCalcEngine& e) {
  const auto& cp = CurrentPictureInfo;
  const IndexingStructure& s = CurrentIndexingStructure;
  std::string t = std::string(kCrLf) + std::string(52, '*') + kCrLf;
  t += "Indexing of " + r.InputFile.Name + kCrLf;
  t += "     Sample : " + cp.ExperimentalInfo.SampleName + kCrLf;
  t += "     Location : " + cp.ExperimentalInfo.Location + kCrLf;
  // The centre the measurement used: the reference point of spots read out with the cursor,
  // else the pattern's integration centre; to a tenth of a pixel.
  const double cx = r.PositionsFromCursorFlag ? r.ReferencePointX : cp.IntegrationCentreX;
  const double cy = r.PositionsFromCursorFlag ? r.ReferencePointY : cp.IntegrationCentreY;
  t += "     Center : (" + FormatNumber(cx, "0.0") + "  " + FormatNumber(cy, "0.0") + ")  [File-pixels]";
  if (r.ScannerResolution > 0) {
    t += std::string(kCrLf) + "     Measured d1= " + FormatNumber(r.Measuredd1, "##0.000") + " (" + I(order1) +
         ")   d2= " + FormatNumber(r.Measuredd3, "##0.000") + " (" + I(order3) + ")   angle1,2= " +
         FormatNumber(r.MeasuredAngle3, "##0.00") + " [degrees]" + kCrLf + "     With calibration data: " +
         NumText(r.ScannerResolution) + " [pixels/inch]   E0= " + NumText(r.ExperimentalInfo.E0) + " [keV]     L= " +
         FormatNumber(r.ExperimentalInfo.CameraLength, "###0.0") + " [mm]" + kCrLf;
  } else {
    t += std::string(kCrLf) + "     Manual input: d1= " + FormatNumber(r.Measuredd1, "##0.000") + "   d2= " +
         FormatNumber(r.Measuredd3, "##0.000") + "   angle1,2= " + FormatNumber(r.MeasuredAngle3, "##0.0") +
         " [degrees]" + kCrLf;
  }
  t += "     Indexed with model : " + s.Name + "  : " + s.BravaisName + "       Centering : " + s.Centering;
  if (s.BravaisIndex == 4) t += s.RhombohedralCellFlag ? " :  Rhombohedral Unit Cell" : " :  Hexagonal Unit Cell";
  t += std::string(kCrLf) + "            a= " + FormatNumber(s.Lattice(1), "##0.000") + "     b= " +
       FormatNumber(s.Lattice(2), "##0.000") + "     c= " + FormatNumber(s.Lattice(3), "##0.000") + kCrLf;
  t += "            alpha= " + FormatNumber(s.Lattice(4), "##0.0") + "  beta= " + FormatNumber(s.Lattice(5), "##0.0") +
       " gamma= " + FormatNumber(s.Lattice(6), "##0.0") + kCrLf;
  t += "      Tolerances: d-error= " + FormatNumber(e.dTolerance, "##0.0") + "%    angle-error= " +
       FormatNumber(e.AngleTolerance, "##0.0") + " [degrees]" + kCrLf;
  t += "      Maximum index for planes= " + I(e.MaxPlaneIndex) + kCrLf;
  return t;
}

std::string ReportSolutionItemText(const CrystCalcEngine& e, int16_t m) {
  if (m <= 0 || e.SelectedD1Candidate < 0 || e.SelectedD1Candidate >= e.NPossible5()) return {};
  const IndexingStructure& s = CurrentIndexingStructure;
  const size_t n = static_cast<size_t>(e.SelectedD1Candidate);
  const auto& p = e.PossibleHkl5[n];
  std::string t = PlaneText(p[0], p[1], p[3]) + "   d =  " + FormatNumber(e.Possibled5[n], "##0.0000") + kCrLf;
  for (int16_t c = 0; c < m && c < e.NCommon(); ++c) {
    const size_t i3 = static_cast<size_t>(e.CommonIndex3[static_cast<size_t>(c)] - 1);
    const size_t i4 = static_cast<size_t>(e.CommonIndex4[static_cast<size_t>(c)] - 1);
    const auto& a = e.PossibleHkl3[i3];
    const auto& b = e.PossibleHkl4[i4];
    const auto& z = e.CommonZone[static_cast<size_t>(c)];
    t += "      + " + PlaneText(a[0], a[1], a[2]) + "   d =  " + FormatNumber(e.Possibled3[i3], "##0.0000") + "  = " +
         PlaneText(b[0], b[1], b[2]) + "   d =  " + FormatNumber(e.Possibled4[i4], "##0.0000") + "   angle1,2= " +
         FormatNumber(e.PossibleAngle3[i3], "##0.0") + "    Zone : " + ZoneText(s, z[0], z[1], z[2]) + kCrLf;
  }
  return t;
}

std::string ReportNoSolutionText() {
  return "No solution was found with structure: " + CurrentIndexingStructure.Name + " and with the given tolerances" +
         kCrLf;
}

std::string ReportEndText() { return std::string(kCrLf) + std::string(52, '*') + "     "; }

// ---------------------------------------------------------------------------------------
// Labels

std::array<std::string, 4> SingleCrystalLabelTexts(const IndexingStructure& model, const SingleCrystalSolution& s) {
  std::array<std::string, 4> t;
  const auto& z = s.Zone;
  t[3] = "[" + I(z[0]) + " " + I(z[1]) + " " + I(z[2]) + "]";
  const std::array<const std::array<int16_t, 3>*, 3> planes{&s.h1, &s.h3, &s.h4};
  const bool four = IsFourIndexModel(model);
  for (size_t n = 0; n < 3; ++n) {
    const auto& p = *planes[n];
    t[n] = four ? I(p[0]) + " " + I(p[1]) + " " + I(-(p[0] + p[1])) + " " + I(p[2])
                : I(p[0]) + " " + I(p[1]) + " " + I(p[2]);
  }
  if (four) {
    int16_t U = 0, V = 0, T = 0, W = 0;
    FourFromThree(z[0], z[1], z[2], U, V, T, W);
    t[3] += " = [" + I(U) + " " + I(V) + " " + I(T) + " " + I(W) + "]";
  }
  return t;
}

// ---------------------------------------------------------------------------------------
// Holder positions

double TiltDifferenceDegrees(float gonio1, float holder1, float gonio2, float holder2) {
  // The beam (0 0 1) seen from a specimen turned by the goniometer tilt a about x and then
  // by the holder tilt b about the holder's own axis: (-sin b cos a, sin a, cos a cos b).
  auto beam = [](double a, double b, double v[3]) {
    a *= kPi / 180;
    b *= kPi / 180;
    v[0] = -std::sin(b) * std::cos(a);
    v[1] = std::sin(a);
    v[2] = std::cos(a) * std::cos(b);
  };
  double p[3], q[3];
  beam(gonio1, holder1, p);
  beam(gonio2, holder2, q);
  const double c = std::clamp(p[0] * q[0] + p[1] * q[1] + p[2] * q[2], -1.0, 1.0);
  return std::acos(c) * 180 / kPi;
}

// ---------------------------------------------------------------------------------------
// Structure file

bool ReadIndexingModelFromStructureFile(const std::string& path, IndexingStructure& out) {
  RecordReader f(path);
  StructureFileHead head;
  // Refused in the words of the structure window, before anything is computed from the cell.
  if (const std::string refusal = ReadStructureFileHead(f, path, head); !refusal.empty()) {
    MsgBox(refusal);
    return false;
  }
  IndexingStructure m = out;
  m.Name = head.Name;
  m.BravaisIndex = head.CrystalSystem;
  m.BravaisName = head.BravaisName;
  for (int i = 1; i <= 6; ++i) m.Lattice(i) = head.Cell(i);
  if (SpaceGroupSymbol.UBound() < 230) InitSpaceGroupSymbols();
  const std::string symbol = SpaceGroupSymbol(head.SGNumber);
  m.Centering = symbol.empty() ? std::string() : symbol.substr(0, 1);
  if (m.Centering == "R")
    m.RhombohedralCellFlag = std::fabs(m.Lattice(1) - m.Lattice(2)) < 0.0001 &&
                             std::fabs(m.Lattice(1) - m.Lattice(3)) < 0.0001 &&
                             std::fabs(m.Lattice(4) - m.Lattice(5)) < 0.01 &&
                             std::fabs(m.Lattice(4) - m.Lattice(6)) < 0.01;
  CalcMetricMatrixSingle(m);
  out = m;
  return true;
}

}  // namespace qv
