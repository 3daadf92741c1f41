// Elastic electron scattering amplitudes of the elements in two parametrisations:
// Weickenmeier-Kohl (coefficients compiled in) and four Gaussians plus a constant
// (parameters read from "f_e_Sheng_Hua_param.dat" in the program folder), with the
// relativistic and Debye-Waller factors and the composition averages <f>^2 and <f^2>.
//
// Q is 1/d = 2 sin(theta)/lambda in 1/Angstrom (the distributions' 2 pi/d in 1/nm divided
// by 20 pi); internally s = Q/2. The single-element routines return 4 pi f [Angstrom].
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/VbArray.h"
#include "state/CrystalState.h"

namespace qv {

inline constexpr const char* kShengHuaFile = "f_e_Sheng_Hua_param.dat";
inline constexpr int kShengHuaNumbers = 828;  // nine numbers for each of Z = 1..92

// Four-Gaussian tables, Z = 1..92: a1..a4 and b1..b4 as (1..4, Z), c as (Z).
inline VbArray2<float> ShengHuaA, ShengHuaB;
inline VbArray<float> ShengHuaC;
inline bool ShengHuaLoaded = false;  // the tables hold a complete parameter file

// Weickenmeier-Kohl tables, Z = 1..98: V as (Z), b1..b6 as (1..6, Z).
inline VbArray<double> WKCoefficientV;
inline VbArray2<double> WKCoefficientB;

// Working values of the last accepted call.
inline double WKCurrentA[3] = {0, 0, 0};        // a1, a2 at [1], [2]
inline double WKCurrentB[7] = {0, 0, 0, 0, 0, 0, 0};  // b1..b6 at [1]..[6]
inline double ScatS = 0;                        // s = Q/2 [1/Angstrom]

// Fills the four-Gaussian tables from the parameter file. A missing, short or damaged
// file is refused with one message and leaves the tables empty (all 0, not loaded).
void InitSH();
// Writes the Weickenmeier-Kohl tables from the compiled-in constants.
void InitScatteringTables();

void ScatterFactorJSFH(double Q, double RMSThermalDisplacement, int16_t Z, double accvlt, bool Absorptive,
                       bool Relativistic, bool ApplyDW, double& FReal, double& FAbsorptive);
void ScatterFactorWK(double Q, double RMSThermalDisplacement, int16_t Z, double accvlt, bool Absorptive,
                     bool Relativistic, bool ApplyDW, double& FReal, double& FAbsorptive);
void SetWKCoefficients(int16_t Z);
double WKElasticAmplitude();

// Composition averages over CurrentStructure's elements, through the scattering settings
// (ScatRMSDisplacement, ScatAccVoltage and the three flags): (sum c_k f_k)^2 and
// sum c_k f_k^2 [Angstrom^2]; 0 for an empty composition.
double FMeanSqJSFH(double Q);
double FSqMeanJSFH(double Q);
double FMeanSqWK(double Q);
double FSqMeanWK(double Q);

// While one lives, the three options of the element routines (absorptive part, relativistic
// factor, thermal factor) are off, so that the composition averages use the plain elastic
// amplitude of the free atom; they are as it found them when it ends. The options are the
// run's, not a calculation's: a project does not hold them, and the marker calculation reads
// them after.
class PlainElasticAmplitudes {
 public:
  PlainElasticAmplitudes();
  ~PlainElasticAmplitudes();
  PlainElasticAmplitudes(const PlainElasticAmplitudes&) = delete;
  PlainElasticAmplitudes& operator=(const PlainElasticAmplitudes&) = delete;

 private:
  bool absorptive_, relativistic_, thermal_;
};

// Why the composition cannot be used with the parametrisation `choice` (0 = Weickenmeier-
// Kohl, 1 = four-Gaussian): an element outside the table or the table not loaded; empty
// when it can.
std::string CompositionScatteringProblem(const CrystalStructure& s, int16_t choice);
// The per-channel curves fMeanSq and fSqMean (1..n) at the scattering vectors q (2 pi/d
// in 1/nm, q[0] for channel 1) with the parametrisation `choice`, the three flags
// cleared first. The composition is checked once before the loop; a composition that
// cannot be used gives one message, leaves the curves untouched and returns false.
bool CalcScatteringCurves(const std::vector<double>& q, int16_t choice);

// The same curves into `out` (MeanSq, SqMean over 1..n and their common extremes), the
// shared ones left alone.
struct ScatteringCurves {
  VbArray<double> MeanSq, SqMean;
  double Max = -1e30, Min = 1e30;
};
bool ComputeScatteringCurves(const std::vector<double>& q, int16_t choice, ScatteringCurves& out);

}  // namespace qv
