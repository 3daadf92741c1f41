// The window of arithmetic on distributions: the operation chosen with an option button,
// operand 1, operand 2 and the destination chosen in three lists, a scaling factor, and
// "Calculate", "OK: Calculate and Quit" and "Cancel".
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/QtChildWindow.h"
#include "distribution/MathOperations.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qv {

class frmMath final : public QtChildWindow {
  Q_OBJECT
 public:
  frmMath();

  // Refills the three lists for the Q-space operations.
  void InitLists();
  // True when the calculation stored its result; false when it was refused or opened a
  // frame of the chart that calculates later.
  bool CmdApplyMath_Click();
  // A frame of the chart begun here that ends without a stored result (its Cancel, or an OK
  // whose calculation is refused) takes back the empty memory the opening made for the lists.
  void FrameEndedWithoutResult();
  // The window is gone (closed, or hidden by its OK or by a frame of its own that has ended):
  // the empty memory it made for its lists goes with it. A memory the user stored stays.
  void EmptyMemoryGoesWithTheWindow();
  // The OK of the spline's frame: the spline through the knots on the operand and into the
  // destination its start took, whatever the window shows now (shown again meanwhile, it may
  // hold another operation or none). True when the result was stored.
  bool FinishSpline();
  // The spline's destination, a memory chosen as its knots began, was deleted while they
  // waited on the chart: said in words (true), and nothing is to be stored anywhere.
  bool SplineDestinationDeleted();
  // Compare memory `deleted` of `count` was deleted: the memory chosen for the result of a
  // spline whose knots wait follows its curve, and so do the memories' entries of the lists,
  // from which the polynomial's and the window's frames calculate at their OK; the deleted
  // one itself is chosen no more.
  void MemoryDeleted(int16_t deleted, int16_t count);
  // A memory chosen in the lists was deleted while a frame begun here waited on the chart:
  // said in words (true), and the frame's OK calculates nothing.
  bool FrameChoiceDeleted();
  void CmdOKMath_Click();
  // The operation, its requests and the scaling factor as they are now are what leaving the
  // window without a calculation puts back: taken as the window opens and after each
  // calculation that stored its result.
  void KeepChoices();
  bool KeepsChoices() const { return static_cast<bool>(putBackChoices_); }
  // A project opened or reset: what the window kept to put back belongs to the project
  // before, and goes without being put back.
  void ForgetWhatItKept();
  // The polynomial's or the window's frame begun here waits on the chart: it calculates at
  // its OK from the operation and the lists as they stand.
  bool FrameWaits() const;
  // Shown again over such a frame, the window holds the choices of its calculation: they are
  // shown, not changed (no operation, list, Calculate or OK to click), and its Cancel ends the
  // frame as the frame's own Cancel does. Open again once the frame has ended.
  void ChoicesOpen(bool open);
  // Selects the first entry of list 1 (or of the result list) equal to the text.
  bool Selec1(const std::string& text);
  bool SelecRes(const std::string& text);

  QLabel *Label1, *Label2, *Label3, *LblInput2;
  QListWidget *LstDist1, *LstDist2, *LstResult;
  QGroupBox* FrmOperation;
  QRadioButton *OptScale, *OptIntegrate, *OptAdd, *OptReplace, *OptConvolute, *OptSubtract, *OptMultiply,
      *OptDivide, *OptFT, *OptFTBack, *OptPolynom, *OptSpline, *OptReduceByConst, *OptApplyWindow;
  QLineEdit* TxtScaleFactor;
  QPushButton *CmdCancelMath, *CmdApplyMath, *CmdOKMath;

 protected:
  void Loaded() override;
  bool QueryUnload() override;

 private:
  void Choose(QRadioButton* option);
  // The first "Calculate" of the polynomial fit and of the window: the frame of the
  // distribution window in which the user picks the channels; its "OK" calculates.
  void OpenPolynomialFrame();
  void OpenWindowFrame();
  void ConnectDistributionFrames();
  // The first "Calculate" of "Spline": the knots of operand 1 adjusted on the distribution
  // chart; the chart frame's "OK" calculates.
  void StartSpline();
  // The spline begun by StartSpline, until its frame ends: its operand as decoded then and
  // its destination (a new memory goes to the next free one at the OK).
  std::optional<MathRequest> spline_;
  bool splineToNewMemory_ = false;
  // The number of the spline's destination memory as it was chosen, for the words that say it
  // was deleted.
  int splineChosenMemory_ = 0;
  // The words for a memory chosen in the lists that a deletion took away; empty: none.
  std::string frameChoiceDeleted_;

  // Memory 1 was made empty by this window's opening and no result has been stored into it.
  bool madeEmptyMemory_ = false;
  // The empty memory goes: put back as before the opening, or taken out from under the
  // memories the user added beside it, the work counting as saved or not as before.
  void DropEmptyMemory();
  // A result stored: into memory 1, the empty memory becomes the user's; into a new memory,
  // the empty one goes from under it.
  void ResultStored(const MathRequest& rq);
  // The last Calculate was refused for a frame that waits on the chart: its OK leaves the
  // window open as it was.
  bool refusedOverAFrame_ = false;
  // The memories as they were before the opening made the empty one, for a leaving without
  // a calculation.
  std::function<void()> putBackMemories_;
  // The spline's working curve and knots as they were before "Spline" filled them from the
  // operand, for a frame that ends without a result.
  std::function<void()> putBackSpline_;
  // The choices of the window as KeepChoices found them.
  std::function<void()> putBackChoices_;
  // The curve selected on the chart and the selection stores as the polynomial's or the
  // window's frame found them: their double-clicks select the curve they pick on.
  std::function<void()> putBackSelection_;
  void KeepChartSelection();
  void PutBackChartSelection();
  void KeepFramePicks();
  // The polynomial's, the window's or the spline's frame still open on the chart ends as by its Cancel.
  void CancelFramesOnTheChart();

 public:
  // What the frames pick and have typed (the polynomial's left boundary and order, the
  // transmission window's borders and decay lengths) as the first of them opened found it,
  // for a frame that ends without a result.
  std::function<void()> putBackPicks_;
};

// "&Distribution Math" of the distribution window and "Distribution Math ..." of the
// direct-space window: the window shown over the others.
void OpenMathWindow(bool checkCalibration);

}  // namespace qv
