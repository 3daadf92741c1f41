#include "project/ProjectFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <type_traits>

#include "chart/ChartTable.h"
#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/FrameViews.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/SaveFailure.h"
#include "common/StoresKept.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "common/TextCodec.h"
#include "pattern/PatternView.h"
#include "pattern/PictureMeasure.h"
#include "pattern/Wavelength.h"
#include "radial/DistributionRoad.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/CrystCalcState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/KikuchiListState.h"
#include "state/PatternState.h"
#include "state/RadialState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "state/RautoMax.h"
#include "state/ShellServices.h"

namespace qv {

namespace {

constexpr const char* kProductWord = "Quorvane";
constexpr const char* kFilter = "Environment Files (*.QVE)|*.QVE|All Files (*.*)|*.*";

std::optional<double> ParseItemNumber(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return std::nullopt;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (s == "Inf") return negative ? -HUGE_VAL : HUGE_VAL;
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return std::nullopt;
  double v = 0;
  std::from_chars_result r{};
  if (s[0] == '.') {
    // A number without its leading zero; a point without a digit after it is no number.
    if (s.size() < 2 || !std::isdigit(static_cast<unsigned char>(s[1]))) return std::nullopt;
    std::string body = "0";
    body += s;
    r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return std::nullopt;
  } else {
    r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  }
  return negative ? -v : v;
}

std::string WithUpperExponent(std::string s) {
  const size_t e = s.find('e');
  if (e == std::string::npos) return s;
  s[e] = 'E';
  if (e + 1 < s.size() && s[e + 1] != '-' && s[e + 1] != '+') s.insert(e + 1, "+");
  return s;
}

template <class T>
std::string ShortestText(T v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return WithUpperExponent(std::string(buf, r.ptr));
}

// The lines of a text as views into it: without their line ends (CR LF, LF, or CR alone as
// other editors write it, and CR CR LF as an editor leaves CR LF that it took for a line
// end of its own), without the blanks and tabs that editors leave after the last character
// of a line (the writer ends every line with a quote or a digit, and an item is read without
// the blanks after it), and without the empty lines, blanks or end-of-file marks (Ctrl-Z)
// that editors leave after the last line.
std::vector<std::string_view> SplitLines(const std::string& text) {
  std::vector<std::string_view> lines;
  lines.reserve(text.size() / 8 + 1);
  const char* base = text.data();
  const size_t n = text.size();
  size_t start = 0;
  while (start < n) {
    size_t end = start;
    while (end < n && base[end] != '\n' && base[end] != '\r') ++end;
    size_t last = end;
    while (last > start && (base[last - 1] == ' ' || base[last - 1] == '\t')) --last;
    lines.emplace_back(base + start, last - start);
    start = end + 1;
    if (end < n && base[end] == '\r') {
      // Carriage returns up to a line feed end the line together with it.
      size_t k = start;
      while (k < n && base[k] == '\r') ++k;
      if (k < n && base[k] == '\n') start = k + 1;
    }
  }
  while (!lines.empty() && lines.back().find_first_not_of(" \t\x1a") == std::string_view::npos) lines.pop_back();
  return lines;
}

// The image read last, waiting to be installed.
std::optional<ProjectImage> pendingImage;
// The notes of the project installed last, waiting until its opening has ended.
std::vector<std::string> openedNotes;

}  // namespace

// ---------------------------------------------------------------------------------------
// The state image

ProjectImage ProjectImage::FromState(bool fresh) {
  ProjectImage m;
  m.picture = CurrentPictureInfo;
  if (fresh) ResetPictureRecordToDefaults(m.picture);
  m.FixRefCircleFlag = qv::FixRefCircleFlag;
  m.OverlayShiftOfReferenceCircleFlag = qv::OverlayShiftOfReferenceCircleFlag;
  m.OverlaySingleCrystalIndicesFlag = qv::OverlaySingleCrystalIndicesFlag;
  m.OverlayKikuchiFlag = qv::OverlayKikuchiFlag;
  m.LabelFontSize = qv::LabelFontSize;
  m.ShowAsInFileFlag = qv::ShowAsInFileFlag;
  m.OverlayBeamFlag = qv::OverlayBeamFlag;
  m.SpotMaskRadius = qv::SpotMaskRadius;
  m.curves = CurveBlocksImage::FromState();
  return m;
}

PictureInfo ProjectImage::InstalledRecord(const PictureInfo& current) const {
  PictureInfo p = picture;
  // The loader has chosen the project file: its name stays.
  p.EnvironmentFileFlag = current.EnvironmentFileFlag;
  p.EnvironmentFile = current.EnvironmentFile;
  p.PictureLoadedFlag = false;
  p.BmpVersionReadyFlag = false;
  if (p.IntegrationCentreX == 0) p.IntegrationCentreX = p.CentreX;
  if (p.IntegrationCentreY == 0) p.IntegrationCentreY = p.CentreY;
  return p;
}

void ProjectImage::Install() const {
  CurrentPictureInfo = InstalledRecord(CurrentPictureInfo);
  qv::FixRefCircleFlag = FixRefCircleFlag;
  qv::OverlayShiftOfReferenceCircleFlag = OverlayShiftOfReferenceCircleFlag;
  qv::OverlaySingleCrystalIndicesFlag = OverlaySingleCrystalIndicesFlag;
  qv::OverlayKikuchiFlag = OverlayKikuchiFlag;
  qv::LabelFontSize = LabelFontSize;
  qv::ShowAsInFileFlag = ShowAsInFileFlag;
  qv::OverlayBeamFlag = OverlayBeamFlag;
  qv::SpotMaskRadius = SpotMaskRadius;
  // The distribution group first, as in the file: taking a new distribution into use sets
  // every analysis variable to its initial value, and the peaks, markers, fit, memories and
  // pair-correlation curves that follow it in the file go on top.
  curves.Install();
  phases.Install();
  if (crystCalc) crystCalc->Install();
  ProjectChanged = false;
}

// ---------------------------------------------------------------------------------------
// The frame

ProjectCursor::ProjectCursor(const std::string& bytes, std::string file)
    : text_(DecodeText(bytes)), file_(std::move(file)) {
  // The byte-order mark some editors put before the first line.
  if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) text_.erase(0, 3);
  lines_ = SplitLines(text_);
}

std::string_view ProjectCursor::PeekView() const noexcept {
  return AtEnd() ? std::string_view() : lines_[next_];
}

std::string_view ProjectCursor::TakeView() {
  if (AtEnd()) Raise(ErrInputPastEnd);
  return lines_[next_++];
}

const std::string& ProjectCursor::Peek() const {
  peeked_.assign(PeekView());
  return peeked_;
}

std::string ProjectCursor::Take() { return std::string(TakeView()); }

std::string ProjectCursor::Where(const std::string& keyword, size_t line) const {
  std::string where = file_ + ", line " + std::to_string(line > 0 ? line : LineNumber());
  if (!keyword.empty()) where += ", block " + keyword;
  return where;
}

std::string LinesText(std::vector<size_t> lines) {
  std::erase(lines, size_t{0});
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  if (lines.empty()) return "line 0";
  std::string s = lines.size() == 1 ? "line " : "lines ";
  for (size_t i = 0; i < lines.size(); ++i)
    s += (i == 0 ? "" : i + 1 == lines.size() ? " and " : ", ") + std::to_string(lines[i]);
  return s;
}

std::string ProjectCursor::Where(const std::string& keyword, const std::vector<size_t>& lines) const {
  std::vector<size_t> named;
  for (const size_t l : lines) named.push_back(l > 0 ? l : LineNumber());
  std::string where = file_ + ", " + LinesText(std::move(named));
  if (!keyword.empty()) where += ", block " + keyword;
  return where;
}

namespace {

// `text` stands in `s` as a number of its own, not as a part of a longer one.
bool HoldsNumber(const std::string& s, const std::string& text) {
  const auto part = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) || ch == '.'; };
  for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) {
    const size_t end = at + text.size();
    if ((at == 0 || !(part(s[at - 1]) || s[at - 1] == '-')) && (end == s.size() || !part(s[end]))) return true;
  }
  return false;
}

// The lines a note of `file` names at its head ("<file>, line 5, block ...", "<file>, lines 5
// and 7, block ...").
std::vector<size_t> NamedLines(const std::string& file, const std::string& note) {
  std::vector<size_t> named;
  const std::string head = file + ", line";
  const size_t body = note.find(":\r\n");
  if (note.compare(0, head.size(), head) != 0 || body == std::string::npos) return named;
  const size_t block = std::min(note.find(", block", head.size()), body);
  for (size_t at = head.size(); at < block;) {
    if (!std::isdigit(static_cast<unsigned char>(note[at]))) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < block && std::isdigit(static_cast<unsigned char>(note[end]))) ++end;
    named.push_back(std::stoul(note.substr(at, end - at)));
    at = end;
  }
  return named;
}

}  // namespace

void ProjectCursor::Note(const std::string& kind, std::string text) {
  for (auto& [k, r] : recurring_)
    if (k == kind) {
      ++r.more;
      // Counted as not taken: a whole number with decimals read for it is said so no more.
      for (Rounding& d : roundings_)
        for (const size_t l : NamedLines(file_, text))
          if (d.line == l) d.note.clear();
      return;
    }
  recurring_.push_back({kind, Recurring{notes_.size()}});
  notes_.push_back(std::move(text));
}

void ProjectCursor::Rounded(std::string kind, std::string note, std::string read, std::string text, double value) {
  roundings_.push_back({std::move(kind), std::move(note), std::move(read), std::move(text), value, LineNumber(),
                        notes_.size()});
  // Its place among the notes, filled once it is known whether another note says it.
  notes_.emplace_back();
}

void ProjectCursor::DropRounded() noexcept {
  if (!roundings_.empty() && roundings_.back().line == LineNumber()) roundings_.back().note.clear();
}

std::string ProjectCursor::WholeText(double value, size_t line) const {
  if (line == 0) line = LineNumber();
  for (auto r = roundings_.rbegin(); r != roundings_.rend() && r->line >= line; ++r)
    if (r->line == line && r->value == value) return r->text;
  return NumText(value);
}

std::string ProjectCursor::RoundedOn(size_t line, const std::string& cause) const {
  if (line == 0) line = LineNumber();
  std::string said;
  for (const Rounding& r : roundings_) {
    if (r.line != line || HoldsNumber(cause, r.text)) continue;
    // "Item 2 of the line holds ..., and it is read as 2, ...": said inside the refusal.
    std::string read = r.read;
    if (!read.empty() && read.back() == '.') read.pop_back();
    if (!read.empty() && read[0] >= 'A' && read[0] <= 'Z') read[0] = static_cast<char>(read[0] - 'A' + 'a');
    said += " (" + read + ")";
  }
  return said;
}

std::vector<std::string> ProjectCursor::TakeNotes() {
  // A whole number written with decimals is said by the note that names its line, where there
  // is one (it tells what the project opens with); otherwise by its own note, those of a kind
  // in a block counted in the first.
  std::vector<std::pair<std::string, size_t>> firstOfKind;  // the kind, its rounding
  std::vector<long> more(roundings_.size(), 0);
  for (size_t i = 0; i < roundings_.size(); ++i) {
    Rounding& r = roundings_[i];
    if (r.note.empty()) continue;  // said by the note on the value
    bool said = false;
    for (size_t n = 0; n < notes_.size() && !said; ++n) {
      if (notes_[n].empty()) continue;
      const std::vector<size_t> named = NamedLines(file_, notes_[n]);
      if (std::find(named.begin(), named.end(), r.line) == named.end()) continue;
      notes_[n].insert(notes_[n].find(":\r\n") + 3, r.read + " ");
      said = true;
    }
    if (said) continue;
    const auto first = std::find_if(firstOfKind.begin(), firstOfKind.end(), [&](const auto& k) { return k.first == r.kind; });
    if (first != firstOfKind.end()) {
      ++more[first->second];
      continue;
    }
    firstOfKind.push_back({r.kind, i});
    notes_[r.at] = r.note;
  }
  for (const auto& [kind, i] : firstOfKind)
    if (more[i] > 0)
      notes_[roundings_[i].at] += "\r\n" + std::to_string(more[i]) + (more[i] == 1 ? " more value" : " more values") +
                                  " of this kind in the block " + (more[i] == 1 ? "was" : "were") +
                                  " written with decimals too and taken as the whole number nearest to it.";
  roundings_.clear();
  for (const auto& [kind, r] : recurring_)
    if (r.more > 0)
      notes_[r.note] += "\r\n" + std::to_string(r.more) + (r.more == 1 ? " more value" : " more values") +
                        " of this kind in the block " + (r.more == 1 ? "was" : "were") +
                        " not taken either and replaced in the same way.";
  recurring_.clear();
  std::erase_if(notes_, [](const std::string& n) { return n.empty(); });
  return std::move(notes_);
}

std::string StrippedLine(const std::string& line) {
  return line.size() < 2 ? std::string() : line.substr(1, line.size() - 2);
}

std::string EndLineOf(const std::string& keyword) {
  return (keyword.empty() ? std::string() : keyword.substr(0, keyword.size() - 1)) + " End]";
}

