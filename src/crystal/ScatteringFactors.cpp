#include "crystal/ScatteringFactors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <fstream>
#include <sstream>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "crystal/WeickenmeierKohlTable.h"
#include "platform/Platform.h"
#include "state/OptionsState.h"

namespace qv {

namespace {

constexpr double kFourPi = 12.56637061435916;
constexpr double kEightPiSq = 157.91367041742942 / 2;

// The four validation tests shared by both forms; false after showing the message.
bool ValidArguments(double Q, double u, int16_t Z, int16_t minZ, int16_t maxZ, double accvlt) {
  if (Z < minZ || Z > maxZ) {
    MsgBox("Illegal Z = " + std::to_string(Z));
    return false;
  }
  if (!(u >= 0)) {
    MsgBox("Illegal RMSThermalDisplacement = " + NumText(u));
    return false;
  }
  if (!(Q >= 0)) {
    MsgBox("Illegal Q [1/A] = " + NumText(Q));
    return false;
  }
  if (!(accvlt >= 0)) {
    MsgBox("Illegal accvlt[kV] = " + NumText(accvlt));
    return false;
  }
  return true;
}

void Corrections(double& FReal, double s, double u, double accvlt, bool relativistic, bool applyDW) {
  if (relativistic) FReal = FReal * (accvlt + 511) / 511;
  if (applyDW) FReal = FReal * std::exp(-kEightPiSq * u * u * s * s);
}

// The numbers of a text separated by commas, blanks or line ends.
std::vector<double> NumbersOf(const std::string& text) {
  std::vector<double> v;
  size_t i = 0;
  const auto isSep = [](char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < text.size()) {
    while (i < text.size() && isSep(text[i])) ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && !isSep(text[j])) ++j;
    const char* first = text.data() + i;
    const char* last = text.data() + j;
    if (*first == '+') ++first;
    double x = 0;
    const auto r = std::from_chars(first, last, x);
    if (r.ec != std::errc() || r.ptr != last) Raise(ErrTypeMismatch);
    v.push_back(x);
    i = j;
  }
  return v;
}

double CompositionAverage(double Q, bool jsfh, bool meanSquared) {
  const CrystalStructure& s = CurrentStructure;
  if (s.NElements < 1) return 0;
  double sum = 0;
  for (long k = 1; k <= s.NElements; ++k) {
    if (jsfh)
      ScatterFactorJSFH(Q, ScatRMSDisplacement, s.EleZ(k), ScatAccVoltage, ScatOptionFlag, ScatRelativisticFlag,
                        ScatApplyDWFlag, ScatFReal, ScatFAbsorptive);
    else
      ScatterFactorWK(Q, ScatRMSDisplacement, s.EleZ(k), ScatAccVoltage, ScatOptionFlag, ScatRelativisticFlag,
                      ScatApplyDWFlag, ScatFReal, ScatFAbsorptive);
    const double f = ScatFReal / kFourPi;
    const double c = s.EleAtFraction(k);
    sum += meanSquared ? c * f : c * f * f;
  }
  return meanSquared ? sum * sum : sum;
}

}  // namespace

void InitSH() {
  ShengHuaA.ReDim(1, 4, 1, 92);
  ShengHuaB.ReDim(1, 4, 1, 92);
  ShengHuaC.ReDim(1, 92);
  ShengHuaLoaded = false;
  const std::string path = Drive_Program + Path_Program + kShengHuaFile;
  try {
    if (!FileExists(path)) Raise(ErrFileNotFound, "File not found: " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in) Raise(ErrPermissionDenied, "Permission denied: " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    std::vector<double> v;
    try {
      v = NumbersOf(ss.str());
    } catch (const RuntimeError&) {
      Raise(ErrTypeMismatch, "Type mismatch: " + path + " holds an item that is not a number");
    }
    if (v.size() < static_cast<size_t>(kShengHuaNumbers))
      Raise(ErrInputPastEnd, "Input past end of file: " + path + " holds " + std::to_string(v.size()) + " of the " +
                                 std::to_string(kShengHuaNumbers) + " numbers needed");
    size_t n = 0;
    for (long z = 1; z <= 92; ++z) {
      for (long i = 1; i <= 4; ++i) {
        ShengHuaA(i, z) = static_cast<float>(v[n++]);
        ShengHuaB(i, z) = static_cast<float>(v[n++]);
      }
      ShengHuaC(z) = static_cast<float>(v[n++]);
    }
    ShengHuaLoaded = true;
  } catch (const std::exception& e) {
    MsgBox("Error in InitSH # " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) + "\r\n" +
           InformDeveloperText);
  }
}

void InitScatteringTables() {
  WKCoefficientV.ReDim(1, 98);
  WKCoefficientB.ReDim(1, 6, 1, 98);
  for (long z = 1; z <= 98; ++z) {
    WKCoefficientV(z) = kWeickenmeierKohl[z].V;
    for (long i = 1; i <= 6; ++i) WKCoefficientB(i, z) = kWeickenmeierKohl[z].b[i - 1];
  }
}

