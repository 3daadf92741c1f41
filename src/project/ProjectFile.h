// The project file (".qve"): a text file of keyword blocks that holds the whole piece of
// work. A block begins with its quoted keyword line ("[File]") and ends with the same
// keyword ending in " End]"; between them stand its value lines, one item a line.
//
// Reading never touches the program's state until the whole file has been read: the
// blocks fill a ProjectImage, which is installed only after the last block. A damaged
// file (a block cut off, a list shorter than its count, a count that the lines after it do
// not bear out, an item of the wrong kind) is refused with one message that names the file,
// the line and the block and says what was expected there, and the open project stays as it
// was. A single value that no project can hold (a length, size or centre that is not finite
// or lies outside what it can be, a density no matter has, a computed marker's structure
// without a name, scattering factors that name no table) refuses only itself: the project
// opens with another value in its place (0 where a value was not given, the middle of the
// picture for a centre, the program's own value elsewhere), and a note names the value, its
// line and block, what a value must be and what was put in its place.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/IndexingStructure.h"
#include "common/RecordFile.h"
#include "project/ProjectCrystCalcBlocks.h"
#include "project/ProjectCurveBlocks.h"
#include "project/ProjectPhaseBlocks.h"
#include "state/PictureState.h"

namespace qv {

// What the blocks read, collected before it is installed.
struct ProjectImage {
  PictureInfo picture;
  // Program-wide display settings carried by [File].
  bool FixRefCircleFlag = false;
  bool OverlayShiftOfReferenceCircleFlag = true;
  bool OverlaySingleCrystalIndicesFlag = false;
  bool OverlayKikuchiFlag = false;
  int16_t LabelFontSize = 0;
  bool ShowAsInFileFlag = true;
  bool OverlayBeamFlag = false;
  float SpotMaskRadius = 4;
  // Every copy of these eight settings, in the order read (every [File] block holds them
  // again, the calculators' too): the notes on copies that disagree, or that hold a value the
  // setting cannot have, are made once the whole file has been read, as a copy after them may
  // still give the setting.
  struct SettingCopy {
    size_t line = 0;
    std::string block;   // the block it stands in, as a note names it
    double number = 0;   // the value (a switch: 1 or 0)
    std::string value;   // as the file writes it
    bool taken = true;   // false: a value the setting cannot have
    std::string why, standIn;  // for one not taken: what the setting can be, what takes its place
  };
  std::array<std::vector<SettingCopy>, 8> settingCopies;
  // The distribution group: curves, background, merged, options and chart appearance.
  CurveBlocksImage curves;
  // The peaks, markers, memories and pair-correlation curves.
  PhaseBlocksImage phases;
  // The single-crystal calculations, when the file holds them.
  std::optional<CrystCalcImage> crystCalc;
  // The file was written by a program before 1.0.1, which took the spots read out with the
  // cursor, the Kikuchi lines and the beam in the measure of the picture as drawn, where
  // column c covered c - 1 <= x < c. They are moved into the one picture measure
  // (pattern/PictureMeasure.h) when the file has been read. The centres, the ellipse and the
  // mask were already in it.
  bool picksDrawnMeasure = false;
  // The notes on single values that were not taken, shown once the project has opened.
  std::vector<std::string> notes;
  // The message on a file written by an older or a newer version, told once the file has
  // been read (before a refusal of it); empty when the versions agree.
  std::string versionMessage;