std::string Sentence(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

std::string QuotedItem(std::string_view item) {
  if (item.empty()) return "nothing";
  std::string s(item.substr(0, 60));
  if (item.size() > 60) s += "...";
  // A text item of the file stands in its own quotes.
  if (item.size() >= 2 && item.front() == '"' && item.back() == '"' && item.size() <= 60) return s;
  return "\"" + s + "\"";
}

std::string NoNumberText(std::string_view item) {
  const std::string range = ParseNumberRangeFault(item);
  // "it lies beyond what a number can hold ...": said of the item.
  if (range.rfind("it ", 0) == 0) return QuotedItem(item) + ", which " + range.substr(3);
  return QuotedItem(item) + ", which is not a number";
}

std::string RefusalText(const std::string& file, const ProjectReadError& e) {
  std::string where = file;
  if (e.line > 0) {
    std::vector<size_t> lines = e.others;
    lines.push_back(e.line);
    where += ", " + LinesText(std::move(lines));
  }
  if (!e.block.empty()) where += ", block " + e.block;
  return where + ":\r\n" + Sentence(e.cause) + ".\r\n" + kNothingOpenedText;
}

std::string ChannelCountMismatch(long count, long rdim, const std::string& holder, size_t rdimLine) {
  return "the block counts " + std::to_string(count) + (count == 1 ? " channel, but " : " channels, but ") +
         (rdim > 0 ? "the distribution ([Gross]) counts " + std::to_string(rdim) +
                         (rdimLine > 0 ? " on line " + std::to_string(rdimLine) : std::string())
                   : std::string("no distribution ([Gross]) stands before it")) +
         "; " + holder + " the channels of the distribution";
}

// ---------------------------------------------------------------------------------------
// Cells of crystal structures

namespace {

constexpr double kDegree = 3.14159265358979 / 180;

// arccos in degrees, the cosine held within [-1, 1].
double AngleOfCosine(double c) { return std::acos(std::clamp(c, -1.0, 1.0)) / kDegree; }

// The cell of a metric G whose diagonal is above 0.
FixedVec<double, 6> CellOfMetric(const Mat3& g) {
  FixedVec<double, 6> c;
  for (int i = 1; i <= 3; ++i) c(i) = std::sqrt(g(i, i));
  c(4) = AngleOfCosine(g(2, 3) / (c(2) * c(3)));
  c(5) = AngleOfCosine(g(1, 3) / (c(1) * c(3)));
  c(6) = AngleOfCosine(g(1, 2) / (c(1) * c(2)));
  return c;
}

std::string CellText(const FixedVec<double, 6>& c) {
  return "a = " + NumText(c(1)) + ", b = " + NumText(c(2)) + ", c = " + NumText(c(3)) + ", alpha = " + NumText(c(4)) +
         ", beta = " + NumText(c(5)) + ", gamma = " + NumText(c(6));
}

const char* const kCellNames[] = {"cell edge a", "cell edge b", "cell edge c",
                                  "cell angle alpha", "cell angle beta", "cell angle gamma"};

// A value derived from the cell: taken when finite and within `rule` (for a cell) or 0 (without
// one), or else the one computed from the cell, with a note. A value within `alone` that is
// outside `rule` only for what the values of the lines `others` are (an element of a metric off
// its diagonal against its diagonal elements) has the note name those lines too.
void SettleDerived(BlockReader& b, const HeldNumber& n, double& v, double computed, bool blank, const ValueRule& rule,
                   const std::string& what, const std::string& whose, const ValueRule* alone = nullptr,
                   const std::vector<size_t>& others = {}) {
  static constexpr ValueRule kNoCell{0, 0, "a structure without a cell (its six values 0) has none, and holds 0 for it"};
  if (n.line == 0) {
    v = computed;
    return;
  }
  const ValueRule& r = blank ? kNoCell : rule;
  if (n.taken && n.value >= r.low && n.value <= r.high) {
    v = n.value;
    return;
  }
  v = computed;
  std::vector<size_t> lines{n.line};
  if (!blank && alone != nullptr && n.taken && n.value >= alone->low && n.value <= alone->high)
    lines.insert(lines.end(), others.begin(), others.end());
  b.Noted("cell/" + what, what + " of " + whose, n.text, r,
          blank ? std::string("0") : NumText(computed) + ", computed from the cell,", lines);
}

}  // namespace

SettledCell SettleCell(BlockReader& b, const HeldCell& h, const std::string& whose) {
  SettledCell s;
  size_t bad = 0;  // the first value that makes the cell none, 1-based
  for (int i = 1; i <= 6; ++i) {
    s.cell(i) = h.cell[static_cast<size_t>(i - 1)].value;
    if (bad == 0 && !h.cell[static_cast<size_t>(i - 1)].taken) bad = static_cast<size_t>(i);
  }
  bool blank = bad == 0;
  for (int i = 1; i <= 6 && blank; ++i) blank = s.cell(i) == 0;
  std::string problem;
  // The lines the problem lies in: the value's own, or the three angles that close no cell.
  std::vector<size_t> lines;
  if (bad > 0) {
    problem = "its " + std::string(kCellNames[bad - 1]) + " is " + h.cell[bad - 1].text + ", which is not a finite number.";
  } else if (!blank) {
    problem = CellProblem(s.cell);
  }
  if (!problem.empty()) {
    if (bad == 0) {
      // The value the problem lies in: the first edge or angle out of its range, one that is
      // not 0 first; in a cell mostly 0 (a structure without a cell with one value given), the
      // first value that is not 0; or else, of the angles that close no cell, the one farthest
      // from a right angle (beta in 90, 1E-300, 90; alpha in 170, 30, 30).
      const auto outside = [&s](int i) {
        return i <= 3 ? !(s.cell(i) >= kShortestCellEdge && s.cell(i) <= kLongestCellEdge)
                      : !(s.cell(i) > 0 && s.cell(i) < 180);
      };
      int zeros = 0;
      for (int i = 1; i <= 6; ++i) zeros += s.cell(i) == 0 ? 1 : 0;
      for (int i = 1; i <= 6 && bad == 0; ++i)
        if (s.cell(i) != 0 && (outside(i) || zeros > 3)) bad = static_cast<size_t>(i);
      for (int i = 1; i <= 6 && bad == 0; ++i)
        if (outside(i)) bad = static_cast<size_t>(i);
      if (bad == 0) {
        bad = 4;
        for (int i = 5; i <= 6; ++i)
          if (std::fabs(s.cell(i) - 90) > std::fabs(s.cell(static_cast<int>(bad)) - 90)) bad = static_cast<size_t>(i);
        // No one of them is wrong alone: each is weighed against the other two.
        lines = {h.cell[3].line, h.cell[4].line, h.cell[5].line};
      }
    }
    if (lines.empty()) lines = {h.cell[bad - 1].line};
    Mat3 g;
    bool metricWhole = true;
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) {
        const HeldNumber& n = h.metric[static_cast<size_t>((r - 1) * 3 + c - 1)];
        metricWhole = metricWhole && n.line > 0 && n.taken;
        g(r, c) = n.value;
      }
    for (int i = 1; i <= 3 && metricWhole; ++i) metricWhole = g(i, i) > 0 && g(i, i) < 1e300;
    const FixedVec<double, 6> ofMetric = metricWhole ? CellOfMetric(g) : FixedVec<double, 6>{};
    std::string held, instead;
    for (size_t i = 0; i < 6; ++i) held += (i ? ", " : "") + std::string(kCellNames[i]) + " " + h.cell[i].text;
    if (metricWhole && CellProblem(ofMetric).empty()) {
      s.cell = ofMetric;
      blank = false;
      instead = "the cell of its metric matrix (" + CellText(ofMetric) + ")";
    } else {
      s.cell = {};
      blank = true;
      instead = whose + " without a cell (its six values 0)";
    }
    b.Cursor().Note(b.BlockName() + "/cell", b.Where(lines) + ":\r\nThe cell of " + whose + " (" + held +
                                                 ") is not taken: " + Sentence(problem) + " The project opens with " +
                                                 instead + ".");
  }
  s.blank = blank;
  Mat3 g, gi;
  double v2 = 0;
  if (!blank) {
    MetricFromCell(s.cell(1), s.cell(2), s.cell(3), s.cell(4), s.cell(5), s.cell(6), g, gi);
    const double ca = std::cos(s.cell(4) * kDegree), cb = std::cos(s.cell(5) * kDegree),
                 cg = std::cos(s.cell(6) * kDegree);
    v2 = s.cell(1) * s.cell(1) * s.cell(2) * s.cell(2) * s.cell(3) * s.cell(3) *
         (1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  }
  constexpr double L = kLongestCellEdge, S = kShortestCellEdge;
  static constexpr ValueRule kDiagonal{S * S, L * L, "a diagonal element of the metric is the square of a cell edge"};
  static constexpr ValueRule kOff{-L * L, L * L, "an element of the metric off its diagonal is the product of two "
                                                 "cell edges and a cosine, within the root of the product of their "
                                                 "diagonal elements"};
  static constexpr ValueRule kInverseDiagonal{1e-12, 1e12, "a diagonal element of the inverse metric is the square "
                                                           "of a reciprocal cell edge, from 1E-12 to 1E+12"};
  static constexpr ValueRule kInverseOff{-1e12, 1e12, "an element of the inverse metric off its diagonal is the "
                                                      "product of two reciprocal cell edges and a cosine, within "
                                                      "the root of the product of their diagonal elements"};
  // The diagonals first: an element off the diagonal is the product of two edges and a
  // cosine, within the root of the product of their diagonal elements (else the angle between
  // them has a cosine beyond 1).
  for (int d = 0; d < 2; ++d)
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) {
        if ((r == c) != (d == 0)) continue;
        const size_t k = static_cast<size_t>((r - 1) * 3 + c - 1);
        const std::string at = "(" + std::to_string(r) + "," + std::to_string(c) + ")";
        const auto off = [&](const Mat3& m, const ValueRule& rule) {
          const double most = std::min(rule.high, std::sqrt(m(r, r) * m(c, c)));
          return ValueRule{-most, most, rule.meaning};
        };
        // The lines of the diagonal elements an element off the diagonal is weighed against,
        // where they were taken as the file holds them.
        const auto diagonals = [&](const std::array<HeldNumber, 9>& held, const Mat3& m) {
          std::vector<size_t> lines;
          for (const int i : {r, c}) {
            const HeldNumber& d = held[static_cast<size_t>((i - 1) * 4)];
            if (d.line > 0 && d.taken && d.value == m(i, i)) lines.push_back(d.line);
          }
          return lines;
        };
        if (r == c) {
          SettleDerived(b, h.metric[k], s.metric(r, c), g(r, c), blank, kDiagonal, "element " + at + " of the metric",
                        whose);
          SettleDerived(b, h.inverse[k], s.inverse(r, c), gi(r, c), blank, kInverseDiagonal,
                        "element " + at + " of the inverse metric", whose);
          continue;
        }
        SettleDerived(b, h.metric[k], s.metric(r, c), g(r, c), blank, off(s.metric, kOff),
                      "element " + at + " of the metric", whose, &kOff, diagonals(h.metric, s.metric));
        SettleDerived(b, h.inverse[k], s.inverse(r, c), gi(r, c), blank, off(s.inverse, kInverseOff),
                      "element " + at + " of the inverse metric", whose, &kInverseOff,
                      diagonals(h.inverse, s.inverse));
      }
  static constexpr ValueRule kVolume2{0, L * L * L * L * L * L, "a squared volume of a cell lies from 0 to 1E+24"};
  static constexpr ValueRule kVolume{0, L * L * L, "a volume of a cell lies from 0 to 1E+12 Angstrom^3"};
  SettleDerived(b, h.volumeSquared, s.volumeSquared, v2, blank, kVolume2, "squared volume", whose);
  SettleDerived(b, h.volume, s.volume, std::sqrt(std::max(v2, 0.0)), blank, kVolume, "volume", whose);
  return s;
}

FixedVec<double, 6> SettleReciprocalCell(BlockReader& b, const std::array<HeldNumber, 6>& held, const SettledCell& c,
                                         const std::string& whose) {
  FixedVec<double, 6> computed;
  if (!c.blank) {
    bool sound = true;
    for (int i = 1; i <= 3; ++i) sound = sound && c.inverse(i, i) > 0;
    if (sound) computed = CellOfMetric(c.inverse);
  }
  static constexpr ValueRule kEdge{1e-12, 1e6, "a reciprocal cell edge lies from 1E-12 to 1E+6 1/Angstrom"};
  static constexpr ValueRule kAngle{1e-12, 180, "a reciprocal cell angle lies from 1E-12 to 180 degrees"};
  static const char* const names[] = {"reciprocal cell edge a*", "reciprocal cell edge b*", "reciprocal cell edge c*",
                                      "reciprocal cell angle alpha*", "reciprocal cell angle beta*",
                                      "reciprocal cell angle gamma*"};
  FixedVec<double, 6> r;
  for (int i = 1; i <= 6; ++i)
    SettleDerived(b, held[static_cast<size_t>(i - 1)], r(i), computed(i), c.blank, i <= 3 ? kEdge : kAngle,
                  names[i - 1], whose);
  return r;
}

std::vector<std::string> SplitItems(const std::string& line) {
  std::vector<std::string> items;
  size_t i = 0;
  const size_t n = line.size();
  while (true) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string item;
    if (i < n && line[i] == '"') {
      // A doubled quote inside a text stands for one quote.
      ++i;
      while (i < n) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += line[i++];
      }
      while (i < n && line[i] != ',') ++i;
    } else {
      const size_t end = std::min(line.find(',', i), n);
      item = line.substr(i, end - i);
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
      i = end;
    }
    items.push_back(std::move(item));
    if (i >= n) break;
    ++i;  // the comma
  }
  return items;
}

BlockReader::BlockReader(ProjectCursor& cursor, std::string keyword, std::string readerName)
    : cursor_(cursor), keyword_(std::move(keyword)), endLine_(EndLineOf(keyword_)), readerName_(std::move(readerName)) {}

BlockReader::BlockReader(const BlockReader& parent, std::string keyword, std::string readerName)
    : cursor_(parent.cursor_),
      keyword_(std::move(keyword)),
      endLine_(EndLineOf(keyword_)),
      readerName_(std::move(readerName)),
      parent_(parent.BlockName()) {
  outerEnds_.push_back(parent.endLine_);
  outerEnds_.insert(outerEnds_.end(), parent.outerEnds_.begin(), parent.outerEnds_.end());
}

std::string BlockReader::BlockName() const { return parent_.empty() ? keyword_ : keyword_ + " in " + parent_; }

void BlockReader::Refuse(const std::string& cause, size_t line) const { Refuse(cause, line, {}); }

void BlockReader::Refuse(const std::string& cause, size_t line, const std::vector<size_t>& others) const {
  // A count read before the line that does not match its list leaves what follows it out of
  // place: the refusal names those counts too, in its words and with its own line at its head.
  const size_t at = line > 0 ? line : cursor_.LineNumber();
  ProjectReadError e(cause + CountsBefore(at), at, BlockName());
  e.others = others;
  for (const ListCount& c : counts_) {
    if (c.line == 0 || c.line >= at) continue;
    e.others.push_back(c.line);
    if (c.firstIndexLine > 0) e.others.push_back(c.firstIndexLine);
  }
  throw e;
}

void BlockReader::RefuseItem(std::string_view item, const std::string& expected) const {
  const std::string place = items_.size() > 1 ? "item " + std::to_string(itemIndex_) + " of the line" : "the line";
  Refuse(expected + " is expected here; " + place + " holds " + QuotedItem(item));
}

void BlockReader::CheckCount(long count, long low, long high, long linesEach, const std::string& what,
                             size_t countLine) {
  const bool here = countLine == kCheckedCountLine;
  checkedCountLine_ = here ? cursor_.LineNumber() : 0;
  const bool beyond = linesEach > 0 && count > 0 &&
                      static_cast<size_t>(count) * static_cast<size_t>(linesEach) > cursor_.LinesLeft();
  if (!here) {
    if (count < low || count > high)
      Refuse("the block holds from " + std::to_string(low) + " to " + std::to_string(high) + " " + what + "; the project has " +
             std::to_string(count));
    if (beyond) Refuse("the " + std::to_string(count) + " " + what + " announce more lines than the rest of the file holds");
    return;
  }
  // (The count as the line holds it: a number with decimals is read as the whole number nearest
  // to it.)
  const std::string held = cursor_.WholeText(static_cast<double>(count));
  if (count < low || count > high)
    Refuse("a count from " + std::to_string(low) + " to " + std::to_string(high) + " is expected here; the line holds " +
           held);
  if (beyond) Refuse("the count " + held + " on this line announces more lines than the rest of the file holds");
  // One count a line: a second check of it (of a list it sizes with another) is the same list.
  if (counts_.empty() || counts_.back().line != checkedCountLine_) counts_.push_back({checkedCountLine_, count, what});
  counts_.back().count = count;
  counts_.back().what = what;
}

void BlockReader::CountFromFirstIndex(size_t firstIndexLine) {
  if (!counts_.empty() && counts_.back().line == checkedCountLine_) counts_.back().firstIndexLine = firstIndexLine;
}

std::string BlockReader::CountsBefore(size_t line) const {
  std::string s;
  // A line of the count that holds a number with decimals, as it stands: "; line 61 holds
  // \"0.5\", where a whole number is expected, and it is read as 0, ...".
  const auto held = [&](size_t l) {
    std::string said;
    for (std::string r = cursor_.RoundedOn(l, {}); !r.empty();) {
      const size_t end = r.find(')');
      std::string one = r.substr(2, end - 2);
      r.erase(0, end + 1);
      const size_t at = one.find("the line");
      if (at != std::string::npos) one.replace(at, 8, "line " + std::to_string(l));
      said += "; " + one;
    }
    return said;
  };
  for (const ListCount& c : counts_) {
    if (c.line == 0 || c.line >= line) continue;
    const std::string of = ", of " + std::to_string(c.count) + " " + c.what + ",";
    s += c.firstIndexLine > 0
             ? " (or the first and the last index on lines " + std::to_string(c.firstIndexLine) + " and " +
                   std::to_string(c.line) + of + " do not match the list that follows them" + held(c.firstIndexLine) +
                   held(c.line) + ")"
             : " (or the count on line " + std::to_string(c.line) + of + " does not match the list that follows it" +
                   held(c.line) + ")";
  }
  return s;
}

