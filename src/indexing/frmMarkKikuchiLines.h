// The Kikuchi-line window: the marked line pairs of the pattern (the option buttons choose
// whether the next line drawn on the pattern is the dark or the bright line of a pair), the
// list of added pairs, the four tolerances of the solve, and the menus of the indexing: beam
// position, "Solve Here", the choice of a solution, calculated bands, manual indexing, the
// error assessment and the line-detection aids. The decisions live in indexing/Kikuchi*.h.
#pragma once
#include <cstdint>
#include <optional>

#include "app/QtChildWindow.h"
#include "indexing/KikuchiSolve.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qv {

class frmMarkKikuchiLines final : public QtChildWindow {
  Q_OBJECT
 public:
  frmMarkKikuchiLines();

  // The load steps: flags, options, the list emptied, the tolerances back to their defaults.
  void FormLoad();
  // Loads the window when it is not loaded and shows it.
  void Open();
  void CmdDeleteKikuchiList_Click();
  void CmdAddKikuchi_Click();
  void FillList();
  void ShowTolerances();
  // "Solve Here" reads the four boxes as it starts: when each holds a value the solve takes
  // they are the tolerances it solves with (and keeps once it goes on to its result); else
  // the first that does not is refused in words, with the focus on it, and nothing is read.
  std::optional<KikuchiSolveSettings> TolerancesRead();
  void SelectSolutionForLabelling();
  // Captions the Kikuchi labels with solution n and shows them (refused for another pattern).
  void ShowSelectedSolution(int16_t n);
  // Only the captions of the labels for solution n (the overlay decides where they show).
  void CaptionSelectedSolution(int16_t n);
  // The size the window takes when it is loaded: room for all of its controls.
  void SizeToControls();
  // The place it then takes inside the main frame, clear of the pattern where it can.
  void PlaceInFrame();

  QLabel *Label7 = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
         *Label5 = nullptr;
  QRadioButton *OptDarkLine = nullptr, *OptBrightLine = nullptr;
  QPushButton *CmdDeleteKikuchiList = nullptr, *CmdAddKikuchi = nullptr;
  QListWidget* LstKikuchi = nullptr;
  QLineEdit *TxtdTolerance = nullptr, *TxtPlaneAngleTolerance = nullptr, *TxtMaxindex = nullptr,
            *TxtZoneAngleTolerance = nullptr;

 protected:
  void Loaded() override;
  void Unloaded() override;

 private:
  bool placePending_ = false;
};

// The pattern window's "Determine Orientation from Kikuchi lines": the list started anew, the
// window shown only on a calibrated pattern.
void OpenKikuchiWindowFromPattern();
// The Kikuchi labels of the pattern window: captions reset, shown at their places, hidden.
void ResetKLLabels();
void ShowKikuchiLabels();
void HideKikuchiLabels();
// Installs the services of the Kikuchi-line windows that core code and the pattern window call.
void RegisterKikuchiWindows();

}  // namespace qv
