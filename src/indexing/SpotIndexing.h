// The spot-pattern indexing of one crystallographic calculator: its number parsers, the
// measured values and tolerances it works with, the candidate planes of its three spots,
// their common solutions, the automatic run over every candidate of spot 1, and the texts
// it writes (list lines, report pieces, pattern labels). The calculator window reads its
// boxes into a CrystCalcEngine and shows what the engine made; every decision is here.
//
// All geometry is computed on the shared model CurrentIndexingStructure.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/IndexingStructure.h"
#include "state/CrystCalcState.h"
#include "state/IndexingState.h"

namespace qv {

// ---------------------------------------------------------------------------------------
// The calculator's number parsers. Each clears ErrorOccurred, and on a rejected text sets
// it, writes the warning into `warning` and returns 0. An empty text reads 0 without a
// warning. `warning` is emptied when the text is accepted.

// A non-negative decimal number, "," or "." as the one separator. A number whose nearest
// single is infinite or 0 (39 digits, a first digit past the 45th decimal) is refused in the
// words of the shared decimal reader, as by the next two.
double CalcDecNumberFromString(const std::string& text, std::string& warning);
// A 16-bit integer; one minus sign anywhere. A magnitude beyond 32767 is refused.
int16_t CalcIntNumberFromString(const std::string& text, std::string& warning);
// A non-negative decimal number or the ratio of two whole numbers ("1/3"); "3/" and "3/0"
// are refused, and so is a ratio whose nearest single is infinite or 0.
double CalcDecRatioNumberFromString(const std::string& text, std::string& warning);
// A decimal number of either sign with an optional exponent ("2.5E-1"); the warning is
// the text of the message box the caller shows. A number whose nearest single is infinite
// or 0 ("1E400", "-4E38", "1E-400") is refused in the words of the shared decimal reader.
double CalcDecSignedNumberFromString(const std::string& text, std::string& warning);

// True when the text is a complete value for the parser: not empty, not "-", and read
// without a warning.
bool IsCompleteInteger(const std::string& text);
bool IsCompleteLatticeValue(const std::string& text);

// ---------------------------------------------------------------------------------------
// Index arithmetic

// Divides h, k, l by 2, 3, 5, 7, 11 while one divides all three. (0 0 0) shows "Invalid
// indices : 0 0 0" and stays.
void ReduceTriplet(int16_t& h, int16_t& k, int16_t& l);
// True for a model written with four indices: hexagonal, or trigonal on hexagonal axes.
bool IsFourIndexModel(const IndexingStructure& s);
// "[u v w]", followed by " = [U V T W]" for a four-index model.
std::string ZoneText(const IndexingStructure& s, int16_t u, int16_t v, int16_t w);
// The reduced common zone of two planes (their cross product in lowest terms); false for
// parallel planes, which have none.
bool CommonZoneOf(int16_t h1, int16_t k1, int16_t l1, int16_t h2, int16_t k2, int16_t l2,
                  std::array<int16_t, 3>& zone);
// Whether a plane passes the centring rule of the letter ("R" only on hexagonal axes).
bool AllowedByCentring(char centring, bool rhombohedralAxes, int16_t h, int16_t k, int16_t l);

// ---------------------------------------------------------------------------------------
// One calculator's indexing.

// What a step tells its window: the message it showed (for tests) is shown through MsgBox;
// list lines are returned here.
struct CrystCalcEngine {
  // Working values typed into the window.
  float Measuredd1 = 0;
  std::array<float, 2> Measuredd3{};       // spot 2, spot 3
  std::array<float, 2> MeasuredAngle3{};   // spot 2, spot 3 from spot 1
  float MeasuredAngle34 = 0;
  float dTolerance = 5, AngleTolerance = 2;
  int16_t MaxPlaneIndex = 10;
  int16_t Order1 = 1, Order3 = 1;
  float ZoneAngle = 0, ZoneAngleTolerance = 4;
  int16_t MaxZoneIndex = 10;
  char WindowCentering = ' ';
  // Plane h1 (h, k, i, l) as typed, and whether its boxes hold a complete plane.
  std::array<int16_t, 4> Hkl1{};
  bool Hkl1Complete = false;
  // The six lattice texts hold a complete positive cell.
  bool CellComplete = false;