void BlockReader::CountedList::Confirmed() noexcept {
  confirmed_ = true;
  std::erase_if(b_.counts_, [this](const ListCount& c) { return c.line == countLine_; });
}

BlockReader::CountedList::CountedList(BlockReader& b, long count, std::string what, long linesEach, size_t countLine)
    : b_(b),
      outer_(b.list_),
      count_(count),
      linesEach_(std::max(linesEach, 0L)),
      what_(std::move(what)),
      firstLine_(b.cursor_.LineNumber() + 1),
      countLine_(countLine == kCheckedCountLine ? b.checkedCountLine_ : countLine) {
  b.checkedCountLine_ = 0;
  // The count as the refusals after it name it.
  if (countLine_ > 0) {
    auto c = std::find_if(b.counts_.begin(), b.counts_.end(), [this](const ListCount& k) { return k.line == countLine_; });
    if (c == b.counts_.end()) {
      b.counts_.push_back({countLine_, count_, what_});
    } else if (c->count == count_ || c->what.empty()) {
      // (A count that sizes a longer list, as an order its coefficients, keeps its own words.)
      c->count = count_;
      c->what = what_;
    }
  }
  // The block ended between the count and its list (on a value read in between).
  if (b.ended_ && count != 0) CutShort(0);
  b.list_ = this;
}

void BlockReader::CountedList::CutShort(long read) const {
  const std::string end = std::to_string(b_.cursor_.LineNumber());
  if (count_ < 0)
    b_.Refuse("the end line of the block (line " + end + ") stands inside " + what_ +
                  ", which begin on this line and are written whole",
              firstLine_);
  const std::string of = std::to_string(read) + " of them, where a list as long as its count is expected";
  if (countLine_ > 0)
    b_.Refuse("the count on this line announces " + std::to_string(count_) + " " + what_ +
                  ", but the end line of the block (line " + end + ") stands after " + of,
              countLine_);
  b_.Refuse("the list of " + std::to_string(count_) + " " + what_ + " that begins on this line is cut short: the end " +
                "line of the block (line " + end + ") stands after " + of,
            firstLine_);
}

void BlockReader::RefuseFileEnd() const {
  Refuse("the file ends inside the block " + BlockName() + "; more of its lines and its end line \"" + endLine_ +
             "\" were expected",
         cursor_.LineCount());
}

bool BlockReader::EndsHere() const {
  if (ended_ || cursor_.AtEnd()) return false;
  const std::string_view line = cursor_.PeekView();
  return line.size() >= 3 && line.substr(1, line.size() - 2) == endLine_;
}

BlockReader::CountedList::~CountedList() {
  b_.list_ = outer_;
}

bool BlockReader::PeekData() {
  if (ended_) return false;
  if (cursor_.AtEnd()) RefuseFileEnd();
  const std::string_view line = cursor_.PeekView();
  if (line.size() < 3) return true;
  const std::string_view inner = line.substr(1, line.size() - 2);
  // A block line holds its keyword alone; a line of several texts whose first begins with
  // "[" (a direct-space memory named so) holds the quotes between them.
  if (inner[0] != '[' || inner.find('"') != std::string_view::npos) return true;
  cursor_.TakeView();
  if (inner == endLine_) {
    ended_ = true;
    if (list_ != nullptr) {
      // The end line of a list that its count announced longer.
      list_->CutShort(list_->linesEach_ > 0
                          ? static_cast<long>(cursor_.LineNumber() - list_->firstLine_) / list_->linesEach_
                          : list_->entries_);
    }
    return false;
  }
  Refuse("the block line " + QuotedItem(inner) + " stands where a value of the block or its end line \"" + endLine_ +
         "\" is expected");
}

bool BlockReader::PeekValue() {
  const bool open = !ended_;
  if (PeekData()) return true;
  // A block of an older writer ends before the values added since. One of this version or a
  // newer one that holds a count ends early where the count is larger than its list: the list
  // took the values of the lines after it, which are then missing at its end.
  if (open && !counts_.empty() && cursor_.Writer() >= 0) {
    const ListCount& last = counts_.back();
    if (last.line + 1 == cursor_.LineNumber())
      Refuse("the count " + cursor_.WholeText(static_cast<double>(last.count), last.line) + " on this line announces " +
                 (last.what.empty() ? std::string("a list") : last.what) +
                 ", but the end line of the block stands right after it",
             last.line);
    Refuse("the end line of the block stands where more of its values are expected", cursor_.LineNumber());
  }
  return false;
}

bool BlockReader::NextItemView(std::string_view& item) {
  if (itemIndex_ >= items_.size()) {
    if (!PeekValue()) return false;
    const std::string_view line = cursor_.TakeView();
    // Most value lines hold one plain item: no separator, no quote.
    bool plain = true;
    for (char ch : line)
      if (ch == ',' || ch == '"') {
        plain = false;
        break;
      }
    if (plain) {
      size_t a = 0, b = line.size();
      while (a < b && (line[a] == ' ' || line[a] == '\t')) ++a;
      while (b > a && (line[b - 1] == ' ' || line[b - 1] == '\t')) --b;
      item = line.substr(a, b - a);
      items_.clear();
      itemIndex_ = 0;
      return true;
    }
    items_ = SplitItems(std::string(line));
    itemIndex_ = 0;
    itemsLine_ = cursor_.LineNumber();
    several_ = false;
  } else if (!several_) {
    // A second item on a line of one value.
    EndOfLine();
  }
  item = items_[itemIndex_++];
  return true;
}

void BlockReader::EndOfLine() const {
  if (itemIndex_ >= items_.size()) return;
  // The line of the items (a block nested after it may have been read since).
  Refuse(std::to_string(itemIndex_) + (itemIndex_ == 1 ? " item is" : " items are") +
             " expected on this line; it holds " + std::to_string(items_.size()) + ", the item after them " +
             QuotedItem(items_[itemIndex_]),
         itemsLine_);
}

void BlockReader::MoreOnLine(size_t items) {
  several_ = true;
  if (itemIndex_ < items_.size()) return;
  Refuse(std::to_string(items) + " items separated by commas are expected on this line; it holds " +
         std::to_string(std::max<size_t>(items_.size(), 1)));
}

bool BlockReader::NextItem(std::string& item) {
  std::string_view view;
  if (!NextItemView(view)) return false;
  item.assign(view);
  return true;
}

bool BlockReader::ReadLine(std::vector<std::string>& items) {
  if (!PeekValue()) return false;
  items = SplitItems(cursor_.Take());
  items_.clear();
  itemIndex_ = 0;
  return true;
}

bool BlockReader::ReadString(std::string& v) { return NextItem(v); }

bool BlockReader::ReadBool(bool& v) {
  std::string_view s;
  if (!NextItemView(s)) return false;
  if (s == "#TRUE#") {
    v = true;
  } else if (s == "#FALSE#") {
    v = false;
  } else {
    // True and False written as numbers (-1 and 0) are taken; any other number is none of them.
    const auto n = ParseItemNumber(s);
    if (!n || !(*n == 0 || *n == -1)) RefuseItem(s, "#TRUE# or #FALSE#");
    v = *n != 0;
  }
  return true;
}

bool BlockReader::NextNumber(std::string_view& item, double& v, const char* expected) {
  if (!NextItemView(item)) return false;
  // A switch where a number stands is no number: the line was written for another item.
  const auto n = ParseItemNumber(item);
  if (!n) {
    // A number written beyond what a number can hold is one: what is wrong is its size, said
    // in the words a typed box uses.
    const std::string range = ParseNumberRangeFault(item);
    if (!range.empty()) {
      const std::string place =
          items_.size() > 1 ? "item " + std::to_string(itemIndex_) + " of the line" : "the line";
      Refuse(place + " holds " + QuotedItem(item) + ", where " + expected + " is expected: " + range);
    }
    RefuseItem(item, expected);
  }
  v = *n;
  return true;
}

bool BlockReader::ReadDouble(double& v) {
  std::string_view s;
  return NextNumber(s, v, "a number");
}

bool BlockReader::ReadNumber(double& v, const ValueRule& rule, bool& taken, std::string& text) {
  std::string_view s;
  if (!NextNumber(s, v, "a number")) return false;
  text.assign(s);
  taken = v >= rule.low && v <= rule.high;
  return true;
}

void BlockReader::Noted(const std::string& kind, const std::string& what, const std::string& text,
                        const ValueRule& rule, const std::string& instead, size_t line) {
  cursor_.Note(BlockName() + "/" + kind, Where(line) + ":\r\nThe " + what + " is " + text + ", and it is not taken: " +
                                            rule.meaning + ". The project opens with " + instead + " in its place.");
}

void BlockReader::Noted(const std::string& kind, const std::string& what, const std::string& text,
                        const ValueRule& rule, const std::string& instead, const std::vector<size_t>& lines) {
  cursor_.Note(BlockName() + "/" + kind, Where(lines) + ":\r\nThe " + what + " is " + text + ", and it is not taken: " +
                                            rule.meaning + ". The project opens with " + instead + " in its place.");
}

bool BlockReader::ReadHeld(HeldNumber& n) {
  if (!ReadNumber(n.value, kFiniteRule, n.taken, n.text)) return false;
  n.line = cursor_.LineNumber();
  return true;
}

bool BlockReader::ReadRequired(double& v, const ValueRule& rule, const std::string& what) {
  bool taken = true;
  std::string text;
  if (!ReadNumber(v, rule, taken, text)) return false;
  if (!taken) Refuse("the " + what + " is " + text + ", which it cannot be: " + rule.meaning);
  return true;
}

bool TakenAsSingle(double& d, const ValueRule& rule) {
  // Beyond the largest Single by half a step or more there is no Single to round to.
  if (!(std::fabs(d) < 3.4028235677973366e38)) return false;
  // The shortest text of a Single may lie past it ("3.4028235E+38" for the largest): the
  // Single it stands for is the value.
  if (d >= rule.low && d <= rule.high) return true;
  const double single = static_cast<float>(d);
  if (!(single >= rule.low && single <= rule.high)) return false;
  d = single;
  return true;
}

std::string SingleText(const std::string& text, double d, const ValueRule& rule) {
  if (d == 0 || static_cast<float>(d) != 0 || !(d >= rule.low && d <= rule.high)) return text;
  return text + ", which a number of single precision holds as 0 (the smallest above 0 is 1.401298E-45)";
}

namespace {

// The value read (`d`, as the file holds it in `text`) when `taken`, or else `instead` with a
// note; notes of one rule and stand-in in a block are counted in the first.
template <class T>
void TakeOrNote(BlockReader& b, T& v, double d, bool taken, const std::string& text, const ValueRule& rule,
                const std::string& what, double instead, const std::string& insteadText) {
  if (taken) {
    v = static_cast<T>(d);
    return;
  }
  v = static_cast<T>(instead);
  b.Noted(rule.meaning + insteadText + NumText(instead), what, text, rule,
          insteadText.empty() ? NumText(instead) : insteadText);
}

}  // namespace

bool BlockReader::ReadChecked(double& v, const ValueRule& rule, const std::string& what, double instead,
                              const std::string& insteadText) {
  bool taken = true;
  std::string text;
  double d = 0;
  if (!ReadNumber(d, rule, taken, text)) return false;
  TakeOrNote(*this, v, d, taken, text, rule, what, instead, insteadText);
  return true;
}

bool BlockReader::ReadChecked(float& v, const ValueRule& rule, const std::string& what, double instead,
                              const std::string& insteadText) {
  bool taken = true;
  std::string text;
  double d = 0;
  if (!ReadNumber(d, rule, taken, text)) return false;
  taken = TakenAsSingle(d, rule);
  TakeOrNote(*this, v, d, taken, text, rule, what, instead, insteadText);
  return true;
}

bool BlockReader::ReadChecked(int16_t& v, const ValueRule& rule, const std::string& what, double instead,
                              const std::string& insteadText) {
  int16_t w = 0;
  if (!ReadInt16(w)) return false;
  const bool taken = w >= rule.low && w <= rule.high;
  // A value not taken is quoted as the line holds it: its note says it all.
  const std::string text = cursor_.WholeText(w);
  if (!taken && text != NumText(w)) cursor_.DropRounded();
  TakeOrNote(*this, v, w, taken, text, rule, what, instead, insteadText);
  return true;
}

bool BlockReader::ReadChecked(int32_t& v, const ValueRule& rule, const std::string& what, double instead,
                              const std::string& insteadText) {
  int32_t w = 0;
  if (!ReadInt32(w)) return false;
  const bool taken = w >= rule.low && w <= rule.high;
  const std::string text = cursor_.WholeText(w);
  if (!taken && text != NumText(w)) cursor_.DropRounded();
  TakeOrNote(*this, v, w, taken, text, rule, what, instead, insteadText);
  return true;
}

bool BlockReader::ReadNumberIfAny(std::optional<double>& v) {
  std::string text;
  return ReadNumberIfAny(v, text);
}

bool BlockReader::ReadNumberIfAny(std::optional<double>& v, std::string& text) {
  std::string_view s;
  if (!NextItemView(s)) return false;
  text.assign(s);
  v = ParseItemNumber(s);
  return true;
}

bool BlockReader::ReadSingle(float& v) {
  std::string_view s;
  double d = 0;
  if (!NextNumber(s, d, "a number")) return false;
  // Beyond the largest Single by half a step or more there is no Single to round to.
  if (std::isfinite(d) && std::fabs(d) >= 3.4028235677973366e38)
    RefuseItem(s, "a number within single precision (up to 3.4E+38)");
  v = static_cast<float>(d);
  return true;
}