  // The image of the present state; `fresh` starts the picture record from its reset
  // values, as a newly opened project does.
  static ProjectImage FromState(bool fresh);
  // The picture record that Install gives over `current` (whose project-file name stays).
  PictureInfo InstalledRecord(const PictureInfo& current) const;
  void Install() const;
};

// One refused read: what is wrong, in the user's words ("a number is expected here; the line
// holds \"abc\""), the line (0: the line taken last) and the block being read ("[Structure]
// in [Markers]"; empty between blocks). The reader makes of it the one message the user
// gets, naming the file, the line and the block (`message`).
struct ProjectReadError : std::runtime_error {
  explicit ProjectReadError(std::string cause_, size_t line_ = 0, std::string block_ = {})
      : std::runtime_error(cause_), cause(std::move(cause_)), line(line_), block(std::move(block_)) {}
  std::string cause;
  size_t line;
  // The lines of the other values the one on `line` is weighed against (a first index of a
  // list against its last): the message names them all with it.
  std::vector<size_t> others;
  std::string block;
  std::string message;
};

// The last sentence of every refusal: the opening stops before anything of the work in hand
// has changed.
inline constexpr const char* kNothingOpenedText = "Nothing was opened; the work in hand stays as it was.";
// "line 61", or, for several lines (0s left out, each once), "lines 61 and 74" and "lines 5, 6
// and 7".
std::string LinesText(std::vector<size_t> lines);
// The whole message of a refused read of `file`.
std::string RefusalText(const std::string& file, const ProjectReadError& e);
// The cause of a refusal (or a note) for a block whose channel count is not that of the
// distribution (`rdim`; 0: none read before it); `holder` says whose channels they are. The
// count of the distribution stands in another block ([Gross]), on `rdimLine` (0: not in this
// file): the words name it, and the refusal or note names it with the block's own count line.
std::string ChannelCountMismatch(long count, long rdim, const std::string& holder = "a curve has",
                                 size_t rdimLine = 0);

// What a number of a project can mean. A value outside [low, high] (a value that is not
// finite included) is one that no project can hold: it is not taken, another takes its place
// and a note says so.
struct ValueRule {
  double low, high;
  const char* meaning;  // ends "it is not taken: <meaning>."
};
inline constexpr double kLargestValue = 1.7976931348623157e308;
inline constexpr double kSmallestAbove0 = 4.9406564584124654e-324;
inline constexpr ValueRule kFiniteRule{-kLargestValue, kLargestValue, "a number of a project is finite"};
inline constexpr ValueRule kNotGivenRule{0, kLargestValue, "it is a finite number above 0, or 0 where it was not given"};
inline constexpr ValueRule kAbove0Rule{kSmallestAbove0, kLargestValue, "it is a finite number above 0"};
// Positions, sizes and vectors on a picture, in its pixels: no picture is larger than 32767
// pixels a side, and a centre or a point far beyond a picture's edges is none of its.
inline constexpr double kFarestPixel = 65534;
inline constexpr ValueRule kPixelRule{-kFarestPixel, kFarestPixel,
                                      "a place on a picture lies within 65534 pixels of its corner"};
inline constexpr ValueRule kPixelSizeRule{0, kFarestPixel, "a size on a picture lies between 0 and 65534 pixels"};
inline constexpr ValueRule kFractionRule{0, 1, "it lies between 0 and 1"};
// The largest number below 1.
inline constexpr double kBelow1 = 0.99999999999999989;
// The most channels a distribution has: it reaches from its centre to the farthest corner of
// the picture.
inline constexpr double kLongestDistribution = 32767;
// Values made of pixel values, which are numbers of single precision: a pixel value itself,
// and the distributions (means, extremes, differences, fits and their parameters), which no
// sum of such values takes beyond +-1E+39.
inline constexpr double kLargestSingle = 3.4028234663852886e38;
inline constexpr ValueRule kPixelValueRule{-kLargestSingle, kLargestSingle,
                                           "a pixel value is a number of single precision (within +-3.4E+38)"};
inline constexpr ValueRule kIntensityRule{-1e39, 1e39,
                                          "a value of a distribution, made of pixel values of single precision, lies "
                                          "within +-1E+39"};
inline constexpr ValueRule kDeviationRule{0, 1e39, "a standard deviation lies from 0 to 1E+39"};
// A count of pixels or points.
inline constexpr ValueRule kPointCountRule{0, 32767.0 * 32767.0,
                                           "a number of pixels lies from 0 to the 1073676289 pixels of the largest "
                                           "picture"};
// The scattering vector [1/nm] and the scattering angle [milliradians] of a channel or point.
inline constexpr ValueRule kQRule{0, 1e6, "a scattering vector Q lies from 0 to 1E+6 1/nm"};
inline constexpr ValueRule kTwoThetaRule{0, 3142, "a scattering angle 2Theta lies from 0 to 3142 milliradians"};
// Angles in degrees, and in radians.
inline constexpr ValueRule kAngleRule{-360, 360, "an angle lies within +-360 degrees"};
inline constexpr ValueRule kRadiansRule{-6.2832, 6.2832, "an angle lies within +-6.2832 radians (one turn)"};
// Lengths of crystals and samples [Angstrom or nm], and the lengths of the direct space.
inline constexpr ValueRule kLengthRule{0, 1e6, "it lies from 0 (not given) to 1E+6"};
// Values with a meaning of their own but no natural bound (weights, amounts, parameters of
// models and formulas, limits of the fit).
inline constexpr ValueRule kParameterRule{-1e39, 1e39, "a parameter lies within +-1E+39"};
// Whole numbers: a font size in points (0: the window's own), and a choice among the
// program's settings that has a number where none is chosen yet.
inline constexpr ValueRule kFontSizeRule{0, 1000, "a font size lies from 1 to 1000 points, or is 0 for the window's own"};
// Values the program keeps for other versions and uses nowhere: any number.
inline constexpr ValueRule kReservedRule{-kLargestValue, kLargestValue, "a reserved value is a finite number"};

// Whether `d`, read for a value kept in single precision, lies within `rule` as the Single it
// stands for; where only that Single does, `d` becomes it.
bool TakenAsSingle(double& d, const ValueRule& rule);
// A number of a file (`text`, read as `d`) for a value of single precision, as a note quotes it:
// one that `rule` keeps but a Single holds as 0 is said to be so, the reason it is not taken
// where the value is above 0 or not given.
std::string SingleText(const std::string& text, double d, const ValueRule& rule);

// One pass over the lines of a project file: a single cursor with a peek that does not
// consume. A UTF-8 byte-order mark before the first line is not part of it; lines end with
// CR LF, LF, CR alone or CR CR LF; blanks and tabs after the last character of a line are no
// part of it, nor are empty lines after the last one lines of it.
class ProjectCursor {
 public:
  ProjectCursor(const std::string& bytes, std::string file);
  ProjectCursor(const ProjectCursor&) = delete;
  ProjectCursor& operator=(const ProjectCursor&) = delete;
  bool AtEnd() const noexcept { return next_ >= lines_.size(); }
  // The next line without copying it; valid while the cursor lives.
  std::string_view PeekView() const noexcept;
  std::string_view TakeView();
  const std::string& Peek() const;
  std::string Take();
  // 1-based number of the line taken last.
  size_t LineNumber() const noexcept { return next_; }
  size_t LineCount() const noexcept { return lines_.size(); }
  size_t LinesLeft() const noexcept { return lines_.size() - next_; }
  const std::string& File() const noexcept { return file_; }
  // "<file>, line <n>, block <keyword>": where a value of line n stands (0: the line taken
  // last).
  std::string Where(const std::string& keyword, size_t line = 0) const;
  // The same for a value weighed against values of other lines (the wavelength against the
  // voltage): "<file>, lines m and n, block <keyword>", every line of them named (0: the line
  // taken last).
  std::string Where(const std::string& keyword, const std::vector<size_t>& lines) const;
  // A single value not taken: the note for the user, shown once the project has opened.
  void Note(std::string text) { notes_.push_back(std::move(text)); }
  // The same for a value of a kind (`kind`, e.g. "[Markers]/line d") that may recur: the
  // first one makes the note, the others are counted in it.
  void Note(const std::string& kind, std::string text);
  // A whole number written with decimals (`text`), read on the line taken last as `value`, the
  // whole number nearest to it. `note` (of `kind`, counted as above) says so, unless another
  // note names the line: that one says it (`read`, "Item 1 of the line holds \"2.5\", where a
  // whole number is expected, and it is read as 2, the whole number nearest to it.") before
  // its own words, so that the line has one note on what the project opens with.
  void Rounded(std::string kind, std::string note, std::string read, std::string text, double value);
  // The rounding on the line taken last is said by a note on the value itself, which quotes
  // the line (a value not taken).
  void DropRounded() noexcept;
  // The text of a whole number `value` read on `line` as the line holds it ("0.5" for a 0 read
  // from a number with decimals); where none was read so, `value` itself.
  std::string WholeText(double value, size_t line = 0) const;
  // The words a refusal at `line` adds where that line holds a whole number written with
  // decimals (" (the line holds \"0.5\", read as 0, the whole number nearest to it)"), or
  // nothing; a refusal that quotes the text already (`cause`) needs none.
  std::string RoundedOn(size_t line, const std::string& cause) const;
  std::vector<std::string> TakeNotes();
  // The layout of the blocks of the file against this version's, once [Program] has been read:
  // below 0 an older one (of a version that wrote fewer values), 0 this one (of this version,
  // or of an older one that writes every value this one does), above 0 a newer one (revision
  // included). Every version writes its number first: a file that names none (without
  // [Program], or with one that holds no version) is read as one of this version, its counts
  // checked against their lists as in such a file.
  void SetWriter(int relation) noexcept { writer_ = relation; }
  int Writer() const noexcept { return writer_; }
  // The line of the count of the distribution's channels ([Gross]) once it has been read (0:
  // none read): a block after it whose channels do not match names that line with its own.
  void SetChannelsLine(size_t line) noexcept { channelsLine_ = line; }
  size_t ChannelsLine() const noexcept { return channelsLine_; }
  // The same for the count of the distributions ([Distributions]), which the points of a
  // compare memory may not exceed.
  void SetDistributionsLine(size_t line) noexcept { distributionsLine_ = line; }
  size_t DistributionsLine() const noexcept { return distributionsLine_; }

