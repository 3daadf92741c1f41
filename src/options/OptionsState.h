// Settings of the "Startup" section that the rest of the program reads.
#pragma once
#include <string>

namespace qv {

inline bool SettingsLoadedFlag = false;
inline bool FirstUsageFlag = true;
inline bool OptionsFormActive = false;

// The ten data locations: a base folder ("drive") and a folder below it that begins
// and ends with "/"; drive + path is the full folder.
inline std::string Drive_pattern, Path_pattern;
inline std::string Drive_Env, Path_Env;
inline std::string Drive_distribution, Path_distribution;
inline std::string Drive_output, Path_output;
inline std::string Drive_structure, Path_structure;
inline std::string Drive_EDM, Path_EDM;
inline std::string Drive_XRDMarker, Path_XRDMarker;
inline std::string Drive_Pdf, Path_Pdf;
inline std::string Drive_PdfIndex, Path_PdfIndex;
inline std::string Drive_Program, Path_Program;

}  // namespace qv