bool BlockReader::ReadWhole(double& v, long low, long high) {
  std::string_view s;
  if (!NextNumber(s, v, "a whole number")) return false;
  const double written = v;
  v = std::nearbyint(v) + 0.0;  // (no negative zero)
  if (!(v >= static_cast<double>(low) && v <= static_cast<double>(high)))
    RefuseItem(s, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  // A whole number written with decimals (by a hand or another program) is taken as the whole
  // number nearest to it, as the value it is read into holds it; the user is told, in the note
  // on the value where it has one.
  if (v != written) {
    const std::string place = items_.size() > 1 ? "Item " + std::to_string(itemIndex_) + " of the line" : "The line";
    const std::string holds = place + " holds " + QuotedItem(s) + ", where a whole number is expected";
    cursor_.Rounded(BlockName() + "/whole",
                    Where() + ":\r\n" + holds + ". The project opens with " + NumText(v) +
                        ", the whole number nearest to it, in its place.",
                    holds + ", and it is read as " + NumText(v) + ", the whole number nearest to it.", std::string(s),
                    v);
  }
  return true;
}

bool BlockReader::ReadInt32(int32_t& v) {
  double d = 0;
  if (!ReadWhole(d, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())) return false;
  v = static_cast<int32_t>(d);
  return true;
}

bool BlockReader::ReadInt16(int16_t& v) {
  double d = 0;
  if (!ReadWhole(d, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max())) return false;
  v = static_cast<int16_t>(d);
  return true;
}

void BlockReader::Finish() {
  if (ended_) return;
  // An item left over on the line in hand is a value split by a decimal comma ("0,25"):
  // refused as any other value that is not a number.
  if (itemIndex_ < items_.size())
    Refuse("one number is expected here; the line holds " + std::to_string(items_.size()) +
               " items (a number is written with a point, not a comma, before its decimals)",
           itemsLine_);
  // Another program's block right before the end line, as before or after a nested block. One
  // that values of the block follow stands among them: refused as before.
  const size_t before = cursor_.LineNumber();
  const std::string first(cursor_.PeekView());
  PassOverBlocksNotRead();
  if (cursor_.LineNumber() != before && !cursor_.AtEnd() && !EndsHere())
    Refuse("the block line " + QuotedItem(first) + " stands where a value of the block or its end line \"" + endLine_ +
               "\" is expected",
           before + 1);
  if (!PeekData()) return;
  // Lines of a newer writer: passed over up to the block's own end line. In a file of this
  // version or an older one that holds a count they are values a count smaller than its list
  // left over.
  if (!counts_.empty() && cursor_.Writer() <= 0)
    Refuse("this line stands after the last value of the block, where its end line \"" + endLine_ + "\" is expected",
           cursor_.LineNumber() + 1);
  PassOverTo(endLine_, BlockName());
  ended_ = true;
}

void BlockReader::PassOverNested(const std::string& keyword) {
  const size_t first = cursor_.LineNumber();
  PassOverTo(EndLineOf(keyword), keyword + " in " + BlockName());
  cursor_.Note(cursor_.Where(keyword + " in " + BlockName(), first) + ":\r\nThe block " + keyword + " (lines " +
               std::to_string(first) + " to " + std::to_string(cursor_.LineNumber()) + ") in the block " + BlockName() +
               " is not one this program reads; it was passed over. The project opens without it, and a project saved "
               "from it holds it no more.");
}

void BlockReader::PassOverBlocksNotRead() {
  while (!ended_ && !cursor_.AtEnd()) {
    const std::string_view line = cursor_.PeekView();
    if (line.size() < 4 || line.front() != '"' || line.back() != '"') return;
    const std::string inner(line.substr(1, line.size() - 2));
    // A block line holds its keyword alone; an end line ends a block, this one or another (in
    // any capitals).
    if (inner.front() != '[' || inner.back() != ']' || inner.find('"') != std::string::npos) return;
    std::string tail = inner.substr(inner.size() >= 5 ? inner.size() - 5 : 0);
    for (char& ch : tail) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (tail == " end]") return;
    if (IsBlockOfThisProgram(inner)) return;
    cursor_.TakeView();
    PassOverNested(inner);
  }
}

const char* ParentsOfNestedBlock(std::string_view keyword) {
  if (keyword == "[PropertiesOfACurve]") return "the block of a curve (a distribution, a marker or a memory)";
  if (keyword == "[Structure]") return "[Markers] or [f]";
  if (keyword == "[CurrentIndexingStructure]" || keyword == "[SingleCrystalMeasuredData]" ||
      keyword == "[SingleCrystalSolutions]")
    return "[CrystCalc]";
  return nullptr;
}

namespace {

// The block of this program (read at the top level or inside another) whose name is
// `keyword` in other capitals ("[grossaboveaverage]" for "[GrossAboveAverage]"), or nothing.
std::string OwnBlockInOtherCapitals(const std::string& keyword) {
  const auto lower = [](std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  const std::string name = lower(keyword);
  std::vector<std::string> own = KeyWords;
  for (const char* nested : {"[PropertiesOfACurve]", "[CurrentIndexingStructure]", "[SingleCrystalSolutions]"})
    own.emplace_back(nested);
  for (const std::string& k : own)
    if (k != keyword && lower(k) == name) return k;
  return {};
}

}  // namespace

bool IsBlockOfThisProgram(std::string_view keyword) {
  if (ParentsOfNestedBlock(keyword) != nullptr) return true;
  if (KeyWords.empty()) InitKeyWords();
  if (std::find(KeyWords.begin(), KeyWords.end(), keyword) != KeyWords.end()) return true;
  // One written in other capitals is a block of the program, damaged.
  return !OwnBlockInOtherCapitals(std::string(keyword)).empty();
}

namespace {

// A block line of the program's top-level blocks (the blocks read only inside another are
// not among them: a newer writer may nest them anywhere).
bool BeginsTopLevelBlock(std::string_view inner) {
  if (inner == "[Structure]" || inner == "[SingleCrystalMeasuredData]") return false;
  if (KeyWords.empty()) InitKeyWords();
  return std::find(KeyWords.begin(), KeyWords.end(), inner) != KeyWords.end();
}

}  // namespace

void BlockReader::PassOverTo(const std::string& end, const std::string& block) {
  while (!cursor_.AtEnd()) {
    const std::string_view line = cursor_.PeekView();
    const std::string_view inner = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view();
    if (inner == end) {
      cursor_.TakeView();
      return;
    }
    const bool outerEnd = (end != endLine_ && inner == endLine_) ||
                          std::find(outerEnds_.begin(), outerEnds_.end(), inner) != outerEnds_.end();
    // A block does not stand in one of its own name: its block line begins the next one.
    const bool again = end.size() > 5 && inner == end.substr(0, end.size() - 5) + "]";
    if (outerEnd || again || BeginsTopLevelBlock(inner))
      Refuse("the end line \"" + end + "\" of the block " + block + " is expected before this line, which " +
                 (outerEnd ? "ends the block " + std::string(inner.substr(0, inner.size() - 5)) + "]"
                           : "begins the block " + std::string(inner)),
             cursor_.LineNumber() + 1);
    cursor_.TakeView();
  }
  Refuse("the file ends inside the block " + block + "; its end line \"" + end + "\" was expected", cursor_.LineCount());
}

std::string ItemText(const std::string& s) {
  // One item per line: a line break inside the text would split the record, so it is
  // written as a blank.
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c == '\r' || c == '\n' ? ' ' : c;
  }
  return out + "\"";
}
std::string ItemValueText(const std::string& s) { return (!s.empty() && s[0] == '[' ? " " : "") + ItemText(s); }
std::string ItemBool(bool v) { return v ? "#TRUE#" : "#FALSE#"; }
std::string ItemDouble(double v) { return ShortestText(v); }
std::string ItemSingle(float v) { return ShortestText(v); }

namespace {

// The shortest form of a number straight onto the end of the text, as ShortestText gives it.
template <class T>
void AppendShortestLine(std::string& text, T v) {
  if (!std::isfinite(v)) {
    text += ShortestText(v);
    text += "\r\n";
    return;
  }
  char buf[64];
  char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  if (std::memchr(buf, 'e', static_cast<size_t>(end - buf)) != nullptr) {
    text += WithUpperExponent(std::string(buf, end));
  } else {
    text.append(buf, end);
  }
  text += "\r\n";
}

}  // namespace

void ProjectWriter::Double(double v) {
  AppendShortestLine(text_, v);
  Spill();
}
void ProjectWriter::Single(float v) {
  AppendShortestLine(text_, v);
  Spill();
}
void ProjectWriter::Finish() {
  if (file_ == nullptr) return;
  file_->WriteText(text_);
  text_.clear();
}

// ---------------------------------------------------------------------------------------
// Keywords

void AddKeyWord(const std::string& keyword) {
  ++KeyWordCount;
  KeyWords.push_back(keyword);
}

void InitKeyWords() {
  KeyWordCount = 0;
  KeyWords.clear();
  for (const char* k :
       {"[Program]", "[File]", "[Experimental]", "[Distributions]", "[Gross]", "[ControlOptions]", "[GraphAppearance]",
        "[GrossFromCorrected]", "[GrossAboveAverage]", "[MaxOfRing]", "[MinOfRing]", "[Merged]", "[Background]", "[Net]",
        "[NetAboveAverage]", "[Peaks]", "[Markers]", "[Structure]", "[Memories]", "[Fitted]",
        "[AngleDependenceOfWidth]", "[ManualPeaksInFitting]", "[AmorphousPeaksInFitting]", "[QiQ]", "[f]",
        "[BaseLine]", "[DirectBeamCorrection]", "[StructureFactor]", "[DSMemories]", "[QiQPrime]", "[CrystCalc]",
        "[SingleCrystalMeasuredData]", "[KikuchiList]", "[KikuchiSolutions]"})
    AddKeyWord(k);
}

// ---------------------------------------------------------------------------------------
// [Program], [File], [Experimental]

void SaveProgramInfo(ProjectWriter& w) {
  w.Begin("[Program]");
  w.Text(kProductWord);
  w.Int(QV_VERSION_MAJOR);
  w.Int(QV_VERSION_MINOR);
  w.Int(QV_VERSION_REVISION);
  w.Text("Project file");
  w.End("[Program]");
}

void SaveFileInfo(ProjectWriter& w, const PictureInfo& r) {
  w.Begin("[File]");
  w.Bool(r.InputFileFlag);
  for (const auto* s : {&r.InputFile.FullPathNameAndExt, &r.InputFile.Drive, &r.InputFile.Path, &r.InputFile.Name,
                        &r.InputFile.Ext})
    w.Text(*s);
  w.Int(r.Size[0]);
  w.Int(r.Size[1]);
  w.Int(r.BitsPerPixel);
  w.Double(r.PicMax);
  w.Double(r.SpareDouble1);
  w.Double(r.SpareDouble2);
  w.Bool(r.CameraLengthSeparate);
  w.Bool(r.UseInvertedData);
  w.Bool(r.ResolutionGiven);
  w.Single(r.ScannerResolution);
  w.Double(r.PixelSize);
  w.Double(r.CentreX);
  w.Double(r.CentreY);
  w.Bool(r.EllipseFlag);
  w.Double(r.EllipseRatio);
  w.Double(r.EllipseAlpha);
  w.Bool(r.CroppedFlag);
  w.Int(r.SelectionX1);
  w.Int(r.SelectionY1);
  w.Int(r.SelectionX2);
  w.Int(r.SelectionY2);
  w.Bool(r.FileForDisplayFlag);
  for (const auto* s : {&r.FileForDisplay.FullPathNameAndExt, &r.FileForDisplay.Drive, &r.FileForDisplay.Path,
                        &r.FileForDisplay.Name, &r.FileForDisplay.Ext})
    w.Text(*s);
  w.Bool(r.LogDisplayFlag);
  w.Bool(r.RescaleBmpFlag);
  w.Bool(r.LUTAppliedFlag);
  w.Int(r.FFTSize);
  w.Double(r.NumEcc);
  w.Double(r.EllipseAux1);
  w.Double(r.EllipseAux2);
  w.Double(r.IntegrationCentreX);
  w.Double(r.IntegrationCentreY);
  w.Bool(r.BKGCorrectedFlag);
  w.Bool(FixRefCircleFlag);
  w.Bool(OverlayShiftOfReferenceCircleFlag);
  w.Bool(OverlaySingleCrystalIndicesFlag);
  w.Bool(OverlayKikuchiFlag);
  w.Int(LabelFontSize);
  w.Bool(ShowAsInFileFlag);
  w.Bool(OverlayBeamFlag);
  w.Bool(r.CorrectedPatternFlag);
  if (r.CorrectedPatternFlag) {
    w.Bool(r.CorrectedFileFlag);
    for (const auto* s : {&r.CorrectedFileForDiplay.FullPathNameAndExt, &r.CorrectedFileForDiplay.Drive,
                          &r.CorrectedFileForDiplay.Path, &r.CorrectedFileForDiplay.Name, &r.CorrectedFileForDiplay.Ext})
      w.Text(*s);
  }
  w.Bool(r.MaskApplied);
  const int16_t countA = r.MaskCountA > 0 && r.MaskPartsA.UBound() >= r.MaskCountA ? r.MaskCountA : 0;
  w.Int(countA);
  for (int i = 1; i <= countA; ++i) {
    const MaskRectangle& m = r.MaskPartsA[i];
    w.Double(m.X);
    w.Double(m.Width);
    w.Double(m.Y);
    w.Double(m.Height);
  }
  const int16_t countB = r.MaskCountB > 0 && r.MaskPartsB.UBound() >= r.MaskCountB ? r.MaskCountB : 0;
  w.Int(countB);
  for (int i = 1; i <= countB; ++i) {
    const MaskCircle& m = r.MaskPartsB[i];
    w.Double(m.X);
    w.Double(m.Y);
    w.Double(m.Radius);
  }
  w.Single(SpotMaskRadius);
  w.Int(r.BrimWidth);
  w.Double(r.MaskCentreX);
  w.Double(r.MaskCentreY);
  w.End("[File]");
}

void SaveExperimentalInfo(ProjectWriter& w, const PictureInfo& record) {
  const auto& e = record.ExperimentalInfo;
  w.Begin("[Experimental]");
  w.Text(e.PhotoNumber);
  w.Text(e.ProjectSuffix);
  w.Text(e.SampleName);
  w.Text(e.Location);
  w.Text(e.SpareText1);
  w.Text(e.SpareText2);
  w.Text(e.SpareText3);
  w.Text(e.MicroscopeType);
  w.Text(e.SamplePreparation);
  w.Text(e.SampleTreatment);
  w.Text(e.OtherInfo);
  w.Bool(e.TiltValidFlag);
  w.Single(e.GoniometerTilt);
  w.Single(e.HolderTilt);
  w.Int(e.SpareInteger);
  w.Bool(e.E0ValidFlag);
  w.Double(e.E0);
  w.Double(e.LambdaA);
  w.Int(e.PatternType);
  w.Int(e.SampleType);
  w.Bool(e.MagnificationValidFlag);
  w.Single(e.Magnification);
  w.Bool(e.CameraLengthValidFlag);
  w.Double(e.CameraLength);
  w.Bool(e.LlambdaModeFlag);
  w.Double(e.Llambda);
  w.Text(e.SpareText4);
  w.Single(e.DynamicThickness);
  for (int16_t v : e.SpareIntegers) w.Int(v);
  w.Single(e.SpareSingle1);
  w.Single(e.SpareSingle2);
  w.Bool(e.KCalibrationModeFlag);
  w.Double(e.QCalibrationConstant);
  w.End("[Experimental]");
}

void SaveGeneralInfo(ProjectWriter& w) {
  SaveProgramInfo(w);
  SaveFileInfo(w, CurrentPictureInfo);
  SaveExperimentalInfo(w, CurrentPictureInfo);
}

namespace {

// The chart's table as it is built once a frame's view is set aside, for as long as the object
// lives: the file holds what describes the table (the series each curve is drawn in, its size,
// its Y range) as the frame's Cancel draws it anew. Nothing is drawn; the table the frame shows
// comes back after the write. The build shows its progress with a Cancel: that Cancel is the
// user's Cancel of the save, and the table is put back at once.
class ChartTableWithoutFrameViews {
 public:
  explicit ChartTableWithoutFrameViews(bool viewsSetAside) {
    if (!viewsSetAside || !ChartInUseFlag || Rdim < 1) return;
    table_.emplace();
    flags_ = PutBackLater(RautoMax, ErrorOccurred, UserAbort);
    FillTomb();
    Plat().SetProgress(false, 0, 0);
    Plat().ShowCancelPanel(false);
    if (UserAbort) {
      table_->PutBack();
      cancelled_ = true;
    }
  }
  // Whether the user cancelled the build, and with it the save.
  bool Cancelled() const noexcept { return cancelled_; }
  ~ChartTableWithoutFrameViews() {
    if (table_) table_->PutBack();
    if (flags_) flags_();
  }
  ChartTableWithoutFrameViews(const ChartTableWithoutFrameViews&) = delete;
  ChartTableWithoutFrameViews& operator=(const ChartTableWithoutFrameViews&) = delete;

 private:
  std::optional<ChartTableKept> table_;
  std::function<void()> flags_;
  bool cancelled_ = false;
};

// False, with nothing written, where the user cancelled the save.
bool WriteProject(ProjectWriter& w) {
  // A frame open for the user's picks shows the work in a view of its own: the file holds the
  // work as the frame's Cancel would leave it, and the frame goes on.
  const WorkWithoutFrameViews work;
  const ChartTableWithoutFrameViews table(work.ViewsSetAside());
  if (table.Cancelled()) return false;
  SaveGeneralInfo(w);
  // The distribution group stands on a gross distribution of at least one channel; the
  // peaks, markers, memories and pair-correlation curves follow it.
  if (ChartInUseFlag && Rdim >= 1) {
    SaveDistributionCurves(w);
    SavePhaseBlocks(w);
  } else if (DSMemoriesExist) {
    // The direct-space memories stand on an r axis of their own: made from a structure's
    // model RDF with no distribution in use, they are the work too.
    SaveDSMemories(w);
  }
  SaveCrystCalcInfo(w);
  SaveIndexingBlocks(w);
  return true;
}

}  // namespace

std::string ProjectText() {
  ProjectWriter w;
  WriteProject(w);
  return w.TakeText();
}

bool WriteProjectText(AtomicFile& file) {
  ProjectWriter w(file);
  if (!WriteProject(w)) return false;
  w.Finish();
  return true;
}

void SaveProjectFile(const std::string& path) {
  AtomicFile file(path, true);
  if (WriteProjectText(file)) file.Commit();
}

namespace {

// The first version whose files hold every picture position in the one picture measure.
constexpr std::array<double, 3> kOneMeasureVersion{1, 0, 1};
// The first version that writes every value of this version's blocks: the blocks of a file of an
// earlier one may end before the values added since; one of this version's layout that ends
// before its last value, or holds more, has a count that does not match its list.
constexpr std::array<double, 3> kThisLayoutVersion{1, 0, 0};

// A version number as the messages show it: whole numbers joined by points.
std::string VersionText(double major, double minor, const std::optional<double>& revision) {
  std::string v = NumText(major) + "." + NumText(minor);
  if (revision) v += "." + NumText(*revision);
  return v;
}

void DecodeProgramInfo(BlockReader& b, ProjectImage& into) {
  std::string word;
  if (b.ReadString(word) && word != kProductWord)
    b.Refuse("Not a valid Quorvane Environment File: \"Quorvane\" is expected as the first value of [Program]; the "
             "line holds " +
             QuotedItem(word));
  // The version: major, minor and revision, each a whole number from 0 to 32767. A revision that is
  // a text (none written) is read as 0.
  std::string parts[3], text;
  size_t lines[3] = {};
  bool all = true;
  for (size_t k = 0; k < 3 && all; ++k) {
    all = b.ReadString(parts[k]);
    lines[k] = b.Cursor().LineNumber();
  }
  std::optional<double> number[3];
  size_t bad = 3;
  for (size_t k = 0; k < 3 && all; ++k) {
    number[k] = ParseItemNumber(parts[k]);
    // A revision of words is one (an older writer's); one written past what a number holds is none.
    if (k == 2 && !number[k] && ParseNumberRangeFault(parts[k]).empty()) continue;
    // The writer writes them as whole numbers of 16 bits.
    if (bad == 3 && !(number[k] && *number[k] >= 0 && *number[k] <= 32767 && *number[k] == std::floor(*number[k])))
      bad = k;
  }
  if (all && bad < 3) {
    // The version alone is not read: the rest of the file is, as one of this version's.
    b.Cursor().SetWriter(0);
    static const char* const kParts[] = {"major number", "minor number", "revision"};
    const std::string own = std::to_string(QV_VERSION_MAJOR) + "." + std::to_string(QV_VERSION_MINOR) + "." +
                            std::to_string(QV_VERSION_REVISION);
    b.Cursor().Note(b.Where(lines[bad]) + ":\r\nThe version of the program that wrote the project, \"" + parts[0] +
                    "." + parts[1] + "." + parts[2] + "\", is not a version number: its " + kParts[bad] + " is " +
                    parts[bad] + ", where a whole number from 0 to 32767 is expected. The project is read as one "
                    "written by this version, " + own + ".");
  } else if (all) {
    const double fileMajor = *number[0], fileMinor = *number[1];
    const std::optional<double>& re = number[2];
    const double fileRevision = re ? *re : 0;
    // Versions are compared part by part: a revision (or a minor number) of 100 or more is no
    // higher minor (or major) number.
    const std::array<double, 3> fileParts{fileMajor, fileMinor, fileRevision};
    const std::array<double, 3> ownParts{static_cast<double>(QV_VERSION_MAJOR), static_cast<double>(QV_VERSION_MINOR),
                                         static_cast<double>(QV_VERSION_REVISION)};
    into.picksDrawnMeasure = fileParts < kOneMeasureVersion;
    // The layout of the blocks is the writer's own: that of a version before 1.0.0 holds fewer
    // values, that of 1.0.0 the values of this version, that of a newer one (revision included)
    // may hold more.
    b.Cursor().SetWriter(fileParts < kThisLayoutVersion ? -1 : fileParts > ownParts ? 1 : 0);
    // The user is told of another major or minor number only: a revision changes no version.
    const std::array<double, 2> file{fileMajor, fileMinor}, own{ownParts[0], ownParts[1]};
    const std::string version = VersionText(fileMajor, fileMinor, re);
    if (file > own)
      into.versionMessage = "This Project File was written with a newer version of Quorvane (" + version + ")" +
                            "\r\n" + "Part of saved data may not be used here and may cause unexpected behaviour!";
    else if (file < own)
      into.versionMessage = "This Project File was written with an older version of Quorvane (" + version + ")" +
                            "\r\n" +
                            "Part of the requested data may not have been saved and their absence may cause "
                            "unexpected behaviour!";
  }
  b.ReadString(text);
  b.Finish();
}

void ReadFileName(BlockReader& b, FileNameParts& f) {
  b.ReadString(f.FullPathNameAndExt) && b.ReadString(f.Drive) && b.ReadString(f.Path) && b.ReadString(f.Name) &&
      b.ReadString(f.Ext);
}

}  // namespace

namespace {

// A centre or point of the picture on an axis of `size` pixels: one that no picture can have
// gives way to the middle of the picture.
void ReadCentre(BlockReader& b, double& v, const std::string& what, int16_t size) {
  const double middle = size > 0 ? PictureMiddle(size) : 0;
  b.ReadChecked(v, kPixelRule, what, middle,
                size > 0 ? NumText(middle) + ", the middle of the picture"
                         : "0 (not given: the middle of the picture once it is loaded)");
}

// A centre about which the picture can be integrated: the distribution reaches from it to the
// farthest corner of the picture, in at most 32767 channels. One farther off (a place on no
// picture of this size) gives way to `instead` (the pattern centre for the integration
// centre), or to the middle of the picture, with a note naming the lines of the centre and of
// the picture's size (`lines`), as any of them may be the one at fault. Unknown sizes (0) leave
// it alone.
void ReachableCentre(BlockReader& b, double& x, double& y, const std::array<int16_t, 2>& size, const std::string& what,
                     std::optional<std::pair<double, double>> instead, const std::vector<size_t>& lines) {
  if (size[0] <= 0 || size[1] <= 0) return;
  const auto reach = [&](double cx, double cy) {
    return LargestCornerDistance(cx, cy, size[0], size[1]) <= kLongestDistribution;
  };
  if (reach(x, y)) return;
  const std::string values = "X " + NumText(x) + ", Y " + NumText(y);
  std::string insteadText;
  if (instead && reach(instead->first, instead->second)) {
    insteadText = "the pattern centre (" + NumText(instead->first) + ", " + NumText(instead->second) + ")";
    std::tie(x, y) = *instead;
  } else {
    const double mx = PictureMiddle(size[0]), my = PictureMiddle(size[1]);
    insteadText = "the middle of the picture (" + NumText(mx) + ", " + NumText(my) + ")";
    x = mx;
    y = my;
  }
  b.Cursor().Note(b.BlockName() + "/far " + what,
                  b.Where(lines) + ":\r\nThe " + what + " (" + values +
                      ") lies farther than 32767 pixels from a corner of the " + std::to_string(size[0]) + " x " +
                      std::to_string(size[1]) + " picture, and it is not taken: a distribution reaches from its "
                      "centre to every corner of the picture in at most 32767 channels. The project opens with " +
                      insteadText + " in its place.");
}

// A number read aside, or, where the block has ended before it, the value in hand (which the
// quantity keeps), so that the rules of the quantity hold for it as well.
void ReadHeldOrInHand(BlockReader& b, HeldNumber& n, double inHand) {
  if (b.ReadHeld(n)) return;
  n = {inHand, std::isfinite(inHand), "not in the block, which ends before it", b.Cursor().LineNumber()};
}

// What the program makes of other values of the file for a quantity (the resolution of a
// pixel size): `text` says it in a note ("254, the resolution of the pixel size (100 microns)").
struct StandIn {
  double value;
  std::string text;
};

// A value of type T (a Single or a Double) within `inUse`, above 0 and finite in T.
template <class T>
bool InUse(double d, const ValueRule& inUse) {
  return d >= inUse.low && d <= inUse.high && static_cast<T>(d) > 0 && std::isfinite(static_cast<T>(d));
}

// A quantity that a flag says is in force (`flagSays`: "the resolution is given"), which a
// value in use has within `inUse`. One that is not, or is not taken, gives way to what the
// program makes of the other values of the file (`standIn`, when that is in use), or else
// clears the flag: the project opens with the quantity not given (`without`), as it would where
// the flag was never set. Either way a note says so. While the flag is clear, 0 is the value not
// given and any other value outside `inUse` gives way to it, with a note. A 0, which is the
// value not given, is weighed against the flag (on `flagLine`): the note names both lines.
template <class T>
void TakeInForce(BlockReader& b, const HeldNumber& n, T& v, bool& given, size_t flagLine, const std::string& what,
                 const ValueRule& inUse, const std::string& flagSays, const std::string& without,
                 const std::optional<StandIn>& standIn = std::nullopt) {
  const double d = n.value;
  if ((n.taken && InUse<T>(d, inUse)) || (!given && n.taken && d == 0)) {
    v = static_cast<T>(d);
    return;
  }
  const bool againstFlag = given && n.taken && d == 0 && flagLine > 0;
  std::string note = (againstFlag ? b.Where({n.line, flagLine}) : b.Where(n.line)) + ":\r\nThe " + what + " is " +
                     (std::is_same_v<T, float> && n.taken ? SingleText(n.text, d, inUse) : n.text);
  if (given) {
    note += ", but the project says " + flagSays +
            (againstFlag ? " (line " + std::to_string(flagLine) + ")" : std::string()) + ", and it is not taken: " +
            inUse.meaning + ". The project opens with ";
    if (standIn && InUse<T>(standIn->value, inUse)) {
      v = static_cast<T>(standIn->value);
      note += standIn->text + " in its place.";
    } else {
      v = 0;
      given = false;
      note += without + ".";
    }
  } else {
    v = 0;
    note += ", and it is not taken: " +
            (n.taken && d > 0 ? std::string(inUse.meaning) + ", or 0 where it was not given"
                              : std::string(kNotGivenRule.meaning)) +
            ". The project opens with 0 (not given) in its place.";
  }
  b.Cursor().Note(b.BlockName() + "/" + what, note);
}

// The parts of the mask, `values` numbers each (places, then sizes where `sizes` says so). A
// part with a value that no picture can have is left out of the mask, with a note; the count
// then says how many were kept.
template <class Part, size_t N>
void ReadMaskParts(BlockReader& b, int16_t& count, VbArray<Part>& parts, const char* name,
                   const std::array<double Part::*, N>& fields, const std::array<const char*, N>& names,
                   const std::array<bool, N>& sizes) {
  int16_t n = 0;
  if (!b.ReadInt16(n)) return;
  b.CheckCount(n, 0, 32767, static_cast<long>(N), std::string(name) + "s of the mask");
  count = n;
  if (n == 0) return;
  std::vector<Part> kept;
  {
    BlockReader::CountedList list(b, n, std::string(name) + "s of the mask", static_cast<long>(N));
    for (int i = 1; i <= n; ++i) {
      Part q{};
      std::string values, bad;
      size_t badLine = 0;
      for (size_t k = 0; k < N; ++k) {
        bool taken = true;
        std::string text;
        b.ReadNumber(q.*fields[k], sizes[k] ? kPixelSizeRule : kPixelRule, taken, text);
        values += (k > 0 ? ", " : "") + std::string(names[k]) + " " + text;
        if (!taken && bad.empty()) {
          bad = names[k];
          badLine = b.Cursor().LineNumber();
        }
      }
      if (bad.empty()) {
        kept.push_back(q);
        continue;
      }
      b.Cursor().Note(b.BlockName() + "/" + name,
                      b.Where(badLine) + ":\r\nMask " + name + " " + std::to_string(i) + " (" + values +
                          ") is not taken: its " + bad + " is no value of a picture (" + kPixelRule.meaning +
                          ", and " + kPixelSizeRule.meaning + "). The project opens with the mask without it.");
    }
  }
  count = static_cast<int16_t>(kept.size());
  if (kept.empty()) return;
  parts.ReDim(1, count);
  for (int i = 1; i <= count; ++i) parts[i] = kept[static_cast<size_t>(i - 1)];
}

}  // namespace

bool SettingRead(BlockReader& b, ProjectImage& m, size_t k, double number, const std::string& value, bool taken,
                 const std::string& why, const std::string& standIn) {
  std::vector<ProjectImage::SettingCopy>& copies = m.settingCopies[k];
  const bool takenBefore =
      std::any_of(copies.begin(), copies.end(), [](const ProjectImage::SettingCopy& s) { return s.taken; });
  copies.push_back({b.Cursor().LineNumber(), b.BlockName(), number, value, taken, why, standIn});
  return taken || !takenBefore;
}

namespace {

// The settings every [File] block holds, in the order of ProjectImage::settingCopies, in words.
constexpr std::array<const char*, 8> kSettingWords = {
    "switch that fixes the reference circle to the picture",
    "switch that shows the shift of the reference circle",
    "switch that shows the indices of the single-crystal spots",
    "switch that shows the indices of the Kikuchi bands",
    "font size of the labels",
    "switch that shows the pattern as the file holds it",
    "switch that shows the beam's label",
    "radius of the spot mask"};

// One note on the copies of a setting that hold a value it cannot have, saying what the
// project opens with (the copy taken last, or the stand-in of the last copy where none is
// taken), and a note on each copy taken that says otherwise than the copy taken before it. The
// switch of the single-crystal indices opens as the calculators' solutions hold it
// (`solutions`), which are put in force after the [File] blocks wherever they stand.
void NoteSettingCopies(ProjectCursor& c, const ProjectImage& m, std::optional<bool> solutions) {
  using Copy = ProjectImage::SettingCopy;
  for (size_t k = 0; k < m.settingCopies.size(); ++k) {
    const std::vector<Copy>& copies = m.settingCopies[k];
    const std::string what = kSettingWords[k];
    const Copy* gives = nullptr;
    std::vector<const Copy*> notTaken;
    for (const Copy& s : copies) {
      if (s.taken) gives = &s;
      else notTaken.push_back(&s);
    }
    std::string opens = gives ? gives->value : copies.empty() ? std::string() : copies.back().standIn;
    const bool ofSolutions = k == 2 && solutions.has_value();
    if (ofSolutions) opens = ItemBool(*solutions);
    if (!notTaken.empty()) {
      std::vector<size_t> lines;
      std::string held;
      for (size_t i = 0; i < notTaken.size(); ++i) {
        lines.push_back(notTaken[i]->line);
        held += (i == 0 ? "" : i + 1 == notTaken.size() ? " and " : ", ") + notTaken[i]->value +
                (copies.size() > 1 ? " on line " + std::to_string(notTaken[i]->line) : std::string());
      }
      const std::string none = notTaken.size() == 1 ? "it is" : notTaken.size() == 2 ? "neither is" : "none of them is";
      std::string text = ":\r\nThe " + what + " is " + held + ", and " + (notTaken.size() == 1 ? "it is not" : none) +
                         " taken: " + notTaken.front()->why + ". The project opens with " + opens;
      if (gives) {
        lines.push_back(gives->line);
        text += ", the value of line " + std::to_string(gives->line) + ", which holds the same setting of the project.";
      } else {
        text += notTaken.size() == 1 ? " in its place." : " in their place.";
      }
      c.Note(c.Where(notTaken.front()->block, lines) + text);
    }
    const Copy* before = nullptr;
    for (const Copy& s : copies) {
      if (!s.taken) continue;
      if (before && s.number != before->number)
        c.Note(c.Where(s.block, s.line) + ":\r\nThe " + what + " is " + s.value + " on this line and " +
               before->value + " on line " + std::to_string(before->line) +
               ", which holds the same setting of the project. The project opens with " + opens +
               (opens == s.value ? ", the value of this line."
                : ofSolutions    ? ", which the solutions of the single-crystal calculator hold."
                                 : ", the value of line " + std::to_string(gives->line) + "."));
      before = &s;
    }
  }
}

}  // namespace

void DecodeFileInfo(BlockReader& b, ProjectImage& m, PictureInfo& r) {
  constexpr ValueRule kCount{0, 32767, "it is a whole number, 0 or above"};
  b.ReadBool(r.InputFileFlag);
  ReadFileName(b, r.InputFile);
  // The lines of the size, and of each centre: a centre is weighed against the size.
  size_t sizeLines[2] = {}, centreLines[2] = {};
  if (b.ReadChecked(r.Size[0], kCount, "picture width", 0, "0 (the picture gives its size when it is loaded)"))
    sizeLines[0] = b.Cursor().LineNumber();
  if (b.ReadChecked(r.Size[1], kCount, "picture height", 0, "0 (the picture gives its size when it is loaded)"))
    sizeLines[1] = b.Cursor().LineNumber();
  b.ReadChecked(r.BitsPerPixel, ValueRule{0, 64, "a pixel has from 1 to 64 bits, 0 before the picture is loaded"},
                "number of bits per pixel", 0, "0 (the picture gives it when it is loaded)");
  b.ReadChecked(r.PicMax, kPixelValueRule, "largest pixel value", 255);
  b.ReadChecked(r.SpareDouble1, kReservedRule, "reserved value", 0);
  b.ReadChecked(r.SpareDouble2, kReservedRule, "reserved value", 0);
  b.ReadBool(r.CameraLengthSeparate);
  b.ReadBool(r.UseInvertedData);
  size_t resolutionFlagLine = 0;
  if (b.ReadBool(r.ResolutionGiven)) resolutionFlagLine = b.Cursor().LineNumber();
  // The resolution is taken once the pixel size it is made of is known.
  HeldNumber resolution;
  ReadHeldOrInHand(b, resolution, r.ScannerResolution);
  b.ReadChecked(r.PixelSize, ValueRule{0, 1e9, "a pixel size lies from 0 (not given) to 1E+9 microns"},
                "pixel size (microns)", 0, "0 (not given)");
  {
    std::optional<StandIn> ofPixelSize;
    if (r.PixelSize > 0)
      ofPixelSize = StandIn{25400 / r.PixelSize, NumText(static_cast<float>(25400 / r.PixelSize)) +
                                                     ", the resolution of the pixel size (" + NumText(r.PixelSize) +
                                                     " microns),"};
    TakeInForce(b, resolution, r.ScannerResolution, r.ResolutionGiven, resolutionFlagLine,
                "scanner resolution (pixels per inch)",
                ValueRule{kSmallestAbove0, 1e9, "a resolution in use lies above 0 and at most 1E+9 pixels per inch"},
                "the resolution is given", "the resolution not given (the pattern is not calibrated)", ofPixelSize);
  }
  ReadCentre(b, r.CentreX, "pattern centre X", r.Size[0]);
  centreLines[0] = b.Cursor().LineNumber();
  ReadCentre(b, r.CentreY, "pattern centre Y", r.Size[1]);
  centreLines[1] = b.Cursor().LineNumber();
  ReachableCentre(b, r.CentreX, r.CentreY, r.Size, "pattern centre", {},
                  {centreLines[0], centreLines[1], sizeLines[0], sizeLines[1]});
  b.ReadBool(r.EllipseFlag);
  b.ReadChecked(r.EllipseRatio, ValueRule{kSmallestAbove0, 1, "the ratio of the short axis to the long lies above 0 "
                                                              "and at most 1"},
                "axis ratio of the ring ellipse", 1, "1 (circles)");
  b.ReadChecked(r.EllipseAlpha, kRadiansRule, "orientation of the ring ellipse", 0);
  b.ReadBool(r.CroppedFlag);
  b.ReadChecked(r.SelectionX1, kPixelRule, "left edge of the selection", 0);
  b.ReadChecked(r.SelectionY1, kPixelRule, "top edge of the selection", 0);
  b.ReadChecked(r.SelectionX2, kPixelRule, "right edge of the selection", 0);
  b.ReadChecked(r.SelectionY2, kPixelRule, "bottom edge of the selection", 0);
  b.ReadBool(r.FileForDisplayFlag);
  ReadFileName(b, r.FileForDisplay);
  b.ReadBool(r.LogDisplayFlag);
  b.ReadBool(r.RescaleBmpFlag);
  b.ReadBool(r.LUTAppliedFlag);
  b.ReadChecked(r.FFTSize, kCount, "size of the Fourier-transform selection", 0);
  b.ReadChecked(r.NumEcc, ValueRule{0, kBelow1, "an eccentricity lies from 0 up to below 1"},
                "eccentricity of the ring ellipse", 0, "0 (circles)");
  b.ReadChecked(r.EllipseAux1, kPixelSizeRule, "first axis of the ellipse tools", 10);
  b.ReadChecked(r.EllipseAux2, kPixelSizeRule, "second axis of the ellipse tools", 10);
  // The integration centre gives way to the pattern centre.
  b.ReadChecked(r.IntegrationCentreX, kPixelRule, "integration centre X", r.CentreX,
                NumText(r.CentreX) + ", the pattern centre X");
  centreLines[0] = b.Cursor().LineNumber();
  b.ReadChecked(r.IntegrationCentreY, kPixelRule, "integration centre Y", r.CentreY,
                NumText(r.CentreY) + ", the pattern centre Y");
  centreLines[1] = b.Cursor().LineNumber();
  ReachableCentre(b, r.IntegrationCentreX, r.IntegrationCentreY, r.Size, "integration centre",
                  std::pair{r.CentreX, r.CentreY}, {centreLines[0], centreLines[1], sizeLines[0], sizeLines[1]});
  b.ReadBool(r.BKGCorrectedFlag);
  const auto flag = [&](size_t k, bool& v) {
    if (b.ReadBool(v)) SettingRead(b, m, k, v, ItemBool(v));
  };
  flag(0, m.FixRefCircleFlag);
  flag(1, m.OverlayShiftOfReferenceCircleFlag);
  flag(2, m.OverlaySingleCrystalIndicesFlag);
  flag(3, m.OverlayKikuchiFlag);
  // A size above what a label takes keeps the largest one (the nearest to it); a size below 0
  // leaves the choice to the window's own font, as a project that never chose one. Either gives
  // way to a copy of the setting taken before it.
  int16_t fontSize = 0;
  if (b.ReadInt16(fontSize)) {
    const bool above = fontSize > kFontSizeRule.high;
    const bool taken = fontSize >= kFontSizeRule.low && !above;
    const auto standIn = static_cast<int16_t>(above ? kFontSizeRule.high : 0);
    if (SettingRead(b, m, 4, fontSize, std::to_string(fontSize), taken, kFontSizeRule.meaning,
                    above ? NumText(standIn) : "0 (the size of the window's font)"))
      m.LabelFontSize = taken ? fontSize : standIn;
  }
  flag(5, m.ShowAsInFileFlag);
  flag(6, m.OverlayBeamFlag);
  if (b.ReadBool(r.CorrectedPatternFlag) && r.CorrectedPatternFlag) {
    b.ReadBool(r.CorrectedFileFlag);
    ReadFileName(b, r.CorrectedFileForDiplay);
  }
  b.ReadBool(r.MaskApplied);
  ReadMaskParts<MaskRectangle, 4>(b, r.MaskCountA, r.MaskPartsA, "rectangle",
                                  {&MaskRectangle::X, &MaskRectangle::Width, &MaskRectangle::Y, &MaskRectangle::Height},
                                  {"X", "Width", "Y", "Height"}, {false, true, false, true});
  ReadMaskParts<MaskCircle, 3>(b, r.MaskCountB, r.MaskPartsB, "circle",
                               {&MaskCircle::X, &MaskCircle::Y, &MaskCircle::Radius}, {"X", "Y", "Radius"},
                               {false, false, true});
  {
    bool taken = true;
    std::string text;
    double d = 0;
    if (b.ReadNumber(d, kPixelSizeRule, taken, text)) {
      taken = TakenAsSingle(d, kPixelSizeRule);
      const float radius = taken ? static_cast<float>(d) : 4.0f;
      if (SettingRead(b, m, 7, radius, taken ? ItemSingle(radius) : text, taken, kPixelSizeRule.meaning,
                      NumText(radius)))
        m.SpotMaskRadius = radius;
    }
  }
  b.ReadChecked(r.BrimWidth, kCount, "width of the neglected brims", 0);
  b.ReadChecked(r.MaskCentreX, kPixelRule, "centre X the mask was drawn about", 0, "0 (not recorded)");
  b.ReadChecked(r.MaskCentreY, kPixelRule, "centre Y the mask was drawn about", 0, "0 (not recorded)");
  b.Finish();
}

namespace {

// The voltage, in kV, as the sample-information window takes it.
constexpr ValueRule kVoltageRule{1, 3000, "a voltage in use lies from 1 to 3000 kV"};

// The voltage [kV] whose wavelength [Angstrom] `lambda` is: the inverse of Lambda.
double VoltageOfWavelength(double lambda) {
  const double c = (12.26 / lambda) * (12.26 / lambda);  // 1000 V + 0.9788 V^2
  return 2 * c / (1000 + std::sqrt(1e6 + 4 * 0.9788 * c));
}

// The accelerating voltage and its wavelength, which the voltage gives (the flag before them,
// on `flagLine`, says the voltage is given). A voltage in use keeps its own wavelength: a file
// of an older version that left it 0 gets it without a word, another wavelength (1 % apart for
// the rounding of older versions) gives way to it with a note. A voltage that is none (outside
// what the sample-information window takes, or 0 while the flag says it is given) gives way to
// the voltage of the wavelength, when that is one of a voltage in use, or else opens as not
// given, without a wavelength; a note says which. A note on a value weighed against another
// (the wavelength against the voltage, a voltage of 0 against the flag) names both lines.
void ReadVoltage(BlockReader& b, ExperimentalInfoRecord& e, size_t flagLine) {
  HeldNumber voltage, lambda;
  ReadHeldOrInHand(b, voltage, e.E0);
  const bool lambdaRead = b.ReadHeld(lambda);
  const double v = voltage.value, l = lambda.value;
  const std::string voltageAt = " on line " + std::to_string(voltage.line);
  // A wavelength of a voltage in use is wrong only against the voltage: both lines are named.
  const bool ofAVoltage = lambda.taken && l >= Lambda(kVoltageRule.high) && l <= Lambda(kVoltageRule.low);
  const auto lambdaNote = [&](const std::string& rest) {
    b.Cursor().Note(b.BlockName() + "/wavelength",
                    (ofAVoltage ? b.Where({voltage.line, lambda.line}) : b.Where(lambda.line)) +
                        ":\r\nThe wavelength (Angstrom) is " + lambda.text + ", and it is not taken: " + rest);
  };
  if (voltage.taken && v >= kVoltageRule.low && v <= kVoltageRule.high) {
    e.E0 = v;
    const double own = Lambda(v);
    e.LambdaA = own;
    if (!lambdaRead || (lambda.taken && l == 0)) return;  // as older versions left it
    if (lambda.taken && std::fabs(l - own) <= 0.01 * own) {
      e.LambdaA = l;
      return;
    }
    if (ofAVoltage) {
      // The wavelength of another voltage in use: the two disagree, and the voltage may as well
      // be the one at fault.
      b.Cursor().Note(b.BlockName() + "/wavelength",
                      b.Where({voltage.line, lambda.line}) + ":\r\nThe accelerating voltage" + voltageAt + " is " +
                          voltage.text + " kV, and the wavelength on line " + std::to_string(lambda.line) + ", " +
                          lambda.text + " Angstrom, is that of another voltage (" + NumText(VoltageOfWavelength(l)) +
                          " kV): the two do not agree. The project opens with the voltage and its wavelength, " +
                          NumText(own) + " Angstrom.");
      return;
    }
    lambdaNote("it is the wavelength of the accelerating voltage (" + NumText(v) + " kV). The project opens with " +
               NumText(own) + ", the wavelength of the voltage in its place.");
    return;
  }
  if (voltage.taken && v == 0 && !e.E0ValidFlag) {
    e.E0 = 0;
    e.LambdaA = 0;
    if (lambdaRead && !(lambda.taken && l == 0))
      lambdaNote("it is the wavelength of the accelerating voltage, and no voltage is given" +
                 (ofAVoltage ? " (0" + voltageAt + ")" : std::string()) +
                 ". The project opens with 0 (not given) in its place.");
    return;
  }
  // A voltage of 0 is one not given: the flag that says it is given is the other half of it.
  const bool againstFlag = e.E0ValidFlag && voltage.taken && v == 0 && flagLine > 0;
  std::string note = (againstFlag ? b.Where({flagLine, voltage.line}) : b.Where(voltage.line)) +
                     ":\r\nThe accelerating voltage (kV) is " + voltage.text +
                     (e.E0ValidFlag ? ", but the project says it is given" +
                                          (againstFlag ? " (line " + std::to_string(flagLine) + ")" : std::string()) +
                                          ", and it is not taken: " + std::string(kVoltageRule.meaning)
                                    : ", and it is not taken: " + std::string(kVoltageRule.meaning) +
                                          ", or is 0 where it was not given") +
                     ". The project opens with ";
  if (lambdaRead && ofAVoltage) {
    e.E0 = std::round(VoltageOfWavelength(l) * 1e6) / 1e6;  // to a millivolt, as a voltage is typed
    e.LambdaA = l;
    note += NumText(e.E0) + ", the voltage of the wavelength (" + lambda.text + " Angstrom), in its place.";
  } else {
    e.E0 = 0;
    e.LambdaA = 0;
    e.E0ValidFlag = false;
    note += "the voltage not given, and without a wavelength.";
  }
  b.Cursor().Note(b.BlockName() + "/accelerating voltage", note);
}

}  // namespace

void DecodeExperimentalInfo(BlockReader& b, PictureInfo& r) {
  auto& e = r.ExperimentalInfo;
  for (std::string* s : {&e.PhotoNumber, &e.ProjectSuffix, &e.SampleName, &e.Location, &e.SpareText1, &e.SpareText2,
                         &e.SpareText3, &e.MicroscopeType, &e.SamplePreparation, &e.SampleTreatment, &e.OtherInfo})
    b.ReadString(*s);
  b.ReadBool(e.TiltValidFlag);
  b.ReadChecked(e.GoniometerTilt, kAngleRule, "goniometer tilt", 0);
  b.ReadChecked(e.HolderTilt, kAngleRule, "holder tilt", 0);
  b.ReadInt16(e.SpareInteger);
  size_t voltageFlagLine = 0;
  if (b.ReadBool(e.E0ValidFlag)) voltageFlagLine = b.Cursor().LineNumber();
  ReadVoltage(b, e, voltageFlagLine);
  b.ReadChecked(e.PatternType, ValueRule{0, 9, "it is one of the 9 pattern types"}, "pattern type", 0,
                "0 (none chosen)");
  b.ReadChecked(e.SampleType, ValueRule{0, 3, "it is one of the 3 sample types"}, "sample type", 0,
                "0 (none chosen)");
  size_t magnificationFlagLine = 0;
  if (b.ReadBool(e.MagnificationValidFlag)) magnificationFlagLine = b.Cursor().LineNumber();
  HeldNumber number;
  ReadHeldOrInHand(b, number, e.Magnification);
  TakeInForce(b, number, e.Magnification, e.MagnificationValidFlag, magnificationFlagLine, "magnification",
                ValueRule{kSmallestAbove0, 1e12, "a magnification in use lies above 0 and at most 1E+12"},
                "the magnification is given", "the magnification not given");
  size_t calibratedLine = 0;
  if (b.ReadBool(e.CameraLengthValidFlag)) calibratedLine = b.Cursor().LineNumber();
  b.ReadChecked(e.CameraLength, ValueRule{0, 1e9, "a camera length lies from 0 (not given) to 1E+9 mm"},
                "camera length (mm)", 0, "0 (not given)");
  b.ReadBool(e.LlambdaModeFlag);
  // The smallest camera constant: below any that a camera length of 1 mm gives at 3000 kV, the
  // ends of what the sample-information window takes. In its place, the constant of the camera
  // length and the wavelength, as the window makes it.
  ReadHeldOrInHand(b, number, e.Llambda);
  {
    std::optional<StandIn> ofLength;
    if (e.CameraLength > 0 && e.LambdaA > 0)
      ofLength = StandIn{e.CameraLength * e.LambdaA,
                         NumText(e.CameraLength * e.LambdaA) + ", the camera constant of the camera length (" +
                             NumText(e.CameraLength) + " mm) and the wavelength (" + NumText(e.LambdaA) +
                             " Angstrom),"};
    TakeInForce(b, number, e.Llambda, e.CameraLengthValidFlag, calibratedLine, "camera constant (mm Angstrom)",
                ValueRule{0.001, 1e9, "a camera constant in use lies from 0.001 to 1E+9 mm Angstrom"},
                "the pattern is calibrated by it", "the camera constant not given (the pattern is not calibrated)",
                ofLength);
  }
  b.ReadString(e.SpareText4);
  b.ReadChecked(e.DynamicThickness, ValueRule{0, 1e9, "a thickness lies from 0 (not given) to 1E+9 Angstrom"},
                "thickness for dynamical markers (Angstrom)", 0,
                "0 (not given)");
  for (int16_t& v : e.SpareIntegers) b.ReadInt16(v);
  b.ReadChecked(e.SpareSingle1, kReservedRule, "reserved value", 0);
  b.ReadChecked(e.SpareSingle2, kReservedRule, "reserved value", 0);
  b.ReadBool(e.KCalibrationModeFlag);
  b.ReadChecked(e.QCalibrationConstant,
                ValueRule{0, 1e6, "a Q-calibration constant lies from 0 (not given) to 1E+6 1/nm per pixel"},
                "Q-calibration constant (1/nm per pixel)", 0, "0 (not given)");
  b.Finish();
}

namespace {

bool IsEndLine(const std::string& keyword) {
  return keyword.size() > 5 && keyword.compare(keyword.size() - 5, 5, " End]") == 0;
}

// Passes over a block that this program does not read, up to its end line. A block
// without its end line is refused: passing over it would drop every block after it.
void SkipBlock(ProjectCursor& c, const std::string& keyword) {
  const size_t start = c.LineNumber();
  const std::string end = EndLineOf(keyword);
  while (!c.AtEnd()) {
    const std::string line = c.Take();
    if (line.size() >= 2 && StrippedLine(line) == end) return;
  }
  throw ProjectReadError("the block " + keyword + ", which this program does not read, has no end line \"" + end +
                             "\" up to the end of the file; passed over, it would take every block after it along",
                         start, keyword);
}

}  // namespace

namespace {

// The picks of a file written before 1.0.1 in the one picture measure: half a pixel further
// on both axes (a position x of the picture as drawn is x + 1/2 there).
void PicksIntoOneMeasure(ProjectImage& into) {
  const auto shift = [](auto& x, auto& y) {
    x = static_cast<std::remove_reference_t<decltype(x)>>(PictureOfRendering(x));
    y = static_cast<std::remove_reference_t<decltype(y)>>(PictureOfRendering(y));
  };
  if (into.crystCalc)
    for (SingleCrystalInfo& r : into.crystCalc->calcs) {
      if (!r.PositionsFromCursorFlag) continue;  // typed spacings and angles: no positions
      shift(r.Spot1X, r.Spot1Y);
      shift(r.Spot2X, r.Spot2Y);
      shift(r.Spot3X, r.Spot3Y);
      shift(r.ReferencePointX, r.ReferencePointY);
    }
  if (into.phases.kikuchiList) {
    KikuchiListRecord& k = into.phases.kikuchiList->list;
    if (k.BeamX > 0 && k.BeamY > 0) shift(k.BeamX, k.BeamY);
    for (int n = 0; n < 3 && n + 1 < k.NKikuchiLines; ++n) {
      KikuchiPair& p = k.Pairs[static_cast<size_t>(n)];
      shift(p.BandX, p.BandY);
      shift(p.FootX, p.FootY);
      shift(p.ZoneX, p.ZoneY);
    }
  }
}

// The blocks whose values the reading of a block builds on (the channels it counts, the
// markers whose lines it holds, the options that say which parts it holds): a block read
// after one that builds on it would leave that one read on the values of a new project.
const std::vector<std::string>& BlocksReadBefore(const std::string& keyword) {
  static const std::map<std::string, std::vector<std::string>> needs = {
      {"[Fitted]", {"[Distributions]", "[Gross]", "[ControlOptions]", "[Markers]"}},
      {"[AngleDependenceOfWidth]", {"[ControlOptions]", "[Markers]"}},
      // The memories have the channels of the distributions; the curves that are passed over
      // with a note when their count differs from the distribution's have its channels.
      {"[Memories]", {"[Distributions]"}},
      {"[GrossAboveAverage]", {"[Gross]"}},
      {"[f]", {"[Gross]"}},
      {"[BaseLine]", {"[Gross]"}},
  };
  static const std::vector<std::string> none;
  const auto it = needs.find(keyword);
  return it == needs.end() ? none : it->second;
}

// The line on which the block `keyword` begins among the blocks that stand after the block
// `current` begun on line `from` of the file (`bytes`), at the top level, where the lines after
// it are whole blocks up to there; 0 for none.
size_t TopLevelBlockAfter(const std::string& bytes, size_t from, const std::string& current, const std::string& keyword) {
  ProjectCursor c(bytes, std::string());
  while (!c.AtEnd() && c.LineNumber() < from) c.TakeView();
  // Past the end line of `key`: false where it has none.
  const auto passOver = [&c](const std::string& key) {
    const std::string end = "\"" + EndLineOf(key) + "\"";
    while (!c.AtEnd())
      if (c.TakeView() == end) return true;
    return false;
  };
  if (!passOver(current)) return 0;
  while (!c.AtEnd()) {
    const std::string line(c.TakeView());
    const std::string key = StrippedLine(line);
    if (line.empty() || line.front() != '"' || key.empty() || key.front() != '[') return 0;
    if (key == keyword) return c.LineNumber();
    if (!passOver(key)) return 0;
  }
  return 0;
}

}  // namespace

void ReadProjectText(const std::string& bytes, const std::string& file, ProjectImage& into, bool* heldProjectBlock) {
  if (KeyWords.empty()) InitKeyWords();
  ProjectCursor c(bytes, file);
  std::string block;
  bool anyProjectBlock = false;
  // The blocks read so far, with the line each begins on.
  std::map<std::string, size_t> read;
  // The top-level block read last, its first line and the line that ended it.
  std::string previous;
  size_t previousFirst = 0, previousEnd = 0;
  try {
    while (!c.AtEnd()) {
      const std::string line = c.Take();
      const std::string keyword = StrippedLine(line);
      block.clear();
      if (line.size() < 2 || keyword.empty() || keyword[0] != '[')
        throw ProjectReadError(line.empty() ? "an empty line stands between two blocks, where the next block line is "
                                              "expected (a keyword in quotes, such as \"[File]\")"
                                            : "a block line (a keyword in quotes, such as \"[File]\") is expected "
                                              "between two blocks; the line holds " +
                                                  QuotedItem(line));
      // An end line between two blocks ends no block. The end line of the block right before
      // it, written again, loses nothing: noted. That of another block of the program is what
      // is left of a block whose block line and values are gone (or of one ended early, whose
      // values stood between blocks): the file is damaged, and passed over, that block would be
      // lost without a word. Any other is a newer writer's or another program's: noted.
      if (IsEndLine(keyword)) {
        const size_t at = c.LineNumber();
        const std::string begins = keyword.substr(0, keyword.size() - 5) + "]";
        if (begins == previous && previousEnd + 1 == at) {
          c.Note(c.Where("", at) + ":\r\nThe line " + QuotedItem(line) + " ends the block " + begins +
                 " a second time: the block (lines " + std::to_string(previousFirst) + " to " +
                 std::to_string(previousEnd) + ") has ended on the line before. It was passed over; a project saved "
                 "from the file holds the end line once.");
          previousEnd = at;
          continue;
        }
        if (IsBlockOfThisProgram(begins))
          throw ProjectReadError("the line " + QuotedItem(line) + " ends the block " + begins +
                                     ", which does not begin before it: its block line and its values are missing "
                                     "(or stand elsewhere in the file), and passed over, the line would lose the "
                                     "block without a word",
                                 at);
        c.Note(c.Where("", at) + ":\r\nThe line " + QuotedItem(line) + " ends a block " + begins +
               " that does not begin before it, and is not one this program reads; it was passed over. A project "
               "saved from the file holds it no more.");
        continue;
      }
      block = keyword;
      if (keyword != "[Program]" && keyword != "[Structure]" && keyword != "[SingleCrystalMeasuredData]" &&
          std::find(KeyWords.begin(), KeyWords.end(), keyword) != KeyWords.end())
        anyProjectBlock = true;
      // A block the program reads stands once: a second copy would take the place of the
      // first without a word.
      const size_t blockLine = c.LineNumber();
      if (const auto first = read.find(keyword); first != read.end())
        throw ProjectReadError("the block " + keyword + " stands in the file a second time (the first copy begins on line " +
                                   std::to_string(first->second) + "); a project holds each of its blocks once",
                               blockLine, keyword);
      for (const auto& [earlier, at] : read) {
        const auto& needs = BlocksReadBefore(earlier);
        if (std::find(needs.begin(), needs.end(), keyword) != needs.end())
          throw ProjectReadError("the block " + keyword + " stands after the block " + earlier + " (line " +
                                     std::to_string(at) + "), whose reading builds on it; " + keyword +
                                     " is expected before " + earlier,
                                 blockLine, keyword);
      }
      // A block that builds on one standing after it would be read on the values of a new
      // project, and refused, if at all, for what those make of its values: the order is what
      // is wrong.
      for (const std::string& need : BlocksReadBefore(keyword)) {
        if (read.count(need) > 0) continue;
        if (const size_t later = TopLevelBlockAfter(bytes, blockLine, keyword, need); later > 0)
          throw ProjectReadError("the block " + need + " stands after the block " + keyword + " (line " +
                                     std::to_string(blockLine) + "), whose reading builds on it; " + need +
                                     " is expected before " + keyword,
                                 later, need);
      }
      // A block read only inside another one: a copy of it between two blocks would be passed
      // over without a word.
      if (const char* parents = ParentsOfNestedBlock(keyword))
        throw ProjectReadError("the block " + keyword + " stands between two blocks; it belongs inside " + parents +
                                   ", and is read only there",
                               blockLine, keyword);
      if (keyword == "[Program]") {
        BlockReader b(c, keyword, "DecodeProgramInfo");
        DecodeProgramInfo(b, into);
      } else if (keyword == "[File]") {
        BlockReader b(c, keyword, "DecodeFileInfo");
        DecodeFileInfo(b, into, into.picture);
      } else if (keyword == "[Experimental]") {
        BlockReader b(c, keyword, "DecodeExperimentalInfo");
        DecodeExperimentalInfo(b, into.picture);
      } else if (DecodeCurveBlock(c, keyword, into.curves)) {
        // The distribution group; the blocks after it check their counts against the
        // channel counts read here.
        if (into.curves.distributions) into.phases.CompareRdim = into.curves.compareRdim;
        if (into.curves.rdim > 0) into.phases.Rdim = into.curves.rdim;
        // The fit and width-formula blocks hold limits when the file's options switch them on.
        if (const auto limits = into.curves.LimitSetting()) into.phases.EnableLimitSettingFlag = *limits;
      } else if (DecodePhaseBlock(keyword, c, into.phases)) {
        // Peaks, markers, memories and pair-correlation curves.
      } else if (keyword == "[CrystCalc]") {
        DecodeCrystCalc(c, keyword, into);
      } else {
        // A block of this program's with its name in other capitals: passed over, the
        // project would open without its values.
        if (const std::string own = OwnBlockInOtherCapitals(keyword); !own.empty())
          throw ProjectReadError("the block line " + QuotedItem(line) + " is the block " + own +
                                     " written in other capitals; block names are read only as the program writes "
                                     "them, and passed over, the block's values would be lost",
                                 blockLine, keyword);
        // Blocks of other programs or of newer versions are passed over, with a note: the
        // project opens, and is saved, without them.
        SkipBlock(c, keyword);
        c.Note(c.Where(keyword, blockLine) + ":\r\nThe block " + keyword + " (lines " + std::to_string(blockLine) +
               " to " + std::to_string(c.LineNumber()) +
               ") is not one this program reads; it was passed over. The project opens without it, and a project "
               "saved from it holds it no more.");
        previous = keyword, previousFirst = blockLine, previousEnd = c.LineNumber();
        continue;
      }
      read.emplace(keyword, blockLine);
      previous = keyword, previousFirst = blockLine, previousEnd = c.LineNumber();
    }
  } catch (ProjectReadError& e) {
    if (e.line == 0) e.line = c.LineNumber();
    if (e.block.empty()) e.block = block;
    // A line that holds a whole number written with decimals is quoted as it stands.
    e.cause += c.RoundedOn(e.line, e.cause);
    e.message = RefusalText(file, e);
    throw;
  } catch (const std::exception& e) {
    ProjectReadError refusal("the file cannot be read here (" + ErrDescription(e) + ")", c.LineNumber(), block);
    refusal.message = RefusalText(file, refusal);
    throw refusal;
  }
  if (into.picksDrawnMeasure) PicksIntoOneMeasure(into);
  SettleDistributionsCount(c, into.curves, into.phases.memories && into.phases.memories->NCompareMemories > 0);
  SettleIntegrals(c, into.curves);
  SettleFitTarget(c, into.phases);
  {
    ChoicesElsewhere e;
    PhaseBlocksImage& p = into.phases;
    e.memories = p.memories ? p.memories->NCompareMemories : int16_t{0};
    e.memoriesLine = p.memories ? p.memories->countLine : 0;
    if (p.fitted && p.fitted->targetLine != 0) e.lastFitTarget = &p.fitted->FitTo;
    // [QiQ] without its source leaves the options' in force (see PairCurvesImage::Install).
    if (p.pairCurves && p.pairCurves->qiqRead) {
      e.qiqSource = {&p.pairCurves->QiQSource, p.pairCurves->qiqSourceLine};
      e.qiqMadeOf = {&p.pairCurves->QiQMadeOf.Source, p.pairCurves->madeOfLine};
    }
    if (p.peaks) e.peakSearched = {&p.peaks->PeakSearchedDistr, p.peaks->sourceLine};
    SettleChoices(c, into.curves, e);
  }
  if (into.phases.fitted) into.phases.fitted->setsFitTarget = !into.curves.PutsFitTarget();
  if (into.phases.peaks) into.phases.peaks->setsSearchChoice = !into.curves.PutsPeakSearchChoice();
  if (into.curves.distributions) into.phases.CompareRdim = into.curves.compareRdim;
  // A setting whose copies disagree opens with the copy taken last, or with what the
  // calculators' solutions, which hold the switch of the single-crystal indices a third time,
  // say of it (they are installed after the [File] blocks, wherever they stand).
  NoteSettingCopies(c, into, into.crystCalc ? into.crystCalc->overlay : std::nullopt);
  for (std::string& note : c.TakeNotes()) into.notes.push_back(std::move(note));
  if (heldProjectBlock) *heldProjectBlock = anyProjectBlock;
}

// ---------------------------------------------------------------------------------------
// The commands

void SelectEnvironmentFile() {
  // A project read for an opening that was abandoned waits no longer.
  pendingImage.reset();
  openedNotes.clear();
  auto& info = CurrentPictureInfo;
  const std::string remembered = info.EnvironmentFile.FullPathNameAndExt;
  try {
    const std::string folder = info.EnvironmentFile.Drive + info.EnvironmentFile.Path;
    if (!folder.empty() && !FolderExists(folder))
      MsgBox("Select input Drive and Path for Environment files. Default (" + folder + ") seems NOT to exist");
    FileDialogRequest rq;
    rq.title = "Open ... ";
    rq.filter = kFilter;
    rq.initDir = FolderExists(folder) ? folder : std::string();
    rq.fileMustExist = true;
    const FileDialogResult r = Plat().FileDialog(rq);
    if (r.cancelled) {
      info.EnvironmentFile.FullPathNameAndExt = remembered;
      ErrorOccurred = true;
      return;
    }
    const std::string& name = r.fileName;
    std::string ext = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string kind;
    if (ext == "qvw") {
      info.EnvironmentFile.FullPathNameAndExt = name;
      return;
    }
    if (ext == "qve") {
      auto& f = info.EnvironmentFile;
      f.FullPathNameAndExt = name;
      ParseName(name, f.Drive, f.Path, f.Name, f.Ext, kind);
      info.EnvironmentFileFlag = true;
      return;
    }
    if (ext == "bmp" || ext == "tif" || ext == "ipc" || ext == "iph" || ext == "ipl" || ext == "img" || ext == "raw") {
      auto& in = info.InputFile;
      in.FullPathNameAndExt = name;
      ParseName(name, in.Drive, in.Path, in.Name, in.Ext, kind);
      auto& f = info.EnvironmentFile;
      f.FullPathNameAndExt = name.substr(0, name.size() - 4) + "_" + ext + ".qve";
      ParseName(f.FullPathNameAndExt, f.Drive, f.Path, f.Name, f.Ext, kind);
      info.EnvironmentFileFlag = false;
      info.InputFileFlag = true;
      return;
    }
    ErrorOccurred = true;
    MsgBox("Invalid selection. This is not an Environment file (neither an image file)");
    info.EnvironmentFile.FullPathNameAndExt = remembered;
  } catch (const std::exception& e) {
    MsgBox("Error in loading file:  Error " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) +
           InformDeveloperText);
    ErrorOccurred = true;
  }
}

