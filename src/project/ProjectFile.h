// The project file (".qve"): a text file of keyword blocks that holds the whole piece of
// work. A block begins with its quoted keyword line ("[File]") and ends with the same
// keyword ending in " End]"; between them stand its value lines, one item a line.
//
// Reading never touches the program's state until the whole file has been read: the
// blocks fill a ProjectImage, which is installed only after the last block. A damaged
// file (a block cut off, a count that the lines after it do not bear out, an item of the
// wrong kind) is refused with a message that names the file, the line and the block, and
// the open project stays as it was. A single value that no project can hold (a density no
// matter has, a computed marker's structure without a name, scattering factors that name no
// table) refuses only itself: the project opens with the program's own value in its place,
// and a note names the value, its line and block, what a value must be and what was put in
// its place.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

  // The image of the present state; `fresh` starts the picture record from its reset
  // values, as a newly opened project does.
  static ProjectImage FromState(bool fresh);
  // The picture record that Install gives over `current` (whose project-file name stays).
  PictureInfo InstalledRecord(const PictureInfo& current) const;
  void Install() const;
};

// What a refused read leaves, said at the end of the message that refuses the file: the
// opening stops before anything of the work in hand has changed.
#define QV_NOTHING_OPENED " => nothing was opened; the work in hand stays as it was"
// The frame's message for a block that cannot be read to its end.
inline constexpr const char* kUnfinishedBlockText =
    "Invalid Environment-file (corrupted data with an unfinished keyword-block)" QV_NOTHING_OPENED;

// One refused read: the reader's own message (may be empty) and the frame's message.
struct ProjectReadError : std::runtime_error {
  ProjectReadError(std::string readerMessage, std::string frameMessage)
      : std::runtime_error(frameMessage), reader(std::move(readerMessage)), frame(std::move(frameMessage)) {}
  std::string reader, frame;
};

// One pass over the lines of a project file: a single cursor with a peek that does not
// consume.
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
  // 1-based number of the line taken last (one past the last line once a read ran past the end).
  size_t LineNumber() const noexcept { return next_ + pastEnd_; }
  void MarkPastEnd() noexcept { pastEnd_ = 1; }
  size_t LinesLeft() const noexcept { return lines_.size() - next_; }
  const std::string& File() const noexcept { return file_; }
  // "<file>, line <n>, block <keyword>": where a value of line n stands (0: the line taken
  // last).
  std::string Where(const std::string& keyword, size_t line = 0) const;
  // A single value not taken: the note for the user, shown once the project has opened.
  void Note(std::string text) { notes_.push_back(std::move(text)); }
  std::vector<std::string> TakeNotes() { return std::move(notes_); }

 private:
  // The decoded text once, and each line as its place in it (line ends removed).
  std::string text_;
  std::vector<std::string_view> lines_;
  mutable std::string peeked_;
  size_t next_ = 0, pastEnd_ = 0;
  std::string file_;
  std::vector<std::string> notes_;
};

// A line without its first and last character (the quotes of a String item).
std::string StrippedLine(const std::string& line);
// The end line of a block: the keyword without its last character, then " End]".
std::string EndLineOf(const std::string& keyword);

// The value lines of one block, read item by item. Each Read* answers false once the
// block has ended (an early end line: the value keeps what it had).
class BlockReader {
 public:
  BlockReader(ProjectCursor& cursor, std::string keyword, std::string readerName);
  bool ReadString(std::string& v);
  bool ReadBool(bool& v);
  bool ReadInt16(int16_t& v);
  bool ReadInt32(int32_t& v);
  bool ReadDouble(double& v);
  bool ReadSingle(float& v);
  // One item as a number, std::nullopt for an item that is none (taken all the same, not
  // refused): for values whose damage passes over a part of a block, not the file.
  bool ReadNumberIfAny(std::optional<double>& v);
  // The same, with the item as the file holds it (for a note that names it).
  bool ReadNumberIfAny(std::optional<double>& v, std::string& text);
  // The items of one multi-item line.
  bool ReadLine(std::vector<std::string>& items);
  // After the last expected item: the end line, or surplus lines of a newer writer up to it.
  void Finish();
  bool Ended() const noexcept { return ended_; }
  // The items of the line in hand not read yet; the rest of that line dropped.
  size_t ItemsLeftOnLine() const noexcept { return items_.size() - itemIndex_; }
  void DropRestOfLine() noexcept { itemIndex_ = items_.size(); }
  ProjectCursor& Cursor() noexcept { return cursor_; }
  const std::string& Keyword() const noexcept { return keyword_; }
  const std::string& ReaderName() const noexcept { return readerName_; }
  [[noreturn]] void Fail(int number, const std::string& description) const;

 private:
  bool NextItem(std::string& item);
  // The next item as a view into the line in hand (valid until the next item is read).
  bool NextItemView(std::string_view& item);
  bool PeekData();  // false at the end line; raises on a foreign block line or the file's end
  ProjectCursor& cursor_;
  std::string keyword_, endLine_, readerName_;
  std::vector<std::string> items_;
  size_t itemIndex_ = 0;
  bool ended_ = false;
};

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
// Writes the whole project into `file` (not committed).
void WriteProjectText(AtomicFile& file);
// "Save Project" to `path`: the text into a temporary file, flushed to the disk and renamed
// over the file; raises on failure and leaves the file as it was.
void SaveProjectFile(const std::string& path);
void SaveGeneralInfo(ProjectWriter& w);
void SaveProgramInfo(ProjectWriter& w);
void SaveFileInfo(ProjectWriter& w, const PictureInfo& record);
void SaveExperimentalInfo(ProjectWriter& w, const PictureInfo& record);
// The readers of [File] (its display settings go to `m`) and [Experimental] into a record.
void DecodeFileInfo(BlockReader& b, ProjectImage& m, PictureInfo& r);
void DecodeExperimentalInfo(BlockReader& b, PictureInfo& r);

// Reads a project text into the image; raises ProjectReadError for a damaged file.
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
// Shows the notes of the project installed last on the values it did not take, once.
void ShowProjectNotes();
// The values a load keeps (the centre and ellipse with KeepCenterFlag, the experiment's
// calibration with LoadIntoMode), taken before it and put back after it.
void SaveDataToBePreserved();
void RestoreDataToBePreserved();
bool SaveTextQVEnvironment();
// Runs once the project's file is chosen, before anything is written: a window that holds a
// change it shows but has not applied yet applies it here (the cursor's refined centre is
// fixed and integrated about), so that the file never pairs a centre with curves that were
// not made about it.
inline std::function<void()> BeforeProjectWritten;
// Sets the hooks through which the shell, the loader and the windows reach the above.
void RegisterProjectFile();

}  // namespace qv