 private:
  int writer_ = 0;
  size_t channelsLine_ = 0, distributionsLine_ = 0;
  // The decoded text once, and each line as its place in it (line ends removed).
  std::string text_;
  std::vector<std::string_view> lines_;
  mutable std::string peeked_;
  size_t next_ = 0;
  std::string file_;
  std::vector<std::string> notes_;
  struct Recurring {
    size_t note;
    long more = 0;
  };
  std::vector<std::pair<std::string, Recurring>> recurring_;
  // The whole numbers written with decimals, each with its line and the place of its note
  // among the notes (left empty until TakeNotes settles it).
  struct Rounding {
    std::string kind, note, read, text;
    double value = 0;
    size_t line = 0, at = 0;
  };
  std::vector<Rounding> roundings_;
};

// The blocks this program reads only inside another one ([PropertiesOfACurve] in a curve
// block, [Structure] in [Markers] and [f], the calculators' blocks in [CrystCalc]): the
// blocks they belong in, or nullptr for any other keyword.
const char* ParentsOfNestedBlock(std::string_view keyword);
// A block line of a block this program reads, at the top level or inside another, in any
// capitals: one standing where another block is expected is refused, as passing over it
// would lose its values without a word.
bool IsBlockOfThisProgram(std::string_view keyword);
// A line without its first and last character (the quotes of a String item).
std::string StrippedLine(const std::string& line);
// The end line of a block: the keyword without its last character, then " End]".
std::string EndLineOf(const std::string& keyword);
// A text in the user's words begins with a capital.
std::string Sentence(std::string s);
// An item as a refusal or a note quotes it ("abc" in quotes; nothing for an empty one).
std::string QuotedItem(std::string_view item);
// An item read where a number stands that is none, as a note says it ("abc" in quotes, "which
// is not a number"); a number written beyond what a number can hold ("1E-400") is said to lie
// nearer to 0, or farther from it, than a number can hold.
std::string NoNumberText(std::string_view item);

// A number as the file holds it, with its line, kept until what decides on it has been read.
struct HeldNumber {
  double value = 0;
  bool taken = true;  // a finite number
  std::string text;
  size_t line = 0;  // 0: not read (the block ended before it)
};

// The value lines of one block, read item by item. Each Read* answers false once the
// block has ended (an early end line: the value keeps what it had). An item of another kind
// than the one asked for refuses the file.
class BlockReader {
 public:
  BlockReader(ProjectCursor& cursor, std::string keyword, std::string readerName);
  // A block nested in `parent`, whose block line has just been taken.
  BlockReader(const BlockReader& parent, std::string keyword, std::string readerName);
  bool ReadString(std::string& v);
  bool ReadBool(bool& v);
  bool ReadInt16(int16_t& v);
  bool ReadInt32(int32_t& v);
  bool ReadDouble(double& v);
  bool ReadSingle(float& v);
  // A number with a meaning (`what`: "pattern centre X"): one outside `rule` is not taken,
  // `instead` takes its place and a note names the file, line, block, the value and what took
  // its place (`insteadText`, when the number alone does not say it). An item that is no
  // number refuses the file as elsewhere.
  bool ReadChecked(double& v, const ValueRule& rule, const std::string& what, double instead,
                   const std::string& insteadText = {});
  bool ReadChecked(float& v, const ValueRule& rule, const std::string& what, double instead,
                   const std::string& insteadText = {});
  bool ReadChecked(int16_t& v, const ValueRule& rule, const std::string& what, double instead,
                   const std::string& insteadText = {});
  bool ReadChecked(int32_t& v, const ValueRule& rule, const std::string& what, double instead,
                   const std::string& insteadText = {});
  // A number with a meaning that nothing can stand in for (a line of a marker): one outside
  // `rule` refuses the file, naming the value and what it must be.
  bool ReadRequired(double& v, const ValueRule& rule, const std::string& what);
  // The same with the value kept aside: true when it was read, `taken` false when it was not
  // taken (the caller decides what takes its place and says it in `Noted`).
  bool ReadNumber(double& v, const ValueRule& rule, bool& taken, std::string& text);
  // The note on a value not taken, of `kind` (notes of one kind in a block are counted in the
  // first), on `line` (0: the line taken last).
  void Noted(const std::string& kind, const std::string& what, const std::string& text, const ValueRule& rule,
             const std::string& instead, size_t line = 0);
  // The same for a value not taken for what the values of other lines are (`lines`, its own
  // among them): the note names every one of them.
  void Noted(const std::string& kind, const std::string& what, const std::string& text, const ValueRule& rule,
             const std::string& instead, const std::vector<size_t>& lines);
  // A number kept aside with its line (see HeldNumber); an item that is no number refuses the
  // file.
  bool ReadHeld(HeldNumber& n);
  // One item as a number, std::nullopt for an item that is none (taken all the same, not
  // refused): for values whose damage passes over a part of a block, not the file.
  bool ReadNumberIfAny(std::optional<double>& v);
  // The same, with the item as the file holds it (for a note that names it).
  bool ReadNumberIfAny(std::optional<double>& v, std::string& text);
  // The items of one multi-item line.
  bool ReadLine(std::vector<std::string>& items);
  // After the last expected item: the end line, or surplus lines of a newer writer up to it.
  // In a file of this version or an older one, lines left over after a count refuse the file,
  // naming the count: its list took fewer lines than it holds.
  void Finish();
  // The rest of the block passed over on purpose (a part of it left out with a note), up to
  // its end line: no count is in doubt.
  void PassOverRest() {
    counts_.clear();
    Finish();
  }
  // The counts read so far have been borne out by the values after their lists: what the
  // block holds after this puts none of them in doubt.
  void CountsSettled() noexcept { counts_.clear(); }
  // Passes over a block nested in this one that this program does not read (its block line
  // taken), up to its end line.
  void PassOverNested(const std::string& keyword);
  // Passes over the blocks this program does not read (another program's, a newer version's)
  // that stand next, each with a note: where a nested block may stand, before it, after it and
  // before the end line. A block line of this program, a value or the end line stays.
  void PassOverBlocksNotRead();
  bool Ended() const noexcept { return ended_; }
  // The next line is the block's end line (nothing is taken).
  bool EndsHere() const;
  // The items of the line in hand not read yet; the rest of that line dropped.
  size_t ItemsLeftOnLine() const noexcept { return items_.size() - itemIndex_; }
  // After the last item of a line the writer writes with these items alone: an item left on it
  // refuses the file at that line, as it would be read as the next value.
  void EndOfLine() const;
  // Before the next item of a line of several: a line that ends before it refuses the file,
  // as the item would be read from the next line (`items`: how many the line holds).
  void MoreOnLine(size_t items);
  // The line in hand holds several items, read one after the other: without it, a second
  // item of a line refuses the file (a line of one value holds one).
  void Several() noexcept { several_ = true; }
  void DropRestOfLine() noexcept { itemIndex_ = items_.size(); }
  ProjectCursor& Cursor() noexcept { return cursor_; }
  const std::string& Keyword() const noexcept { return keyword_; }
  const std::string& ReaderName() const noexcept { return readerName_; }
  // The block as a refusal or a note names it: "[Structure] in [Markers]".
  std::string BlockName() const;
  // "<file>, line <n>, block <name>" (0: the line taken last).
  std::string Where(size_t line = 0) const { return cursor_.Where(BlockName(), line); }
  // "<file>, lines m and n, block <name>": a value and those of other lines it is weighed
  // against.
  std::string Where(const std::vector<size_t>& lines) const { return cursor_.Where(BlockName(), lines); }
  // Refuses the file: `cause` says what is wrong at `line` (0: the line taken last).
  [[noreturn]] void Refuse(const std::string& cause, size_t line = 0) const;
  // The same for a value of `line` that does not agree with those of the lines `others`: the
  // refusal names them all.
  [[noreturn]] void Refuse(const std::string& cause, size_t line, const std::vector<size_t>& others) const;
  // Refuses the file that ends inside the block.
  [[noreturn]] void RefuseFileEnd() const;
  // A count read from the file (on the line taken last) that sizes a list of `linesEach` lines
  // an entry of `what` ("rectangles of the mask"): refused when outside [low, high] or when the
  // rest of the file cannot hold the entries. Its line is the one the list that follows names,
  // and every refusal of the block after it says that the count on it, of so many `what`, may
  // not match its list. A count that stands elsewhere (`countLine` kCountElsewhere: another
  // block's, or one the lines of the block give) is checked against the lines left alone.
  void CheckCount(long count, long low, long high, long linesEach, const std::string& what,
                  size_t countLine = kCheckedCountLine);
  // The count checked last is that of the entries from a first index on `firstIndexLine` to the
  // last one on its own line (the lines of a marker): a refusal after it names both lines.
  void CountFromFirstIndex(size_t firstIndexLine);

