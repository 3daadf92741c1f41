// The catalogue of the curves that the distribution chart can show: for each kind its box
// in the Show dialog, caption, show flag, the data condition that enables the box and the
// name under which the background operations know a base curve. Besides it, the count of
// the curves that the next redraw draws, and the choice made in one opening of the Show
// dialog, which its Cancel puts back.
#pragma once
#include <array>
#include <functional>
#include <initializer_list>
#include <string>

namespace qv {

inline constexpr int ShowBoxCount = 29;  // boxes 0..28

struct CurveKind {
  int Box = 0;
  const char* Caption = "";
  bool* Flag = nullptr;          // the show flag
  bool (*Enabled)() = nullptr;   // the data condition of the box
  const char* BaseName = "";     // "" when not a base curve
  bool Hidden = false;           // hidden box that nothing enables
};

// The catalogue, indexed by box.
const std::array<CurveKind, ShowBoxCount>& CurveCatalogue();

// A distribution that a list offered and that may be gone while it is still chosen: "Gross
// from Corrected" and its integral (they go with the corrected pattern of the picture),
// "Merged" (it goes when merging is reset) and the distributions of the rings and the gross
// integral (they go with the integration they were made from), and kDeletedMemory (a
// compare memory deleted while it was chosen). For one of them while it
// does not exist, the words that say so and how it is made, for a road that would read it;
// empty for every other name, and for these while they exist.
std::string MissingDistributionText(const std::string& name);

// The three calibration flags (camera length, accelerating voltage, resolution) are set.
bool CalibrationComplete();

// What the Show dialog's boxes show.
struct ShowBoxState {
  bool Enabled = false;
  bool Ticked = false;
};
using ShowBoxStates = std::array<ShowBoxState, ShowBoxCount>;
// The boxes as the data and the flags say.
ShowBoxStates CurrentShowBoxStates();
// The Show dialog puts its boxes in line with the states; installed by the dialog.
inline std::function<void(const ShowBoxStates&)> ShowBoxesHook;

// Brings the dialog's boxes in line with the data and the show flags.
void RefreshShowCheckBoxes();
// Counts the curves of the next redraw: NOfCurvesToShow, ShownCurveName, BKGSourceShownFlag.
void SetNOfCurvesToShow();

// A box was ticked or unticked (by the user or from code): its show flag follows it.
void ShowBoxClicked(int box, bool ticked);

// The show flags that a command of the data sets beside a frame waiting on the chart: a marker
// added shows the markers and hides the peaks, the last one deleted hides the markers. Each
// such command counts here the flags it set, once its work is taken. A frame that puts the
// curves shown back at its end leaves a flag counted since it opened as that command left it,
// whatever the frame's own view did to it.
using ShowFlagsSetCount = std::array<unsigned long, ShowBoxCount>;
void CountShowFlagsSetByACommand(std::initializer_list<const bool*> flags);
ShowFlagsSetCount ShowFlagsSetByCommands();
// Whether box `box`'s flag was set by such a command since `then` was taken.
bool ShowFlagSetSince(const ShowFlagsSetCount& then, size_t box);

// The choice of one opening of the dialog: BeginShowChoice remembers nothing yet; every
// click afterwards remembers the flag it changed as it was before the first change;
// CancelShowChoice puts the remembered flags back; EndShowChoice forgets them.
void BeginShowChoice();
void CancelShowChoice();
void EndShowChoice();
bool ShowChoiceOpen();

}  // namespace qv
