// The one question before the work in hand is replaced or dropped.
#pragma once
#include <array>
#include <string>

namespace qv {

inline constexpr const char* kSaveProjectQuestion = "Do you also want to save the Project ?";

// While the project has unsaved changes (`ProjectChanged`), asks "Do you also want to save
// the Project ?" with Yes, No and Cancel, after `replaced` (what the command will replace,
// e.g. a filled compare memory) when it is given. Yes saves it (through
// ShellServices.SaveTextQVEnvironment); No goes on without saving; Cancel, and a save that
// was cancelled or failed, keep the work in hand. True: the caller may go on.
bool MayReplaceProjectInHand(const std::string& replaced = {});

// The picture's own work as three texts: its mask (rectangles, circles, brim), its corrected
// pattern, the elliptical distortion of its rings.
std::array<std::string, 3> PictureWorkTexts();
// Those texts when the picture was loaded, or its project last opened or saved.
inline std::array<std::string, 3> PictureWorkOnRecord;
// What of the picture's own work differs from the record: "mask", "corrected pattern",
// "ellipse", joined; empty when nothing does.
std::string UnsavedPictureWork();

// Before a new picture takes the place of the picture in hand in the same project: while
// the picture's own work is unsaved, asks as MayReplaceProjectInHand does, naming it.
bool MayReplacePictureInHand();

// The project in hand is the one on disk (just opened or saved): no unsaved change, and
// the picture's own work as it stands is on record.
void NoteProjectOnRecord();

}  // namespace qv