  // Where the count of a list stands: on the line CheckCount checked last (in this block), on
  // another line, or in another block ([Gross] for the channels) or the layout of the block
  // (a fixed table): then the list is named by its first line.
  static constexpr size_t kCheckedCountLine = static_cast<size_t>(-1);
  static constexpr size_t kCountElsewhere = 0;

  // While one lives, the block reads a list whose length the file gave (`count` entries of
  // `what`, `linesEach` lines an entry, 0 for entries of varying length, each counted with
  // Entry()): an end line before the list is whole (or before it begins, the block having
  // ended since its count) refuses the file, naming the line of the count, as a list cut
  // short would open with zeros in place of its values. A count below 0 makes it a part of
  // the block that is written whole (`what`: "the flags and measured values of the fit"),
  // named by its first line.
  class CountedList {
   public:
    CountedList(BlockReader& b, long count, std::string what, long linesEach = 1,
                size_t countLine = kCheckedCountLine);
    ~CountedList();
    CountedList(const CountedList&) = delete;
    CountedList& operator=(const CountedList&) = delete;
    // One more entry of varying length read whole.
    void Entry() noexcept { ++entries_; }
    // The count is the one other values of the file give (the channels of the distribution):
    // no refusal after it puts it in doubt.
    void Confirmed() noexcept;