void ScatterFactorJSFH(double Q, double RMSThermalDisplacement, int16_t Z, double accvlt, bool, bool Relativistic,
                       bool ApplyDW, double& FReal, double&) {
  if (!ValidArguments(Q, RMSThermalDisplacement, Z, 1, 92, accvlt)) return;
  if (!ShengHuaLoaded) {
    MsgBox(std::string("The four-Gaussian scattering factors are not available: ") + kShengHuaFile +
           " was not read.");
    return;
  }
  const double s = Q / 2;
  ScatS = s;
  double f = ShengHuaC(Z);
  for (long i = 1; i <= 4; ++i) f += ShengHuaA(i, Z) * std::exp(-static_cast<double>(ShengHuaB(i, Z)) * s * s);
  FReal = kFourPi * f;
  Corrections(FReal, s, RMSThermalDisplacement, accvlt, Relativistic, ApplyDW);
}

void SetWKCoefficients(int16_t Z) {
  if (!WKCoefficientV.IsAllocated()) InitScatteringTables();
  const double V = WKCoefficientV(Z);
  WKCurrentA[1] = 0.02395 * Z / (3 * (1 + V));
  WKCurrentA[2] = V * WKCurrentA[1];
  for (long i = 1; i <= 6; ++i) WKCurrentB[i] = WKCoefficientB(i, Z);
}

double WKElasticAmplitude() {
  const double s2 = ScatS * ScatS;
  const double invS2 = s2 == 0 ? 0 : 1 / s2;
  double f = 0;
  for (int i = 1; i <= 6; ++i) {
    const double a = WKCurrentA[i <= 3 ? 1 : 2];
    const double x = WKCurrentB[i] * s2;
    if (x < 0.1)
      f += a * WKCurrentB[i] * (1 - x / 2);
    else if (x <= 20)
      f += a * (1 - std::exp(-x)) * invS2;
    else
      f += a * invS2;
  }
  return f;
}

void ScatterFactorWK(double Q, double RMSThermalDisplacement, int16_t Z, double accvlt, bool, bool Relativistic,
                     bool ApplyDW, double& FReal, double& FAbsorptive) {
  if (!ValidArguments(Q, RMSThermalDisplacement, Z, 2, 98, accvlt)) return;
  SetWKCoefficients(Z);
  ScatS = Q / 2;
  FReal = kFourPi * WKElasticAmplitude();
  FAbsorptive = 0;
  Corrections(FReal, ScatS, RMSThermalDisplacement, accvlt, Relativistic, ApplyDW);
}

double FMeanSqJSFH(double Q) { return CompositionAverage(Q, true, true); }
double FSqMeanJSFH(double Q) { return CompositionAverage(Q, true, false); }
double FMeanSqWK(double Q) { return CompositionAverage(Q, false, true); }
double FSqMeanWK(double Q) { return CompositionAverage(Q, false, false); }

std::string CompositionScatteringProblem(const CrystalStructure& s, int16_t choice) {
  const bool wk = choice == 0;
  if (!wk && !ShengHuaLoaded)
    return std::string("The Jian-Sheng - Fang-Hua parameters are not available (") + kShengHuaFile +
           " was not read). Please choose Weickenmeier - Kohl.";
  for (long k = 1; k <= s.NElements; ++k) {
    const int z = s.EleZ(k);
    if (wk && (z < 2 || z > 98))
      return "The Weickenmeier - Kohl parameters do not cover " + s.EleSymbol(k) + "(Z = " + std::to_string(z) +
             "). Please choose Jian-Sheng - Fang-Hua or change the composition.";
    if (!wk && (z < 1 || z > 92))
      return "The Jian-Sheng - Fang-Hua parameters do not cover " + s.EleSymbol(k) + "(Z = " + std::to_string(z) +
             "). Please choose Weickenmeier - Kohl or change the composition.";
  }
  return {};
}

PlainElasticAmplitudes::PlainElasticAmplitudes()
    : absorptive_(ScatOptionFlag), relativistic_(ScatRelativisticFlag), thermal_(ScatApplyDWFlag) {
  ScatOptionFlag = ScatRelativisticFlag = ScatApplyDWFlag = false;
}

PlainElasticAmplitudes::~PlainElasticAmplitudes() {
  ScatOptionFlag = absorptive_;
  ScatRelativisticFlag = relativistic_;
  ScatApplyDWFlag = thermal_;
}

bool ComputeScatteringCurves(const std::vector<double>& q, int16_t choice, ScatteringCurves& out) {
  const std::string problem = CompositionScatteringProblem(CurrentStructure, choice);
  if (!problem.empty()) {
    MsgBox(problem, MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }
  const PlainElasticAmplitudes plain;
  const long n = static_cast<long>(q.size());
  out.MeanSq.ReDim(1, n);
  out.SqMean.ReDim(1, n);
  out.Max = -1e30;
  out.Min = 1e30;
  for (long i = 1; i <= n; ++i) {
    const double Q = q[static_cast<size_t>(i - 1)] / 62.8318530717958;
    out.MeanSq(i) = choice == 0 ? FMeanSqWK(Q) : FMeanSqJSFH(Q);
    out.SqMean(i) = choice == 0 ? FSqMeanWK(Q) : FSqMeanJSFH(Q);
    out.Max = std::max({out.Max, out.MeanSq(i), out.SqMean(i)});
    out.Min = std::min({out.Min, out.MeanSq(i), out.SqMean(i)});
  }
  return true;
}

bool CalcScatteringCurves(const std::vector<double>& q, int16_t choice) {
  ScatteringCurves c;
  if (!ComputeScatteringCurves(q, choice, c)) return false;
  fMeanSq = std::move(c.MeanSq);
  fSqMean = std::move(c.SqMean);
  fCurvesMax = std::max(c.Max, 0.0);
  fCurvesMin = c.Min;
  fExistFlag = true;
  return true;
}

}  // namespace qv
