// A crystal structure described in another unit cell. The new axes are given by the
// matrix P: (a', b', c') = (a, b, c) P, column j of P holding new axis j in the old basis;
// Q = P^-1. Fractional coordinates become x' = Q x + q, plane indices (h' k' l') =
// (h k l) P, direction indices [u' v' w'] = Q [u v w].
//
// The original structure is TransformFromStructure, the result TransformToStructure
// (state/CrystalState.h). Everything here works on the window's state `Transformation`
// and reports through message boxes and the status bar, so the transformation window
// only reads and fills its controls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/IndexingStructure.h"
#include "state/CrystalState.h"

namespace qv {

// The state of the transformation window; arrays from 0 (axis 0 = a, 1 = b, 2 = c).
struct CellTransformation {
  double P[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // P[i][j]: old axis i in new axis j
  double Q[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // P^-1 of the last calculation
  double OriginShiftQ[3] = {0, 0, 0};                  // q, in the new system
  float NewCAxis[3] = {0, 0, 0};                       // [U V W] of the new c axis, old system
  double DetP = 0;                                     // det P of the last calculation
  std::string HandednessText;                          // "Preserved", "Reversed" or empty
  std::string NewSystemName;                           // crystal system the new cell shows
  int16_t OriginalPlane[3] = {0, 0, 0};                // (h k l) in the old cell
  int16_t OriginalDirection[3] = {0, 0, 0};            // [p q r] in the old cell
  double OriginalCartesian[9] = {};                    // ax, ay, az, bx, ... cz [Angstrom]
  double TransformedCartesian[9] = {};                 // a', b', c' in the same frame
  double NewLattice[6] = {};                           // a', b', c' [Angstrom], angles [degrees]
  // The texts the elements of P were read from, as the user typed them ("0.6667", "2/3");
  // empty for an element set otherwise. Messages show an element so.
  std::string PTyped[3][3];
};

inline CellTransformation Transformation;

// Number reader of the P, UVW, p and q boxes: a decimal ("0.5", "0,5") or a ratio of
// whole numbers ("2/3"), with one minus sign anywhere that makes it negative. A refused
// text gives 0, sets ErrorOccurred and puts the reason into `warning` (empty otherwise).
double SignedDecRatioNumberFromString(const std::string& text, std::string& warning);
// Reader of the nine P boxes: SignedDecRatioNumberFromString, and a decimal typed to three
// places or more that is a fraction of denominator up to 12 rounded to those places (0.6667,
// -0.3333, 1.3333, 0.333333, 0.667) stands for that fraction, as a user types thirds and sixths:
// the fraction is returned, and `fraction` gets its text ("2/3", "-1/3", "4/3") where the
// typed decimal is not the fraction itself. Any other text gives its value as typed and an
// empty `fraction`: a ratio, a decimal near no such fraction, a decimal of fewer places (the
// fractions lie more than the typing precision apart from three places on only).
double PElementFromString(const std::string& text, std::string& warning, std::string& fraction);
// Index reader of the hkl and pqr boxes: digits and one minus sign anywhere. Anything
// else, or a value outside 16 bits, beeps, sets ErrorOccurred and gives 0.
int16_t SignedIntNumberFromString(const std::string& text);

// Determinant of a 3 x 3 matrix.
double det(const double (&m)[3][3]);

// Crystal system shown by a cell a, b, c, alpha, beta, gamma ("Cubic" ... "Triclinic").
std::string DetermineNewBravais(const double (&lattice)[6]);

// Lattice points per conventional cell of the structure: 1 (P), 2 (A, B, C, I), 4 (F),
// R: 3 on hexagonal axes and 1 on rhombohedral axes; 0 for an unknown centring.
int LatticePointsOfCentring(const CrystalStructure& s);

// The new-lattice calculation: TransformToStructure emptied, Q = P^-1, det P, the new
// cell, its crystal system, metric and indexing record. False when P is singular (the
// inversion has shown its message; TransformToStructure stays empty).
bool CalculateNewLattice(CellTransformation& t);

// The texts of the frame "Transformed system". Sets HandednessText; a volume changed by
// a non-integer factor is reported in the status bar with a beep.
struct NewLatticeTexts {
  std::string DetP, Handedness, System, NLatticePoints, VCell;
  std::string Lattice[6];
  std::string Q[3][3];  // Q[i][j] as shown in column j, row i
};
NewLatticeTexts ShowNewLatticeParameters(CellTransformation& t);

// One line per entry of the original structure, as the list "Atomic positions" shows it.
std::vector<std::string> OriginalSiteLines(const CrystalStructure& s);
// One line per entry of the transformed structure.
std::vector<std::string> TransformedSiteLines(const CrystalStructure& s);

// The proposal of P from a new c axis: new c = [U V W] (NewCAxis, reduced to whole
// numbers in place), a' the shortest lattice vector perpendicular to it, b' = c' x a'.
// False (after its message) when no such a' exists or the axis is zero.
struct PProposal {
  int16_t a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, c[3] = {0, 0, 0};
};
bool ProposePFromCAxis(CellTransformation& t, const IndexingStructure& original, PProposal& out);

// The transformation of indices. Texts of each half stay empty when that half was not
// transformed (a box without a number).
struct IndexTexts {
  bool PlaneDone = false, DirectionDone = false;
  std::string dFrom, dTo, HStarFrom, HStarTo;
  std::string Plane[3], Direction[3];
};
// Runs the new-lattice calculation first, so P, Q and the new cell belong together;
// returns false when P is singular.
bool TransformIndices(CellTransformation& t, const std::string (&hkl)[3], const std::string (&pqr)[3],
                      IndexTexts& out);

// Builds TransformToStructure from scratch (the new-lattice calculation runs first): every
// entry of the original, translated by each lattice translation of the original that gives
// its own lattice point of the new cell (|det P| of them for a P of whole numbers; the
// original cell alone when Q is of whole numbers), mapped with Q and q into the new cell. Two
// positions closer than kSamePlaceDistance are one place: an image that falls on a place
// already held by the same site is the same atom, and a place whose summed occupancy would
// pass 1 refuses the entry. Stored as P 1. False, with nothing stored, when P is singular,
// when a new axis is not a lattice vector of the original (a whole-number combination of a,
// b and c, a centring translation of its lattice added or not; such a cell does not repeat
// the structure) or the result would hold more positions than a structure can (32766); the
// last two are said.
bool FillUpTransformToStructure(CellTransformation& t);

// "Save Transformed structure": refuses an empty result with its message; the record
// keeps its own name whatever file name was chosen.
void SaveTransformedStructure();

// The conventional matrices as the texts of the nine P boxes, boxes[i][j] = P[i][j].
// The rhombohedral ones test CurrentStructure and refuse with their message (false).
bool ConventionalRToR1(std::string (&boxes)[3][3]);
bool ConventionalR1ToR(std::string (&boxes)[3][3]);
// P = M^-1, M the Cartesian matrix of the original cell; false when M is singular.
bool ConventionalToDescartes(const IndexingStructure& original, std::string (&boxes)[3][3]);

}  // namespace qv