   private:
    friend class BlockReader;
    // Refuses the file: the end line stands after `read` entries.
    [[noreturn]] void CutShort(long read) const;
    BlockReader& b_;
    CountedList* outer_;
    long count_, linesEach_, entries_ = 0;
    bool confirmed_ = false;
    std::string what_;
    size_t firstLine_, countLine_;
  };

 private:
  bool NextItem(std::string& item);
  // The next item as a view into the line in hand (valid until the next item is read).
  bool NextItemView(std::string_view& item);
  // The next item as a number (`item` its text); one that is none refuses the file, `expected`
  // saying what stands there in a sound file.
  bool NextNumber(std::string_view& item, double& v, const char* expected);
  // The next item as a whole number from `low` to `high`; any other refuses the file.
  bool ReadWhole(double& v, long low, long high);
  bool PeekData();  // false at the end line; refuses a foreign block line or the file's end
  // PeekData where a value of the block is expected: the end line standing there after a
  // count refuses the file in a file of this version or a newer one.
  bool PeekValue();
  // The refusal of an item of another kind: `expected` says what stands there in a sound file.
  [[noreturn]] void RefuseItem(std::string_view item, const std::string& expected) const;
  // The counts of the block read so far (for a refusal that a count not matching its list may
  // explain), with their lines and, once a list names it, what they count.
  struct ListCount {
    size_t line;
    long count;
    std::string what;
    size_t firstIndexLine = 0;  // the line of the first index, for a count given by two indices
  };
  // " (or the count on line n, of ..., does not match the list that follows it)" for the
  // counts of the block before `line` (" (or the first and the last index on lines m and n, of
  // ..., do not match the list that follows them)" for a count given by two indices).
  std::string CountsBefore(size_t line) const;
  // Takes the lines up to `end`, the end line of `block` (this block or one nested in it), and
  // that end line. A line that begins a block the program reads, or that ends a block around
  // it, stands where the end line is expected; so does the end of the file: refused, as
  // passing over them would take the blocks after it along.
  void PassOverTo(const std::string& end, const std::string& block);
  ProjectCursor& cursor_;
  std::string keyword_, endLine_, readerName_, parent_;
  // The end lines of the blocks this one stands in, innermost first.
  std::vector<std::string> outerEnds_;
  std::vector<std::string> items_;
  size_t itemIndex_ = 0;
  bool ended_ = false;
  bool several_ = false;
  size_t itemsLine_ = 0;  // the line items_ holds
  CountedList* list_ = nullptr;
  size_t checkedCountLine_ = 0;
  std::vector<ListCount> counts_;
};

// The cell of a crystal structure as a block holds it, each number kept aside with its line:
// a, b, c [Angstrom], alpha, beta, gamma [degrees], the metric G and its inverse G* by rows,
// and, where the block holds them, the squared volume and the volume (line 0: not held).
struct HeldCell {
  std::array<HeldNumber, 6> cell;
  std::array<HeldNumber, 9> metric, inverse;
  HeldNumber volumeSquared, volume;
};
// What is taken of a held cell. All six values 0 are a structure without a cell, whose
// metric, volume and reciprocal cell are 0. Six values that are no unit cell (CellProblem)
// give way to the cell of the metric G when that is one, or else leave the structure without a
// cell. A metric, inverse or volume that is not finite or lies outside what the cell can have
// gives way to the one computed from the cell. Each value not taken is named in a note with
// its line; `whose` names the structure in it ("the structure of marker 2").
struct SettledCell {
  FixedVec<double, 6> cell;
  Mat3 metric, inverse;
  double volumeSquared = 0, volume = 0;
  bool blank = true;
};
SettledCell SettleCell(BlockReader& b, const HeldCell& h, const std::string& whose);
// The reciprocal cell a*, b*, c* [1/Angstrom], alpha*, beta*, gamma* [degrees] held after a
// settled cell: a value that is not finite or outside what the cell can have gives way to the
// one of its inverse metric, with a note.
FixedVec<double, 6> SettleReciprocalCell(BlockReader& b, const std::array<HeldNumber, 6>& held, const SettledCell& c,
                                         const std::string& whose);

// Splits a value line into its items (quoted texts keep their commas).
std::vector<std::string> SplitItems(const std::string& line);

// The item forms of the writer.
// A text in quotes, a quote doubled; a line break becomes a blank (one item per line).
std::string ItemText(const std::string& s);
// A text as a value: one that begins with "[" gets a blank before its quote, so that it is
// not taken for a block line (the reader skips leading blanks).
std::string ItemValueText(const std::string& s);
std::string ItemBool(bool v);
std::string ItemDouble(double v);
std::string ItemSingle(float v);

// The block lines the writer puts out (each ended by CR LF). Made for a file, the text goes
// to the file in pieces as it is made: a save needs no memory that grows with the project,
// and costs the same whatever the memory held before.
class ProjectWriter {
 public:
  ProjectWriter() { text_.reserve(kPiece); }
  explicit ProjectWriter(AtomicFile& file) : file_(&file) { text_.reserve(kPiece + 4096); }
  void Begin(const std::string& keyword) { Line(ItemText(keyword)); }
  void End(const std::string& keyword) { Line(ItemText(EndLineOf(keyword))); }
  void Text(const std::string& s) { Line(ItemValueText(s)); }
  void Bool(bool v) { Line(ItemBool(v)); }
  void Int(long v) { Line(std::to_string(v)); }
  void Double(double v);
  void Single(float v);
  void Line(const std::string& line) {
    text_ += line;
    text_ += "\r\n";
    Spill();
  }
  // The text not yet given to the file (all of it when made without one).
  const std::string& Text() const noexcept { return text_; }
  std::string TakeText() { return std::move(text_); }
  // Gives the rest of the text to the file.
  void Finish();

