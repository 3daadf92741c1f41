// The sample window's complex (layered) structure: the stack of crystalline layers in the
// one orthonormal "Descartian" frame of the sample, and what the other windows reach of it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/LinearAlgebra.h"
#include "common/VbArray.h"
#include "state/CrystalState.h"

namespace qv {

// Three base vectors in Descartian components [Angstrom or 1/Angstrom], indices 1..3.
struct DescartesBase {
  Vec3 A, B, C;
};

// One layer of the stack (element 0 of Layers is the frame record of the Descartian system).
struct CrystallineLayer {
  CrystalStructure Structure;
  DescartesBase OriginalRealBaseInDescartes;        // unrotated a, b, c
  DescartesBase OriginalReciprocalBaseInDescartes;  // unrotated a*, b*, c*
  DescartesBase RealBaseInDescartes;                // oriented a, b, c
  DescartesBase ReciprocalBaseInDescartes;          // oriented a*, b*, c*
  Mat3 Pnd;  // "P(N=>D)": Descartian to Native coordinates, the inverse of Qnd
  Mat3 Qnd;  // "Q(N=>D)": column j = oriented base vector j; Native to Descartian coordinates
  Mat3 ReservedMatrix1;
  Mat3 ReservedMatrix2;
  Vec3 LineOfNodes;
  Vec3 EulerToDescartes;  // ksi, theta, phi [degrees]
  std::string OrientationMode;  // "2Dir", "2Plane", "PlaneDir" or "Euler"
  Vec3 OrigoOfNativeInDescartes;  // [Angstrom]
  FixedVec<int16_t, 3> NormInd;             // Native direction along the Descartian z axis
  FixedVec<int16_t, 3> ParallelPlaneIndex;  // Native plane perpendicular to NormInd
  double ParallelPlaneSpacing = 0;          // [Angstrom]
  double RepetitionDistance = 0;            // extent of the cell along z [Angstrom]
  float Thickness = 0;                      // [Angstrom]
  std::string MotifKind;                    // "SingleCrystal"
  std::string MotifMode;                    // "Fixed"
  std::string ReservedText;
  Vec3 XTEMViewingDirection;  // cross-section viewing direction, Native coordinates
  double MotifThickness = 0;  // extent of the cell along the viewing direction [Angstrom]
  Vec3 XPrimeInNative;        // cross-section width direction, Native coordinates
  double MotifWidth = 0;      // extent of the cell along the width direction [Angstrom]
};

struct LayerInterface {
  std::string Text1, Text2;
};

// The name of the complex structure of the sample window.
inline std::string ComplexStructureName;
inline int16_t NLayers = 0;
inline VbArray<CrystallineLayer> Layers;  // 0..NLayers; 0 = frame record, 1 = bottom layer
inline int16_t SelectedLayer = 0;         // 1..NLayers a layer, 0 the frame record, -1 an interface row
inline int16_t NInterfaces = 0;
inline VbArray<LayerInterface> Interfaces;  // 1..NInterfaces; k lies between layers k and k + 1
inline int16_t SelectedInterface = -1;
inline std::string SampleKind;           // "Cross-section" once a cross-section is defined
inline double XTEMSampleThickness = 0;   // block extent along the viewing direction [Angstrom]
inline double XTEMSampleWidth = 0;       // block extent across it [Angstrom]

// The sample window's services for the menu commands of the pattern and distribution
// windows; a command says that the window is not available while they are unset.
struct SampleWindowServices {
  // "Define new Sample": a new sample window named by the user, or the open one brought
  // forward (its stack is kept).
  std::function<void()> DefineNewSample;
  // The pattern window's "Grain Boundary" commands.
  std::function<void()> GrainBoundarySetup;
  std::function<void()> GrainBoundarySolve;
};
inline SampleWindowServices SampleWindowHooks;

}  // namespace qv
