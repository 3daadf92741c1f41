// State of the crystal-structure subsystem: the one crystal-structure record that every
// crystallographic part of the program shares, the structure being edited, the
// scattering settings and the hooks the space-group code fills.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/IndexingStructure.h"
#include "common/LinearAlgebra.h"
#include "common/VbArray.h"

namespace qv {

// Crystal-system codes: the list position in the structure window's crystal-system combo.
enum CrystalSystemCode : int16_t {
  kTriclinic = 0,
  kMonoclinic = 1,
  kOrthorhombic = 2,
  kTetragonal = 3,
  kTrigonal = 4,
  kHexagonal = 5,
  kCubic = 6,
};

// A crystal structure: cell, crystal system and space group with their setting flags,
// the orbit of the site being edited, the long list of every atomic position of the
// unit cell (sites 1..NPositions, site NPositions + 1 is the scratch site the structure
// window edits) and the composition derived from it.
//
// Units: Angstrom, degrees, 1/Angstrom without 2 pi, cubic Angstrom. Fractional
// coordinates lie in 0 <= x < 1. All arrays are 1-based; the element and site arrays are
// sized only through ReDimStructureEle and ReDimStructureLongIndex.
//
// Some windows of the program name fields differently; these names are aliases of the
// fields below (member functions returning the same field):
//   DefinedFlag = StructureDefined        CrystalSystemIndex = CrystalSystem
//   CentringLetter = Centering            ChangedFlag = EditedFlag
//   MetricG = MetricMatrix                InvMetricG = InverseMetricMatrix
//   CellVolume = Volume                   SpaceGroupNumber = SGNumber
//   FirstSGNumber = SGMin                 EquivalentPositions = GeneratedPositions
//   NEquivalentPositions = NGenerated     NEle = NElements
//   EleAtomsPerCell = EleAtomsInCell      NLongIndex = NPositions
//   AtomCounter = AtomNumber              ElementComboIndex = EleComboIndex
// aCell and ReciprocalCell are indexed 1..6 (a, b, c, alpha, beta, gamma) everywhere.
struct CrystalStructure {
  bool StructureDefined = false;       // the record holds a complete structure
  bool RefinementChangedFlag = false;  // a refinement changed it since it was loaded or saved
  bool CellRefinedFlag = false;        // a cell refinement changed the lattice parameters
  bool PositionsRefinedFlag = false;   // a refinement changed atomic positions
  bool ConvertedToP1Flag = false;      // the structure was expanded to P 1
  bool OccupancyRefinedFlag = false;   // a refinement changed occupancies
  bool ThermalRefinedFlag = false;     // a refinement changed thermal parameters
  std::string Name;                    // also the base name of its ".str" file
  std::string BravaisName;             // "Triclinic" ... "Cubic"; empty when none chosen
  int16_t CrystalSystem = 0;           // CrystalSystemCode
  std::string Centering = " ";         // P, A, B, C, F, I or R; one blank when none
  FixedVec<double, 6> aCell;           // a, b, c [Angstrom], alpha, beta, gamma [degrees]
  bool RhombohedralCellFlag = false;   // trigonal: rhombohedral (true) or hexagonal axes
  bool EditedFlag = true;              // edited since it was last saved
  Mat3 MetricMatrix;                   // G [Angstrom^2]
  Mat3 InverseMetricMatrix;            // G* = G^-1 [1/Angstrom^2]
  int16_t UniqueAxisFlag = 0;          // monoclinic: 0 = unique axis b
  int16_t CellChoiceFlag = 0;          // monoclinic: 0 = cell choice 1
  FixedVec<double, 6> ReciprocalCell;  // a*, b*, c* [1/Angstrom], alpha*, beta*, gamma* [degrees]
  double VolumeSquared = 0;            // [Angstrom^6]
  double Volume = 0;                   // [Angstrom^3]
  std::string SGSymbol;                // short symbol as stored in the file ("P 21/c")
  int16_t SGNumber = 0;                // 1..230, 0 = none
  int16_t SGMin = 0;                   // lowest space-group number of the crystal system
  int16_t OriginChoiceFlag = 0;        // 0 = origin choice 1
  int16_t NWyckoff = 0;
  VbArray<std::string> WyckoffLabels;  // 1..NWyckoff, "4 a", general position first
  VbArray2<double> GeneratedPositions; // (1..3, 1..NGenerated): orbit of the selected site
  int16_t NGenerated = 0;
  bool FillWyckoffListFlag = false;    // the generators also refill the window's Wyckoff combo
  int16_t SelectedLongindex = 1;       // the site whose orbit the generators compute
  bool ManualCompositionFlag = false;  // composition entered by hand in the structure window

