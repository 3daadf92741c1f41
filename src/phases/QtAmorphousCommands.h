// The amorphous-peak definition frame of the distribution window and its two starts: the
// menu "Define Amorphous between Peaks and BKG" and the options window's amorphous choice.
#pragma once

namespace qv {

// Starts a new definition: refused without a fitted background; otherwise the frame shows
// peak 1 without points and double-clicks on the chart give its points.
void QuantifyModelAmorphous();

// The definition under way given up as by the frame's Cancel (the command that began it
// ended without its fit).
void GiveUpAmorphousDefinition();

void InstallAmorphousCommands();

}  // namespace qv
