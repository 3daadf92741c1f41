// The data folder tree "QuorvaneData" below a chosen base folder and the test of a
// base folder ("drive").
#pragma once
#include <string>

#include "options/DataLocations.h"

namespace qv {

// The base folder chosen for the tree in this run; empty until one is chosen.
inline std::string DataDrive;

// The folder of the tree below the base folder.
inline constexpr const char* kDataRootFolder = "QuorvaneData";
// The tree's folder for the powder reference database.
inline constexpr const char* kDatabaseSubfolder = "Pdf2";

// Asks for the base folder (Plat().ChooseFolder, title "Select Drive for Data!"),
// creates "QuorvaneData" with its seven subfolders and the database folder "Pdf2" below
// it (existing ones stay) and points the drive and path settings of the data locations
// to it. The database location (Drive_Pdf, Path_Pdf) is pointed to "Pdf2" only when the
// folder it names does not exist, so that the ten locations are valid right after a
// first start while a user's own database stays where it is. A cancelled choice ends it
// after the "Drive was NOT selected" message; a folder that does not exist gives the
// "Illegal Data-drive" message and the choice again.
void CreateDataDirectories();

// The logic of the base-folder dialog's OK button, for a window that asks itself.
// Empty choice: "Drive was NOT selected. ..." (DataDrive unchanged). A name that is no
// existing folder: "Illegal Data-drive was specified. ..." (DataDrive unchanged).
// Otherwise DataDrive takes the folder without a trailing "/" ("/" for the root).
inline constexpr int kDataDriveAccepted = 0;
inline constexpr int kDataDriveNotSelected = 1;
inline constexpr int kDataDriveIllegal = 2;
int AcceptSelectedDataDrive(const std::string& selectedDrive);

// Creates the tree below the given base folder and sets the location settings; shows
// the "already existed" or "successfully created" message. Returns false (after a
// message) when the base folder is not usable or a folder cannot be created.
bool CreateDataDirectoriesOn(const std::string& drive);

}  // namespace qv
