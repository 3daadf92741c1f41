// The one road by which a pattern enters the workbench, the search for pictures of a
// project that were moved, and the discarding of the corrected pattern.
#pragma once
#include <string>

#include "state/PictureState.h"

namespace qv {

// Opens a pattern in the road that OpenWorkingMode, LoadIntoMode and SpeedLoadMode name:
// a new picture (the project is reset once the file has been read), a picture into the
// present project, a project with its pictures, or a project without pictures. Picks the
// reader by the extension, names the pattern (PatternTitle) and hands over to the pattern
// window. Outcome in ErrorOccurred, UserAbort and CurrentPictureInfo.PictureLoadedFlag; an
// abandoned opening puts the picture record back as it was. Every road keeps the picture
// in hand aside until all its questions are answered and the new picture is read (a
// project's file is read and its moved pictures located first): a cancel, a refused
// project file or a picture that cannot be read leaves the record, the pattern arrays,
// the project (distributions, markers, memories, the Kikuchi list) and the pattern
// window's rendering and menus as they were.
void LoadNewPattern();
// The File entries' opening: LoadNewPattern on the road the three modes name. The modes are
// the command's own: an opening cancelled or refused before the new picture took the place
// of the old one puts them back as they were.
void OpenOnRoad(bool openWorking, bool loadInto, bool speedLoad);

// Finds the file of one group of the record again ("Measured Pattern", "Rendering File for
// Original Data", "Rendering File for Corrected Data"): where the project names it, in the
// project's folder, or as the user locates it.
void UniversalFinderForRelocatedPictures(PictureInfo& record, const std::string& kind);

// Discards the corrected pattern, its mask and its distributions ("Gross from Corrected"
// and its integral); the picture is shown as loaded.
void EraseCorrectedPattern();

// The corrected pattern is gone: its pixels, its flags (corrected, background-corrected, mask
// applied, half-circles shown), the name of its rendering and the temporary rendering of an
// unsaved one. A new picture made from others (a sum, a crop, the Kikuchi difference image)
// has no corrected pattern until one is made of it. The mask's parts stay, to be applied to
// the new picture; the menus are the caller's to refresh.
void ForgetCorrectedPattern();

// The open dialog for a pattern picture (used while the pattern window installs none):
// fills CurrentPictureInfo.InputFile and names the project file after the picture; a
// cancel sets UserAbort.
void FindInputPictureFile();

// The reader for a lower-case three-letter extension; an unknown one is reported.
void ReadPictureForExtension(const std::string& ext);

// "Image Files (...)|...": the filters of the picture dialogs.
std::string PictureOpenFilter();
std::string RelocatedPictureFilter();

// Sets the points under the composite mask to zero in the corrected pattern: runs the
// pattern window's command, which the window installs in ImageFilesHooks. Failures inside
// the command reach the caller.
void ApplyCompositeMask();

}  // namespace qv