void ReadEnvironmentFile(const std::string& path) {
  pendingImage.reset();
  ProjectImage image;
  // The version's message is told once the read is over, the work in hand back in its
  // stores: while a message box is up the windows paint, and during the read they would
  // paint the empty stores of the new project (the picture black behind the message).
  const auto tellVersion = [&image] {
    if (!image.versionMessage.empty()) MsgBox(std::exchange(image.versionMessage, std::string()));
  };
  const auto refuse = [&](const std::string& cause) {
    tellVersion();
    MsgBox(RefusalText(path, ProjectReadError(cause)));
    ErrorOccurred = true;
  };
  try {
    const std::string bytes = ReadFileBytes(path);
    // A project opened is its file and the program's reset, whatever is open now: it is read
    // on the stores of a new project, where every block not in the file, and every value a
    // block leaves unread, has the value a freshly started program gives it.
    bool held = false;
    // The name is kept apart: the caller may pass it from the picture record, which is set
    // aside meanwhile.
    const std::string file = path;
    const auto read = [&] {
      image = ProjectImage::FromState(true);
      ReadProjectText(bytes, file, image, &held);
    };
    if (ShellServices.OnANewProject)
      ShellServices.OnANewProject(read);
    else
      read();
    tellVersion();
    // A file read whole may still hold no work, or curves and peaks without the distribution
    // whose channels they count: opening it would replace the open work with nothing sound.
    if (!held) return refuse("this file holds none of the blocks of a project");
    const auto& ph = image.phases;
    if (image.curves.rdim < 1 && (ph.peaks || ph.fitted || ph.pairCurves)) {
      const char* what = ph.peaks ? "[Peaks]" : ph.fitted ? "[Fitted]" : "its pair-correlation curves";
      return refuse(std::string("this file holds ") + what + " but not the distribution ([Gross]) they refer to");
    }
    pendingImage = std::move(image);
  } catch (const ProjectReadError& e) {
    tellVersion();
    MsgBox(e.message.empty() ? RefusalText(path, e) : e.message);
    ErrorOccurred = true;
  } catch (const std::exception& e) {
    refuse("the file cannot be read (" + ErrDescription(e) + ")");
  }
}

