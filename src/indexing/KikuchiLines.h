// The marked Kikuchi line pairs: the beam position, the evaluation of one drawn pair into a
// band (centre line, g vector, spacing, foot point) and of the three pairs together (plane
// angles, zones, zone and beam angles, clockwise order), the add and clear of the list, and
// what the overlay draws. Positions are pattern-file pixels, x to the right, y downward.
//
// An add is checked first (calibration, coinciding end points, zero width, lines that do not
// make a band, parallel bands, collinear zones) and evaluated into a copy of KikuchiList that
// replaces the list only when the whole evaluation went through.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/KikuchiListState.h"

namespace qv {

// The two lines of one pair, whole pattern-file pixels.
struct DrawnKikuchiPair {
  double DarkX1 = 0, DarkY1 = 0, DarkX2 = 0, DarkY2 = 0;
  double BrightX1 = 0, BrightY1 = 0, BrightX2 = 0, BrightY2 = 0;
};

// The calibration the evaluation uses.
struct KikuchiCalibration {
  double Resolution = 0;  // p, pixels per inch
  double Llambda = 0;     // camera constant [mm·Å]
  double Lambda = 0;      // wavelength [Å]
  double Width = 0, Height = 0;  // picture size [px]
  static KikuchiCalibration Current();
  // Spacing from a band width S [px] and small angle [rad] from a picture distance r [px].
  double Spacing(double S) const { return Resolution * Llambda / (S * 25.4); }
  double Angle(double r) const { return Lambda * r * 25.4 / (Resolution * Llambda); }
};

// The pair the marking state holds now (DarkLineX1 ... BrightLineY2).
DrawnKikuchiPair MarkedKikuchiPair();

// Evaluates pair n (1..3) of `list` from the drawn lines, then the combined values for
// n = 2 and 3. Returns the refusal text when the geometry does not give a band, a zone or
// three zones in a triangle; `list` is then partly written and must be dropped.
std::optional<std::string> Evaluate1Kikuchi(KikuchiListRecord& list, int n, const DrawnKikuchiPair& pair,
                                            const KikuchiCalibration& cal);
std::optional<std::string> EvaluateKLAnglesAndZones(KikuchiListRecord& list, int n, const KikuchiCalibration& cal);
// Exchanges pairs 2 and 3 (the fields as the clockwise order needs them).
void ChangeToClockwise(KikuchiListRecord& list);

// The line of the window's list for pair n (1..3).
std::string KikuchiPairListLine(int n, const KikuchiPair& pair);
// The list lines of pairs 1 .. count.
std::vector<std::string> KikuchiPairListLines(const KikuchiListRecord& list, int count);

// The outcome of the add, for the window to finish (repaint, overlay, option back to dark).
enum class KikuchiAddResult { Refused, Full, Added };
// "Add Selected Kikuchi Line-pair to the List": the checks, the evaluation and the commit;
// messages shown here. KikuchiListLines follows the list.
KikuchiAddResult CmdAddKikuchi();
// "Delete Kikuchi List": the list emptied, the solution store emptied; false (after its
// message) when the pattern is not calibrated.
bool CmdDeleteKikuchiList();
// "Set Beam-direction": the beam at the pattern pixel under the cross-hair (with the view
// shift), then its message.
void SetBeamAtCrossHair();

// A box point (picture-box pixels) as a pattern-file point for the present view, view shift
// included: the one conversion of the beam, the marked lines and the manual line.
void BoxToPatternPoint(double u, double v, double& x, double& y);
// A pattern-file point in picture-box pixels for the present view, view shift included.
void PatternPointToBox(double x, double y, double& u, double& v);

// What the overlay draws over the picture box (box pixels), and where the labels stand.
struct OverlayLine {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int R = 0, G = 0, B = 0;
  int ExtraWidth = 0;  // added to the drawing width
};
struct OverlayCircle {
  double X = 0, Y = 0, Radius = 0;
};
struct KikuchiOverlay {
  std::vector<OverlayLine> Lines;
  std::vector<OverlayCircle> Circles;  // colour (0, 0, 255)
  bool Labels = false;                 // three pairs: the labels are placed and shown
};
KikuchiOverlay OverlayKikuchiGeometry(double boxWidth, double boxHeight);

// The eight label captions after a reset.
const std::vector<std::string>& ResetKikuchiLabelCaptions();
// Label i (0..7): its place (box pixels) and whether it is shown, after ShowKikuchiLabels.
struct KikuchiLabelPlace {
  double Left = 0, Top = 0;
  bool Visible = true;
};
std::vector<KikuchiLabelPlace> KikuchiLabelPlaces(double twipsPerPixel);

}  // namespace qv