 private:
  static constexpr size_t kPiece = size_t{1} << 16;
  void Spill() {
    if (file_ != nullptr && text_.size() >= kPiece) Finish();
  }
  std::string text_;
  AtomicFile* file_ = nullptr;
};

// The top-level keywords in their fixed order.
inline std::vector<std::string> KeyWords;
inline int16_t KeyWordCount = 0;
void InitKeyWords();
void AddKeyWord(const std::string& keyword);

// Writes the whole project as text.
std::string ProjectText();
// Writes the whole project into `file` (not committed); false, with nothing written, where the
// user cancelled the save at its progress.
bool WriteProjectText(AtomicFile& file);
// "Save Project" to `path`: the text into a temporary file, flushed to the disk and renamed
// over the file; raises on failure and leaves the file as it was.
void SaveProjectFile(const std::string& path);
void SaveGeneralInfo(ProjectWriter& w);
void SaveProgramInfo(ProjectWriter& w);
void SaveFileInfo(ProjectWriter& w, const PictureInfo& record);
void SaveExperimentalInfo(ProjectWriter& w, const PictureInfo& record);
// The readers of [File] (its display settings go to `m`) and [Experimental] into a record.
void DecodeFileInfo(BlockReader& b, ProjectImage& m, PictureInfo& r);
// Setting `k` of the project (see ProjectImage::settingCopies) read again on the line taken
// last, `number` as the file writes it in `value`: every [File] block holds the eight, the
// calculators' too, and the calculators' solutions hold the switch of the single-crystal
// indices once more. The last copy taken gives the setting; one not taken (a value the setting
// cannot have: `why` says what it can be, `standIn` what takes its place) gives way to a copy
// taken before it. True where this copy gives the setting (so far). The notes name the lines of
// both copies, as a hand may have changed either.
bool SettingRead(BlockReader& b, ProjectImage& m, size_t k, double number, const std::string& value,
                 bool taken = true, const std::string& why = {}, const std::string& standIn = {});
void DecodeExperimentalInfo(BlockReader& b, PictureInfo& r);

// Reads a project text into the image; raises ProjectReadError (its `message` made) for a
// damaged file.
// `heldProjectBlock`, when given, tells whether the file held any block of a project.
void ReadProjectText(const std::string& bytes, const std::string& file, ProjectImage& into,
                     bool* heldProjectBlock = nullptr);

// The commands. ReadEnvironmentFile reads the file into a pending image (ErrorOccurred
// -1 and a message when refused); InstallPendingProject puts it into the state.
// PendingProjectRecord gives the record the pending image installs (false: none waits).
void SelectEnvironmentFile();
void ReadEnvironmentFile(const std::string& path);
void InstallPendingProject();
bool PendingProjectRecord(PictureInfo& record);
// Shows the notes of the project installed last on the values it did not take, once, in one
// message.
void ShowProjectNotes();
// The values a load keeps (the centre and ellipse with KeepCenterFlag, the experiment's
// calibration with LoadIntoMode), taken before it and put back after it.
void SaveDataToBePreserved();
void RestoreDataToBePreserved();
bool SaveTextQVEnvironment();
// Sets the hooks through which the shell, the loader and the windows reach the above.
void RegisterProjectFile();

}  // namespace qv