void InstallPendingProject() {
  if (!pendingImage) return;
  pendingImage->Install();
  openedNotes = std::move(pendingImage->notes);
  pendingImage.reset();
  // The project's structure and scattering factors are in force: an open structure window
  // shows them.
  if (ShellServices.ShowProjectStructure) ShellServices.ShowProjectStructure();
  // A project with distributions brings the distribution window back into use.
  if (ChartInUseFlag && ImageFilesHooks.EnableChart) ImageFilesHooks.EnableChart();
  Plat().SetStatusText(StatusPanel::Status, "Status");
}

void ShowProjectNotes() {
  std::vector<std::string> notes = std::move(openedNotes);
  openedNotes.clear();
  // One message for the opening, however many values it did not take.
  std::string text;
  for (const std::string& note : notes) text += (text.empty() ? "" : "\r\n\r\n") + note;
  if (!text.empty()) MsgBox(text, MsgButtons::OK, MsgIcon::Information);
}

bool PendingProjectRecord(PictureInfo& record) {
  if (!pendingImage) return false;
  record = pendingImage->InstalledRecord(record);
  return true;
}

namespace {

// The save dialog's name rules; the chosen name, or nothing when the user cancelled.
std::optional<std::string> ChooseProjectName() {
  auto& f = CurrentPictureInfo.EnvironmentFile;
  f.Ext = ".qve";
  f.FullPathNameAndExt = f.Drive + f.Path + f.Name + f.Ext;
  while (true) {
    FileDialogRequest rq;
    rq.save = true;
    rq.title = "Save As ... ";
    rq.filter = kFilter;
    rq.initDir = f.Drive + f.Path;
    rq.fileName = f.FullPathNameAndExt;
    rq.overwritePrompt = true;
    const FileDialogResult r = Plat().FileDialog(rq);
    if (r.cancelled) return std::nullopt;
    std::string name = r.fileName;
    while (true) {
      std::string drive, path, base, ext, kind;
      ParseName(name, drive, path, base, ext, kind);
      if (kind == kNormalExt) {
        f = {name, drive, path, base, ext};
        return name;
      }
      if (kind == kMultipleDots) {
        std::string tail = base.size() >= 4 ? base.substr(base.size() - 4) : std::string();
        for (char& ch : tail) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (tail == ".qve") {
          name = drive + path + base.substr(0, base.size() - 4) + ext;
          continue;
        }
        MsgBox("A single dot can only be used to separate Extension in the Filename. Please correct!");
        break;
      }
      MsgBox("QVE can only be accepted here as a compulsory extension => modified to *.QVE");
      // A name without a proper extension gets ".qve" and the dialog opens again with it.
      std::string head = name;
      while (!head.empty() && head.back() == '.') head.pop_back();
      if (kind != kNoExtension && !ext.empty()) head = drive + path + base;
      f.FullPathNameAndExt = head + ".qve";
      ParseName(f.FullPathNameAndExt, f.Drive, f.Path, f.Name, f.Ext, kind);
      break;
    }
  }
}

}  // namespace

