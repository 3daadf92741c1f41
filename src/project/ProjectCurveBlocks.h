// The distribution group of the project file: [Distributions], the curve blocks ([Gross]
// and the curves derived from it), [Background], [Merged], the option and chart-appearance
// blocks, and the nested [PropertiesOfACurve] block that carries a curve's display record.
//
// The readers fill a CurveBlocksImage; Install() puts it into the program's state once the
// whole file has been read.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/VbArray.h"
#include "state/ChartState.h"

namespace qv {

class BlockReader;
class ProjectCursor;
class ProjectWriter;

// [PropertiesOfACurve]: writer and reader of one display record.
void SavePropertiesOfACurve(ProjectWriter& w, const PropertiesOfACurve& p);
// Reads the block whose line has just been taken, up to its end line.
void DecodePropertiesOfACurve(BlockReader& b, PropertiesOfACurve& p);
// At the place where a curve block may carry its nested properties block: reads it, or
// leaves the block's own end line to the caller; anything else there refuses the file.
void ReadNestedProperties(BlockReader& b, PropertiesOfACurve& p);

// One value of a settings block as read, before it is put into its variable.
using SettingValue = std::variant<double, float, bool, int16_t, std::string>;

// One per-channel curve of the distribution group, as read.
struct CurveImage {
  bool read = false;  // the count was accepted: the curve exists
  VbArray<double> values, companion, sigma;
  VbArray<int32_t> counts;
  double min = 0, max = 0;
  bool show = false;
  std::string source = "Gross";
  size_t sourceLine = 0;  // the line of the source in the file ([Net]), 0 where none was read
  PropertiesOfACurve properties;
};

struct BackgroundImage {
  bool read = false;
  VbArray<double> fitted, sigma;
  double min = 0, max = 0;
  bool show = false, showPoints = false, fittedFlag = false;
  std::string source = "Gross";
  size_t sourceLine = 0;  // the line of the source in the file
  int16_t minPoints = 4;
  bool pointsRead = false;
  int16_t nPoints = 0;
  bool keyEdited = false;
  VbArray<double> pointsX, pointsY;
  int16_t nFitPoints = 0;
  VbArray<double> fitX, fitY;
  std::string shape;
  bool logNormal = false;
  int16_t nSpline = 0;
  VbArray<double> splineY2;
  int16_t polyOrder = 0;
  VbArray<double> polyCoefficients;
  double coef2 = 0, coef1 = 0, coef0 = 0;
  double centre = 0, centreExp = 0, amplitude = 0, variance = 0;
  int16_t selectedPoint = 0, tombRows = 0, tombColumns = 0, rmaxOfPattern = 0;
};

struct MergedImage {
  bool read = false;
  std::string source = "Gross";
  size_t sourceLine = 0;  // the line of the source in the file, 0 where none was read
  int16_t n = 0;
  VbArray<double> x, y;
  double min = 0, max = 0;
  bool show = false;
  double rToQ = 0;
  std::string name;
  PropertiesOfACurve properties;
  bool listRead = false;
  std::vector<std::string> alreadyMerged;
};

// A curve converted into its integral (the gross distribution, and the gross from the
// corrected pattern, weighted with the Q of each channel), as read.
struct IntegralImage {
  bool read = false;
  size_t line = 0;  // the line of its name
  VbArray<double> values;
  double max = 0;
  bool show = false;
};

struct CurveBlocksImage {
  bool distributions = false;
  int16_t compareRdim = 0;
  size_t distributionsLine = 0;  // the line of its count
  size_t grossLine = 0;          // the line of the count of [Gross]
  int16_t rdim = 0;
  // [Gross]: values Gross, counts GrossNPoints; the axes beside them.
  CurveImage gross;
  // After the deviations of [Gross]: the integrals of the gross curves, where they exist.
  IntegralImage grossIntegral, fromCorrectedIntegral;
  VbArray<double> qAxis;
  VbArray<float> twoThetaAxis;
  double grossMaxAlt = 0;
  // [GrossFromCorrected]: values and counts, and the black level of the corrected pattern.
  CurveImage fromCorrected;
  float blackLevel[4] = {0, 0, 0, 0};  // maximum, minimum, mean, standard deviation
  CurveImage aboveAverage;  // values, companion: the number of pixels
  CurveImage maxOfRing, minOfRing;
  CurveImage net;  // values, sigma, source
  CurveImage netAboveAverage;  // values, counts
  BackgroundImage background;
  MergedImage merged;
  // The settings blocks: the values read, in the order of their lines (-1: no block).
  std::vector<SettingValue> controlOptions, graphAppearance;
  std::vector<size_t> controlOptionLines;  // the line of each value of controlOptions
  bool controlOptionsRead = false, graphAppearanceRead = false;
  // The fit target the opening puts in force, settled against the other blocks.
  std::optional<std::string> fitTarget;

