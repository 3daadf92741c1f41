// State of the crystal-structure subsystem that the resets touch.
#pragma once
#include <string>

#include "common/VbArray.h"

namespace qv {

// The structure being edited (its further fields belong to the structure subsystem).
struct CrystalStructure {
  bool StructureDefined = false;
};
inline CrystalStructure CurrentStructure;

// Scattering options.
inline double ScatAccVoltage = 200;         // kV
inline double ScatRMSDisplacement = 0.01;   // Å
inline bool ScatOptionFlag = false;
inline bool ScatRelativisticFlag = true;
inline bool ScatApplyDWFlag = false;
inline VbArray<double> fMeanSq, fSqMean;    // channels 1..Rdim
inline double fCurvesMax = 0;               // the largest value of both
inline bool fExistFlag = false;

inline std::string StructureExportFormat = "RMC";  // "RMC", "EMS" or "TXT"
inline bool TestfWithoutNormalizationFlag = false;
inline bool SelectStructureFileInDialog = true;

}  // namespace qv