  // Composition: element k = 1..NElements, in the order of first occurrence.
  int16_t NElements = 0;
  VbArray<std::string> EleSymbol;      // two characters, padded with a blank ("B ", "Fe")
  VbArray<int16_t> EleZ;
  VbArray<float> EleAtomsInCell;       // sum of the occupancies of its positions
  VbArray<float> EleAtFraction;        // EleAtomsInCell / CumulAt
  float CumulAt = 0;                   // atoms per unit cell
  double AtomDensity = 0;              // atoms per cubic nanometre
  float CellMass = 0;                  // atomic mass units

  // Long list of positions: site i = 1..NPositions + 1.
  int16_t NPositions = 0;
  VbArray<int16_t> AtomNumber;         // atom of the asymmetric unit it belongs to
  VbArray<std::string> AtomSymbol;
  VbArray<double> Occupancy;           // 0 < occupancy <= 1
  VbArray<std::string> WyckoffLabel;   // multiplicity, one blank, letter
  VbArray<double> xPos, yPos, zPos;    // fractional, 0 <= v < 1
  VbArray<double> u2Atom;              // <u^2> [Angstrom^2]
  VbArray<double> uAtom;               // its square root [Angstrom]
  VbArray<int16_t> AtomZ;
  VbArray<int16_t> EleComboIndex;      // list position in the window's element combo
  VbArray<int16_t> WyckoffComboIndex;  // list position in the window's Wyckoff combo
  VbArray<int16_t> Multiplicity;       // leading number of WyckoffLabel

  // Aliases (see above).
  bool& DefinedFlag() { return StructureDefined; }
  int16_t& CrystalSystemIndex() { return CrystalSystem; }
  std::string& CentringLetter() { return Centering; }
  bool& ChangedFlag() { return EditedFlag; }
  Mat3& MetricG() { return MetricMatrix; }
  Mat3& InvMetricG() { return InverseMetricMatrix; }
  double& CellVolume() { return Volume; }
  int16_t& SpaceGroupNumber() { return SGNumber; }
  int16_t& FirstSGNumber() { return SGMin; }
  VbArray2<double>& EquivalentPositions() { return GeneratedPositions; }
  int16_t& NEquivalentPositions() { return NGenerated; }
  int16_t& NEle() { return NElements; }
  VbArray<float>& EleAtomsPerCell() { return EleAtomsInCell; }
  int16_t& NLongIndex() { return NPositions; }
  VbArray<int16_t>& AtomCounter() { return AtomNumber; }
  VbArray<int16_t>& ElementComboIndex() { return EleComboIndex; }
};

// The structure being edited in the structure window.
inline CrystalStructure CurrentStructure;

// What the space-group code provides to the structure subsystem. Each is called when
// set; while unset the structure code falls back as noted.
struct SpaceGroupHooks {
  // Fills the Wyckoff labels of the structure's space group and the orbit of its site
  // SelectedLongindex (NWyckoff, WyckoffLabels, NGenerated, GeneratedPositions).
  // Unset: those fields are left as they are.
  std::function<void(CrystalStructure&)> GenerateEquivalentPositions;
  // The distinct positions of the orbit of site SelectedLongindex brought into the cell, the
  // site's own position first (NWyckoff, WyckoffLabels, NGenerated, GeneratedPositions).
  // False when the structure's setting has no generator (labels and positions cleared) or
  // its number lies outside 1..230 (structure unchanged). Unset: no orbit can be made.
  std::function<bool(CrystalStructure&)> GenerateDistinctPositions;
};
inline SpaceGroupHooks SpaceGroupServices;

// Scattering options.
inline double ScatAccVoltage = 200;         // kV
inline double ScatRMSDisplacement = 0.01;   // Å
inline bool ScatOptionFlag = false;
inline bool ScatRelativisticFlag = true;
inline bool ScatApplyDWFlag = false;
inline double ScatFReal = 0;                // 4 pi f of the last call through these settings
inline double ScatFAbsorptive = 0;
inline VbArray<double> fMeanSq, fSqMean;    // channels 1..Rdim
inline double fCurvesMax = 0;               // the largest value of both
inline double fCurvesMin = 0;               // the smallest value of both
inline bool fExistFlag = false;
// 0 = Weickenmeier-Kohl, 1 = four-Gaussian: the pair of routines the callers use.
inline int16_t ScatterFactorChoice = 0;

inline std::string StructureExportFormat = "RMC";  // "RMC", "EMS" or "TXT"
inline bool TestfWithoutNormalizationFlag = false;
inline bool SelectStructureFileInDialog = true;
// Full name of the structure whose atomic positions are refined (loaded without a dialog).
inline std::string StructureFileForRefinement;

// The structure whose composition the scattering curves belong to.
inline CrystalStructure fStructure;
// Caption of the manual composition; the name of the curves of a manual composition.
inline std::string ManualCompositionName = "Manual composition";

// The transformation window: the structure it describes in another cell, the result,
// and their indexing records (cell and metric).
inline CrystalStructure TransformFromStructure, TransformToStructure;
inline IndexingStructure TransformFromIndexingStructure, TransformToIndexingStructure;

}  // namespace qv
