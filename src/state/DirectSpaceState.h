// The direct-space memories: six curves over r (nm) on the grid r = i x 0.001 nm,
// i = 1..4000, that the direct-space chart draws beside each other, and the model radial
// distribution function that the structure window hands to its G(r) and g(r) commands.
// The memories' names, descriptions and DSMemoriesExist live in DistributionState.h.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/VbArray.h"
#include "state/DistributionState.h"

namespace qv {

inline constexpr long kDSPoints = 4000;     // points of every memory
inline constexpr double kDSRStep = 0.001;   // nm
inline constexpr int kDSMemories = 6;

inline VbArray2<double> DSMemoryR{1, kDSPoints, 1, kDSMemories};       // (point, memory), nm
inline VbArray2<double> DSMemoryValues{1, kDSPoints, 1, kDSMemories};  // (point, memory)
inline VbArray<std::string> DSMemoryTitle{1, kDSMemories};  // empty: labelled by name and description
inline VbArray<bool> DSMemoryUsed{1, kDSMemories};
inline VbArray<double> DSMemoryRStep{1, kDSMemories};
inline int16_t DSSourceMemory = 1;  // the direct-space window's layout sets it so
inline bool AuxChartXAuto = true, AuxChartYAuto = true;  // automatic scales of the direct-space chart

// Width w [nm] of the Gaussian the model RDF is convolved with (w = twice its standard
// deviation); the project file keeps it.
inline double wGaussPar = 0.04;
// The model RDF, points 1..Np: 1..4000 convolved, beyond unconvolved (neighbours per
// position per nm). Empty until the first RDF run.
inline VbArray<double> ModelledRDF;
// Name and atomic density [atoms/nm^3] of the structure the model RDF was computed from:
// G(r) and g(r) combine the RDF with these, whatever structure is loaded since.
inline std::string ModelledRDFName;
inline double ModelledRDFDensity = 0;

// The direct-space chart's table: rows 1..4000; the k-th memory drawn owns columns 2k-1 (R)
// and 2k (values). NShownDSMemories (DistributionState.h) counts the memories drawn.
inline VbArray2<double> DSTomb;
inline int16_t NDSTombColumns = 0;
// The data range of the memories drawn (the automatic limits) and the limits of an axis
// set by hand; each memory's smallest and largest value.
inline double DSXMin = 0, DSXMax = 0, DSYMin = 0, DSYMax = 0;
inline double DSAxisXMin = 0, DSAxisXMax = 0, DSAxisYMin = 0, DSAxisYMax = 0;
// The number of divisions of an axis set by hand (its dialog, a navigation button), which
// every drawing of the axis uses while it is manual; an automatic axis draws 5.
inline int16_t DSAxisXDiv = 5, DSAxisYDiv = 5;
inline VbArray<double> DSMemoryXValue{1, kDSMemories}, DSMemoryYValue{1, kDSMemories};
// The memories the analysis steps read and write besides DSSourceMemory.
inline int16_t DSLinearStartMemory = 2, DSPairCorrelationMemory = 3, DSRDFMemory = 4;
// The chart series whose curve dialog is open (series 2k-1 draws the k-th memory shown).
inline int16_t DSGraphSeries = 0;

// The direct-space chart window, reached through these while it is not built; each is
// skipped while unset.
struct DirectSpaceChartHooks {
  std::function<void()> ShowDSChart;                       // shows the window
  std::function<void(int memory, bool shown)> SetDSShow;   // enables and (un)ticks "DS_Mem m"
  std::function<void()> FillDSTomb;                        // rebuilds the chart's table
  std::function<void()> ShowDSTomb;                        // redraws it
};
inline DirectSpaceChartHooks DirectSpaceChart;

}  // namespace qv
