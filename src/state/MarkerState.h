// The marker record: the line list of one phase (spacings, ring radii, intensities,
// labels, multiplicities), its fit data and its texture, the marker list with the crystal
// structures behind computed markers, and the structure factors of the last calculation.
#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "common/VbArray.h"
#include "state/CrystalState.h"

namespace qv {

// Three 16-bit indices: a plane (h k l) or a direction [u v w].
struct IndexTriple {
  int16_t a = 0, b = 0, c = 0;
};

// One marker. Per-line arrays run DIndexMin..DIndexMax and are sized together by
// ResizePhaseArrays (phases/MarkerList.h); a marker without lines has DIndexMax 0 and one
// empty element in each. Spacings in Angstrom, Q1pernm = 2 pi / d in 1/nm, positions in
// channels (pattern pixels), intensities 0..100 after scaling.
struct MarkerRecord {
  std::string Name;
  std::string Source;  // "OnTheFly", "EDM", "XRD", "Pdf", "LastCalculateddListForIndexing"
  int16_t MarkerFlag = 0;
  double MaxLineIntensity = 0;  // largest line intensity after scaling (100 when well formed)
  int16_t DIndexMin = 1, DIndexMax = 0;
  VbArray<double> Q1pernm;
  VbArray<double> Position;  // ring radius of the line in pattern pixels = its channel
  VbArray<double> d, Intensity;
  // The line's indices in brackets and the marker name, "(h k l):Name"; a forbidden
  // reflection kept as a line has "F " in front.
  VbArray<std::string> Label;
  VbArray<int16_t> Multiplicity;
  double UnitCellMaxAbsIntensity = 0;  // unscaled intensity behind the 100
  int16_t MaxAbsIntensityLine = 0;
  std::string dMultiplier = "d*d";  // "d*d" or "d": weighting of computed intensities
  // The electron scattering factors of a computed marker's lines, kept with it so that a
  // recalculation (a fit's, after a project is opened) gives the lines it gave: 0
  // Weickenmeier-Kohl, 1 four-Gaussian; -1 not recorded (projects of earlier versions), the
  // parametrisation chosen in the structure window then.
  int16_t ScatteringTable = -1;
  bool DynamicCorrected = false;
  float GrainSize = 0;  // Angstrom, thickness of the dynamical correction
  bool SpareFlag = false;  // kept by the project file only

  // Fit data of the phase.
  int16_t NEle_Marker = 0;
  VbArray<int16_t> Ele_Z_Marker;
  VbArray<double> Ele_minusBinDW_Marker;  // -B = -8 pi^2 <u^2> [Angstrom^2], never positive
  int16_t NOcc_Marker = 0;
  VbArray<float> Occ_Marker;
  float WilsonWeight = 0;  // 0 is taken as 1 where it is used
  float SpareFactor = 0;
  float RelativeAmount = 0;
  double weight = 0;
  int16_t StrongLine = 0;
  VbArray<bool> IncludePeakFlag, NeglectFlag, StoredNeglectFlag;
  VbArray<double> x0, ALorentz, WLorentz, AGauss, WGauss, APseudoVoigt, GaussFractionPV;

  // Texture: the axis as a direction and as a plane (elements 1..3), and the axes
  // equivalent to it, 1..NTextureAxes (element 0 after the texture dialog).
  bool TexturedFlag = false;
  std::array<int16_t, 4> TextureAxispqr{}, TextureAxishkl{}, AcceptedAxispqr{}, AcceptedAxishkl{};
  float TextureExtra = 0;
  int16_t NTextureAxes = 0;
  VbArray<IndexTriple> TextureAxeshkl, TextureAxesuvw;

  // Other names of the same fields.
  VbArray<double>& Rpixel() { return Position; }
  const VbArray<double>& Rpixel() const { return Position; }
  double& MaxIntensity() { return MaxLineIntensity; }
};

inline constexpr int16_t kMaxMarkers = 10;
// Lines one marker holds; a calculation or a file with more keeps the first ones, with a message.
inline constexpr int16_t kMaxMarkerLines = 6860;
// Markers 1..NMarkers are in use; the unused places hold empty records.
inline VbArray<MarkerRecord> Markers{1, kMaxMarkers};
inline int16_t NMarkers = 0;  // markers in use, 0..10
// The crystal structure of each computed marker, parallel to Markers.
inline VbArray<CrystalStructure> MarkerStructures{1, kMaxMarkers};

// Structure factor of each line of the last calculation: real and imaginary part and the
// squared modulus (thermal term included, before the d weighting), lines 1..n.
inline VbArray<double> StructFactReal, StructFactImag, StructFactSquare;

// The marker calculation is part of a quantification command: nothing is asked.
inline bool QuantificationRunningFlag = false;
// The source of the marker being added: "OnTheFly", "EDM", "XRD", "Pdf", ...
inline std::string MarkerSource;
// The marker file chosen last in the open dialog (full path).
inline std::string MarkerFileName;

}  // namespace qv

namespace qv {

// Per marker, beside the record: the Gaussian weight of the pseudo-Voigt profile (0.5 for
// a new marker) and the width of the strong line, markers 1..10.
inline VbArray<double> WeightOfGauss{1, kMaxMarkers}, StrongLineWidth{1, kMaxMarkers};

}  // namespace qv

namespace qv {

// The Wilson regions of the measured distribution, 1..NPeaksFound: bounds and
// value-weighted centre in channels, the measured sum, the examined phase's line sum,
// ln(calculated / measured) and s^2 = (1 / 2d)^2 [1/Angstrom^2] at the centre.
inline VbArray<float> WilsonRegionStart, WilsonRegionEnd, WilsonRegionCentroid, WilsonRegionMeasured,
    WilsonRegionCalculated;
inline VbArray<double> WilsonRegionLnRatio, WilsonRegionS2;

// The profile of each phase with unit scale, (phase 1..NMarkers, channel 1..Rdim).
inline VbArray2<float> PartialModelledDistributions;

// The markers whose smallest spacing a capped index search has raised, told once each.
inline std::set<std::string> MarkersToldOfRaisedSpacing;

}  // namespace qv