  static CurveBlocksImage FromState();
  void Install() const;
  // The limit-setting switch as the [ControlOptions] block read it, when Install() puts the
  // block in force; unset otherwise.
  std::optional<bool> LimitSetting() const;
  // Whether Install() puts a fit target read from [ControlOptions] in force.
  bool PutsFitTarget() const;
  // Whether Install() puts the distribution the next peak search takes, read from
  // [ControlOptions], in force.
  bool PutsPeakSearchChoice() const;
};

// Reads the block of `keyword` (its line taken) when it is one of the group; false for
// every other keyword.
bool DecodeCurveBlock(ProjectCursor& c, const std::string& keyword, CurveBlocksImage& into);
// Once the file has been read: a count of the distributions above the channels of [Gross]
// where no compare memory is kept (`memoriesKept`) is taken as those channels, with a note.
void SettleDistributionsCount(ProjectCursor& c, CurveBlocksImage& m, bool memoriesKept);
// Once the file has been read: the integral of the gross curve from the corrected pattern
// without that curve ([GrossFromCorrected]) is not taken, with a note naming its line.
void SettleIntegrals(ProjectCursor& c, CurveBlocksImage& m);

// The memory a distribution's name gives ("Memory k", or "Memory-k" with `hyphen`), or 0.
int NamedMemory(const std::string& name, bool hyphen);

// A distribution a block of a result names: where the block was read, its name (which the
// settling may replace) and the name's line, 0 where the block ends before it.
struct NamedInBlock {
  std::string* value = nullptr;
  size_t line = 0;
};
// What the other blocks of the file say about the choices of [ControlOptions].
struct ChoicesElsewhere {
  int16_t memories = 0;                        // the compare memories the project opens with
  size_t memoriesLine = 0;                     // the line of their count ([Memories]; 0: none read)
  const std::string* lastFitTarget = nullptr;  // the target of the last fit ([Fitted]), where read
  NamedInBlock qiqSource;                      // the source of Q*i(Q) ([QiQ])
  NamedInBlock qiqMadeOf;                      // what the Q*i(Q) of [QiQ] was calculated from
  NamedInBlock peakSearched;                   // the distribution searched for peaks ([Peaks])
};
// Once the file has been read: each choice of a distribution ([ControlOptions], the
// background's source, the sources of [Net] and [Merged] and the names of [QiQ] and [Peaks])
// that names no distribution of the
// project, or a memory it does not hold, is replaced with a note; the name a block of a
// result holds is in force over the options' line; the fit target is settled (see fitTarget).
void SettleChoices(ProjectCursor& c, CurveBlocksImage& m, const ChoicesElsewhere& e);

// Writes [Distributions] and the blocks of the group up to [Merged], each when it exists.
void SaveDistributionCurves(ProjectWriter& w);
void SaveControlOptions(ProjectWriter& w);
void SaveGraphAppearance(ProjectWriter& w);

}  // namespace qv