bool SaveTextQVEnvironment() {
  std::string file;
  // The project's file name (and so the folder of the project files) follows only a project
  // written: a Cancel, after a name refused or not, and a write that failed leave it.
  FileNameParts& project = CurrentPictureInfo.EnvironmentFile;
  const FileNameParts named = project;
  try {
    const auto chosen = ChooseProjectName();
    if (!chosen) {
      project = named;
      ErrorOccurred = true;
      Plat().SetStatusText(StatusPanel::Status, "Save cancelled by User ...");
      return false;
    }
    file = *chosen;
    // The file is opened first: a name that cannot be written (in a folder that does not
    // exist, the name of a folder, a write-protected file) is refused before anything ends.
    AtomicFile out(*chosen, true);
    Plat().SetStatusText(StatusPanel::Status, "Please wait ...  Saving Environment to " + *chosen);
    // The file is replaced only once all of the text is on disk; a Cancel on the way leaves it.
    if (!WriteProjectText(out)) {
      project = named;
      ErrorOccurred = true;
      Plat().SetStatusText(StatusPanel::Status, "Save cancelled by User ...");
      return false;
    }
    out.Commit();
    NoteProjectOnRecord();  // what the program holds is on disk now
    if (ImageFilesHooks.SetPatternCaption) ImageFilesHooks.SetPatternCaption();
    Plat().SetStatusText(StatusPanel::Status, "Status");
    return true;
  } catch (const std::exception& e) {
    project = named;
    const std::string heading =
        "Error in SaveTextQVEnvironment.  Error# = " + std::to_string(ErrNumber(e)) + "  " + ErrDescription(e);
    // A save that reached its file names it and the cause; the file there is unchanged.
    MsgBox(file.empty() ? heading + InformDeveloperText : SaveFailureText(heading, file, e));
    Plat().SetStatusText(StatusPanel::Status, "Status");
    return false;
  }
}

