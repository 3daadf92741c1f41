// The fit parameter vector: one ordered list of parameter descriptors, made by one walk over
// the vary flags, the width mode, the peak shape and the fitted lines. The builders append
// an entry per descriptor (start value, perturbed vertex, limits); the decoder writes each
// entry back into the model datum it came from. A limited build only adds limits to the
// same list, so every vector the builders make is one the decoder reads.
//
// Order: cell parameters, grain sizes, the atomic coordinate, thermal terms, the camera
// constant, amorphous peaks, manual peaks, then the marker peaks: Gauss weights
// (pseudo-Voigt), amplitudes (entered as square roots), individual positions, widths or
// width-formula coefficients.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/VbArray.h"

namespace qv {

enum class ParamKind : uint8_t {
  CellParameter,     // coef: 1..6 of the cell of CellRefinementSelectedPhaseNumber
  GrainSizeCommon,
  GrainSizeStructure,  // unit: structure name
  AtomicCoordinate,
  ThermalCommon,
  ThermalStructure,  // unit
  ThermalElement,    // unit, coef = element of the structure's first phase
  CameraConstant,
  AmorphousPosition, AmorphousArea, AmorphousWidth,  // line = amorphous peak
  ManualPosition, ManualValue, ManualWidth,           // line = manual peak
  GaussWeightCommon, GaussWeightMarker, GaussWeightStructure, GaussWeightLine,
  Amplitude,         // marker, line
  Position,          // marker, line
  WidthCommonG, WidthCommonL, WidthMarkerG, WidthMarkerL, WidthStructureG, WidthStructureL,
  WidthLineG, WidthLineL,
  FormulaCommon, FormulaMarker, FormulaStructure,  // coef 1..4 (Gauss a, b, Lorentz a, b)
};

struct ParamDesc {
  ParamKind kind;
  int16_t marker = 0, line = 0, unit = 0, coef = 0;
  // Last entry of its group or unit: the decoder applies what the group stands for here
  // (a cell, a width formula, the strong-line copies).
  bool closes = false;
};

// The walk. The model-level part depends only on flags and the extra peaks; the peak part
// on the include and neglect flags of the lines (and FitIncludePeakFlagsInitialised).
void ModelLevelLayout(std::vector<ParamDesc>& out);
void PeakLayout(std::vector<ParamDesc>& out);

// The physical range of a fitted line's width (channels): from one channel to the length of
// the fitting interval. A trial width outside it lies outside the decoder's domain.
inline constexpr double kNarrowestLineWidth = 1.0;
double WidestLineWidth();

// What one entry starts from, where its perturbed vertex lies and its limits.
double StartValue(const ParamDesc& d);
double PerturbedValue(const ParamDesc& d, double start);
void EntryLimits(const ParamDesc& d, double start, double& lower, double& upper);

// NewSize(n): n = 1 restarts the vector empty, n > 1 grows it by one entry (n = NInp + 1).
void NewSize(int16_t n);
// The two builders: include pass, the layout's entries appended, the start simplex
// evaluated. The limited one also fills InpLowerLimits/InpUpperLimits (+-1e38 where a
// quantity has no limits).
void FillFitParametersWithoutLimits();
void FillFitParametersWithLimits();
// The entry of the camera constant in the vector of the last build (1-based); 0 when the
// camera constant is not varied.
long CameraConstantEntry();
// One point of a search of the camera constant: its value (R_to_QConst), the figure of merit
// there, and whether a phase analysis found a phase there (some scale above 0; true in a
// decomposition).
struct CameraConstantPoint {
  double value = 0, merit = 0;
  bool phase = true;
  double widthFactor = 1;  // the lines' widths there, as factor of those of the vector scanned
  VbArray<double> refitted;  // the vector there with what was refitted (a profile's point)
};
// The figure of merit along the camera constant, entry k of `v` (its other entries as they
// stand): at v(k) itself and from `centre` less kFlatStartSearchRange of it to `centre` more,
// in steps that move the farthest fitted line by half the narrowest width (at most 200 a
// side), within the entry's limits in a limited fit; ordered by value. A point outside the
// decoder's domain or whose evaluation fails is left out. The model holds the last point.
std::vector<CameraConstantPoint> ScanCameraConstant(VbArray<double> v, long k, double centre, bool limited);
// The figure of merit along the camera constant as ScanCameraConstant has it, with the lines'
// widths refitted at each point: every width entry of `layout` times one factor, the one of
// lowest figure of merit among factors from 1/16 to 2; the areas of a decomposition are
// solved anew (least squares, none below 0) at each factor, the scales of a phase analysis
// and a background varied by the objective itself. Over the same range in steps of a
// quarter percent; empty where the vector holds no width. Each point carries its vector.
// The model holds the last point.
std::vector<CameraConstantPoint> ProfileCameraConstant(VbArray<double> v, long k, double centre, bool limited,
                                                       const std::vector<ParamDesc>& layout);
// The lower valleys of a scan seen from `here` (a value of the scan): its local minima other
// than `here` and its neighbours, with a phase, whose figure of merit is below the one at
// `here` (by more than a millionth; the bottom of the valley `here` lies on the slope of
// among them); lowest first.
std::vector<CameraConstantPoint> LowerValleys(const std::vector<CameraConstantPoint>& scan, double here);
// Every line's collapse mark (ExcludeInNextCycleFlags) becomes its neglect flag, so the next
// build leaves the collapsed lines out. True when a line is left out that was not before.
// The builders do this themselves while FitFirstRunFlag is False.
bool NeglectCollapsedLines();
// Writes the vector into the model. A vector that does not end at NFitParameters is
// refused ("Error in DecodeResultsFromInp ...", ErrorOccurred).
void DecodeResultsFromInp(VbArray<double>& vector);
// The vertex with the lowest objective value (first on ties, below 1e9) into best.
void SetupInp(VbArray<double>& best);
// Per-line fit description of a marker kept across its recomputation, matched by label.
void SavePeakDescriptions(int16_t phase);
void RefreshPeakDescriptions(int16_t phase);
// SavePeakDescriptions, CalculateMarkerForPhase, RefreshPeakDescriptions.
void RecalculateMarker(int16_t phase);

// Decoder messages are shown once per fit: the driver re-arms them at the start of a fit.
void ResetOncePerFitMessages();
void ShowOncePerFit(const std::string& text);

}  // namespace qv
