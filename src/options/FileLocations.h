// The file-locations page of the options window: the ten data locations, one row
// each, the choice of a new folder for a row, and the rules of the window's "Apply",
// "OK : Save new defaults", "Create New Directory" and "Cancel" commands and of its
// closing. The window reads its twenty boxes into a LocationPage, calls these and
// writes the page back.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

inline constexpr int16_t kLocationRowCount = 10;

// The settings behind row 0..9, in the order the location check walks them. Rows 0
// and 1 are the current pattern's and project's folders (saved as "Drive_pattern"/
// "Path_pattern" and "Drive_Env"/"Path_Env"). Outside 0..9: error 9.
std::string& LocationDrive(int16_t row);
std::string& LocationPath(int16_t row);
// The label shown beside the row ("SAED patterns", ..., "Program files").
std::string LocationRowLabel(int16_t row);
// Rows 0 to 3 (patterns, projects, distributions, output) may be kept identical.
bool IsLinkedLocationRow(int16_t row);

// A location as stored: a base folder ("drive", no trailing "/", may be empty when the
// path is absolute by itself) and a folder below it that begins and ends with "/".
struct LocationChoice {
  std::string Drive, Path;
};

// The location meant by a row's two texts. The folder text is the full folder (as the
// row shows it, or as typed or chosen); a folder that is not absolute lies below the
// drive text. A full folder below the drive keeps that drive; otherwise the drive
// becomes the user's home folder when the folder lies below it, else empty. The root
// of the drive gives the path "/".
LocationChoice LocationFromTexts(const std::string& driveText, const std::string& folderText);

// The two texts of one row: the drive and the full folder. Edited: the row was typed
// into, or given a folder by the chooser, since its texts last came from the settings;
// such a row is applied with "Apply" and "OK : Save new defaults" like the open one.
struct LocationRowText {
  std::string Drive, Folder;
  bool Edited = false;
};
using LocationPage = std::array<LocationRowText, kLocationRowCount>;

// The rows as the settings hold them (the window's load): drive, and drive + path.
LocationPage LocationPageFromSettings();

// Stores the choice into the row's settings; with identicalPath a row of the linked
// group passes it to the other three. Returns the rows that took it. A row outside
// 0..9 stores nothing and shows "Unexpected value of ActiveIndex = <row>".
std::vector<int16_t> ApplyLocationChoice(int16_t row, const LocationChoice& choice, bool identicalPath);

// Applies the texts of every edited row and of row ActiveIndex to the settings, the
// open row last (with identicalPath its choice is the one the linked rows keep); the
// rows that took a choice show its stored form and are no longer edited. False (and
// nothing changed) when ActiveIndex is out of range.
bool ApplyActiveLocationRow(LocationPage& page, bool identicalPath);

// A click into either box of a row: that row becomes ActiveIndex. Refused (false)
// while ControlEventsEnabled is False, with a word about the correlation cursor when
// it is active.
bool OpenLocationRow(int16_t row);

// The folder chooser on a row: opens the row, asks for a folder starting at the row's
// folder and shows the chosen one in the row (which counts as edited). Nothing is
// stored before "Apply" or "OK : Save new defaults". False when refused or cancelled.
bool ChooseLocationFolder(LocationPage& page, int16_t row);

// "Apply": the texts of the edited rows and of row ActiveIndex become their settings
// (and the linked rows' when identicalPath). "No selection was made. Settings is
// unchanged" when no row was opened. Nothing is checked or saved.
void ApplyLocationsCommand(LocationPage& page, bool identicalPath);

// "OK : Save new defaults": applies the edited rows and the open one, checks the ten
// locations, saves every
// start-up setting, clears OptionsFormActive, reads the atomic weights and the
// scattering-factor parameters. True when the window is to close; false (window stays)
// when a location is invalid (the check has told the user) or a step failed.
bool SaveLocationsCommand(LocationPage& page, bool identicalPath);

// "Create New Directory": asks for a name and creates that folder below the folder of
// row ActiveIndex, which then shows the new folder. Settings change only with "Apply"
// or "OK : Save new defaults". True when the folder was created.
bool CreateLocationDirectoryCommand(LocationPage& page);

// "Cancel" of the file-locations page: checks the locations; true (and OptionsFormActive
// False) when the window may close. The tables the start-up left unread because a
// location was invalid are read now.
bool CancelLocationsCommand();

// The closing of the options window: refused while a location is invalid.
bool OptionsWindowMayClose();

}  // namespace qv