namespace {

// The values that a load keeps, in the precision the program has always kept them.
struct PreservedData {
  float centreX = 0, centreY = 0, ellipseRatio = 0, numEcc = 0, ellipseAlpha = 0, rdim = 0;
  float e0 = 0, cameraLength = 0, scannerResolution = 0, llambda = 0, pixelSize = 0;
  int16_t e0Valid = 0, llambdaMode = 0, cameraLengthValid = 0, resolutionGiven = 0;
  // The total calibration constant and its mode, kept in full.
  bool kMode = false;
  double qConstant = 0;
};
PreservedData preserved;

int16_t Flag(bool b) { return b ? -1 : 0; }

}  // namespace

void SaveDataToBePreserved() {
  try {
    const auto& p = CurrentPictureInfo;
    if (KeepCenterFlag) {
      preserved.centreX = static_cast<float>(p.CentreX);
      preserved.centreY = static_cast<float>(p.CentreY);
      preserved.ellipseRatio = static_cast<float>(p.EllipseRatio);
      preserved.numEcc = static_cast<float>(p.NumEcc);
      preserved.ellipseAlpha = static_cast<float>(p.EllipseAlpha);
      preserved.rdim = Rdim;
    }
    if (LoadIntoMode) {
      const auto& e = p.ExperimentalInfo;
      preserved.e0 = static_cast<float>(e.E0);
      preserved.cameraLength = static_cast<float>(e.CameraLength);
      preserved.scannerResolution = p.ScannerResolution;
      preserved.e0Valid = Flag(e.E0ValidFlag);
      preserved.llambdaMode = Flag(e.LlambdaModeFlag);
      preserved.cameraLengthValid = Flag(e.CameraLengthValidFlag);
      preserved.resolutionGiven = Flag(p.ResolutionGiven);
      preserved.llambda = static_cast<float>(e.Llambda);
      preserved.pixelSize = static_cast<float>(p.PixelSize);
      preserved.kMode = e.KCalibrationModeFlag;
      preserved.qConstant = e.QCalibrationConstant;
    }
  } catch (const std::exception& e) {
    ShowError("SaveDataToBePreserved", " # ", e);
  }
}

void RestoreDataToBePreserved() {
  try {
    auto& p = CurrentPictureInfo;
    if (KeepCenterFlag) {
      p.CentreX = preserved.centreX;
      p.CentreY = preserved.centreY;
      p.EllipseRatio = preserved.ellipseRatio;
      p.NumEcc = preserved.numEcc;
      p.EllipseAlpha = preserved.ellipseAlpha;
      Rdim = static_cast<int16_t>(std::nearbyint(preserved.rdim));
      UpperChannel = static_cast<int16_t>(Rdim - 1);
    }
    if (LoadIntoMode) {
      auto& e = p.ExperimentalInfo;
      e.E0 = preserved.e0;
      e.LambdaA = e.E0 > 0 ? Lambda(e.E0) : 0;
      e.CameraLength = preserved.cameraLength;
      e.Llambda = preserved.llambda;
      p.PixelSize = preserved.pixelSize;
      p.ScannerResolution = preserved.scannerResolution;
      e.E0ValidFlag = preserved.e0Valid != 0;
      e.LlambdaModeFlag = preserved.llambdaMode != 0;
      e.CameraLengthValidFlag = preserved.cameraLengthValid != 0;
      p.ResolutionGiven = preserved.resolutionGiven != 0;
      e.KCalibrationModeFlag = preserved.kMode;
      e.QCalibrationConstant = preserved.qConstant;
    }
    const bool intoPresent = !OpenWorkingMode && LoadIntoMode && !SpeedLoadMode;
    if (ProjectRdim > 0 && ProjectRdim < Rdim && !intoPresent) {
      Rdim = ProjectRdim;
      UpperChannel = static_cast<int16_t>(ProjectRdim - 1);
    }
  } catch (const std::exception& e) {
    ShowError("RestoreDataToBePreserved", " # ", e);
  }
  if (ShellServices.RefreshSampleInfo) ShellServices.RefreshSampleInfo();
}

void RegisterProjectFile() {
  ImageFilesHooks.SaveDataToBePreserved = SaveDataToBePreserved;
  ImageFilesHooks.RestoreDataToBePreserved = RestoreDataToBePreserved;
  ShellServices.InitKeyWords = InitKeyWords;
  ShellServices.SaveTextQVEnvironment = SaveTextQVEnvironment;
  ImageFilesHooks.SelectEnvironmentFile = SelectEnvironmentFile;
  ImageFilesHooks.ReadEnvironmentFile = ReadEnvironmentFile;
  ImageFilesHooks.InstallEnvironmentFile = InstallPendingProject;
  ImageFilesHooks.PendingProjectRecord = PendingProjectRecord;
  ImageFilesHooks.ShowProjectNotes = ShowProjectNotes;
}

}  // namespace qv
