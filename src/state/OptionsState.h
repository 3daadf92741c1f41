// Settings of the "Startup" section that the rest of the program reads.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

inline bool SettingsLoadedFlag = false;
inline bool FirstUsageFlag = true;
inline bool OptionsFormActive = false;
// The row of the options window's file-locations page being edited; -1 when none.
inline int16_t ActiveIndex = -1;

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

namespace qv {

// Other settings of the "Startup" section read by the shell.
inline bool HintActiveFlag = false;        // give hints what to do next
inline bool PrintMarkerToDocumentFlag = false;
inline bool AtomicPositionRefinableChecked = false;

// Fixed file-name values, set at every settings load.
inline std::string MarkerFileExtension = ".EDM";
inline std::string BmpFileExtension = "bmp";
inline std::string TifFileExtension = "tif";
inline std::string DatFileExtension = ".dat";
inline std::string KIFileSuffix = "_k-I.dat";
inline std::string KIGrossFileSuffix = "_k-I_Gross.dat";
inline std::string RIFileSuffix = "_R-I.dat";
inline std::string RIGrossFileSuffix = "_R-I_Gross.dat";

// Called by the location check when a path is invalid while the options window is
// open: the window hides its drive and folder lists and shows its ten drive and path
// boxes. Set by the window; nothing happens while unset.
inline std::function<void()> ShowLocationTextBoxesHook;

// Services of other subsystems that the quantitative-analysis options call; an unset
// service is skipped.
struct FitOptionsServices {
  std::function<void()> UpdateBkgY;              // background points taken anew from BKGSource
  std::function<void()> QuantifyModelAmorphous;  // the distribution window starts defining amorphous peaks
  std::function<void()> Getd_list;               // the distribution window lists the peaks
  std::function<void()> RefreshShowCheckBoxes;
  std::function<void()> RedrawChart;             // the distribution window draws its chart anew
  std::function<void()> CheckPositionRefinable;  // tests the chosen atomic coordinate
  std::function<long()> PeakCount;               // peaks in the distribution window's peak list
  // Compare memory `deleted` of `count` was deleted and the stores naming memories follow it:
  // the open options window follows it too.
  std::function<void(int16_t deleted, int16_t count)> MemoryDeleted;
};
inline FitOptionsServices FitOptionsHooks;

}  // namespace qv