  // Candidates of spot 1: h, k, i, l and d.
  std::vector<std::array<int16_t, 4>> PossibleHkl5;
  std::vector<double> Possibled5;
  // Candidates of spots 2 and 3: h, k, l, d and the angle to h1 [degrees].
  std::vector<std::array<int16_t, 3>> PossibleHkl3, PossibleHkl4;
  std::vector<double> Possibled3, Possibled4, PossibleAngle3, PossibleAngle4;
  // Common solutions of the last pairing (1-based candidate numbers).
  std::vector<std::array<int16_t, 3>> CommonZone;
  std::vector<double> CommonAngle34;
  std::vector<int16_t> CommonIndex3, CommonIndex4;
  std::vector<std::string> CommonLines;
  std::array<int16_t, 3> LastCommonZone{};
  int16_t SelectedD1Candidate = -1;
  // The last listing or pairing was refused because its list would pass 32767 lines.
  bool ListOverflow = false;

  int16_t NPossible5() const { return static_cast<int16_t>(PossibleHkl5.size()); }
  int16_t NPossible3() const { return static_cast<int16_t>(PossibleHkl3.size()); }
  int16_t NPossible4() const { return static_cast<int16_t>(PossibleHkl4.size()); }
  int16_t NCommon() const { return static_cast<int16_t>(CommonZone.size()); }
  void ClearSpot23();  // spot-2, spot-3 and common lists

  // The listings. Each returns its list lines (empty when refused); a refusal shows its
  // message unless QuietSolutionFlag is set ("First fill in cell parameters!" always). A
  // list that would hold more than 32767 lines is refused whole, with TooManyText.
  // ListSpot1 is the click of "List reflections with d_value (h1 k1 l1)".
  std::vector<std::string> ListSpot1();
  std::vector<std::string> ListSpot2();
  std::vector<std::string> ListSpot3();
  // Pairs the two lists ("Find Common Solution ..."); fills CommonLines.
  void FindCommonSolutions();
  // The list lines of the spot-1 candidates as they stand.
  std::vector<std::string> Spot1Lines() const;
  // Makes candidate `line` (from 0) of spot 1 the plane h1; false for no such line.
  bool ChooseD1Candidate(int16_t line);

  // The range check of a spot's listing (0: spot 1, 1: spot 2, 2: spot 3): the message,
  // empty when every value is in range.
  std::string RangeProblem(int spot) const;

  // The automatic run over every candidate of spot 1, into `solutions` (replaced whole).
  // `report` gets the pieces of the indexing report and the progress when set.
  struct Report {
    std::function<void(int16_t /*m*/)> SolutionItem;  // after each d1 candidate
    // After each d1 candidate: `done` of `total`; true stops the run.
    std::function<bool(long done, long total)> Step;
  };
  enum class SolveEnd {
    Finished,  // every candidate was tried
    Refused,   // a check refused the run before it began (its message shown)
    Stopped,   // the user stopped it: no solution is kept
    TooMany,   // a list would pass its 16-bit limit (message shown): no solution is kept
  };
  SolveEnd AutoSolve(std::vector<SingleCrystalSolution>& solutions, const Report* report = nullptr);

 private:
  bool CellCheck();
  void ListPlanes(int spot, std::vector<std::string>* lines);
};

// The message of a list that would pass its 16-bit limit; `what` names its lines.
std::string TooManyText(const std::string& what);

// ---------------------------------------------------------------------------------------
// Texts

// The line of a zone kept by the zone-condition reduction: "[u v w]".
std::string ReducedZoneLine(const std::array<int16_t, 3>& z);

// Report pieces of the automatic run (each appended to the newest document).
std::string ReportHeadText(const SingleCrystalInfo& r, int16_t order1, int16_t order3, const CrystCalcEngine& e);
std::string ReportSolutionItemText(const CrystCalcEngine& e, int16_t m);
std::string ReportNoSolutionText();
std::string ReportEndText();

// The four label captions of solution s: spots 1, 2, 3 and the zone axis.
std::array<std::string, 4> SingleCrystalLabelTexts(const IndexingStructure& model, const SingleCrystalSolution& s);

// The angle [degrees] between the beam directions of two holder positions (goniometer tilt
// about the holder axis, then holder tilt about the axis the holder carries), in the
// specimen frame.
double TiltDifferenceDegrees(float gonio1, float holder1, float gonio2, float holder2);

// ---------------------------------------------------------------------------------------
// The model from a structure file: read whole into `out` (a copy of the present model)
// or refused with its message. Returns false on a refused file.
bool ReadIndexingModelFromStructureFile(const std::string& path, IndexingStructure& out);

}  // namespace qv
