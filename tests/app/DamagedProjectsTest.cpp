// A project that the program wrote, damaged as old, edited or cut files are: every number of
// every line given a value no project can hold, every block without its end line, emptied or
// cut short after each of its lines, and empty lines after the last block. Each copy is either
// refused with a message that names the line of the damage, or it opens, with a note that
// names the line where a value was not taken; saved, it holds only finite numbers, and that
// copy opens again without a word to the same project.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QListWidget>
#include <QPushButton>

#include "app/ProjectReset.h"
#include "chart/DistributionWindowLogic.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "app/RichProjectFixture.h"
#include "background/DirectBeam.h"
#include "crystal/Structure.h"
#include "indexing/frmCrystCalc.h"
#include "pattern/PatternView.h"
#include "pattern/Wavelength.h"
#include "state/ProjectArrays.h"
#include "state/ShellServices.h"

namespace qv::test {
namespace {

constexpr const char* kFile = "damaged.qve";

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

std::string TextOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Where the items of a value line stand in it.
struct Item {
  size_t at, size;
};
std::vector<Item> ItemsOf(const std::string& line) {
  std::vector<Item> items;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == '"') quoted = !quoted;
    if (i == line.size() || (line[i] == ',' && !quoted)) {
      items.push_back({start, i - start});
      start = i + 1;
    }
  }
  return items;
}

bool IsNumber(std::string_view s) {
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A block of the text: its keyword, the lines (0-based) of its block line and its end line,
// and the blocks it stands in, outermost first.
struct Block {
  std::string keyword;
  size_t first = 0, last = 0;
  std::vector<std::string> around;
};

std::vector<Block> BlocksOf(const std::vector<std::string>& lines) {
  std::vector<Block> blocks;
  std::vector<size_t> open;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.size() < 4 || l.front() != '"' || l[1] != '[' || l.back() != '"') continue;
    const std::string inner = l.substr(1, l.size() - 2);
    if (!open.empty()) {
      const std::string& k = blocks[open.back()].keyword;
      if (inner == k.substr(0, k.size() - 1) + " End]") {
        blocks[open.back()].last = i;
        open.pop_back();
        continue;
      }
    }
    Block b{inner, i, i, {}};
    for (size_t k : open) b.around.push_back(blocks[k].keyword);
    open.push_back(blocks.size());
    blocks.push_back(b);
  }
  return blocks;
}

// The lines a refusal or note names at its head: "damaged.qve, line 61, block ..." or, for a
// value weighed against values of other lines, "damaged.qve, lines 61, 62 and 74, block ...".
std::set<size_t> HeadLines(const std::string& message) {
  std::set<size_t> lines;
  const std::string head = std::string(kFile) + ", line";
  if (message.compare(0, head.size(), head) != 0) return lines;
  const size_t end = message.find_first_of(":\r", head.size());
  const std::string list = message.substr(head.size(), end == std::string::npos ? std::string::npos : end - head.size());
  const size_t block = list.find(", block ");
  static const std::regex number("[0-9]+");
  const std::string numbers = list.substr(0, block);
  for (auto m = std::sregex_iterator(numbers.begin(), numbers.end(), number); m != std::sregex_iterator(); ++m)
    lines.insert(std::stoul(m->str()));
  return lines;
}

// What a reading of a text did.
struct Reading {
  bool refused = false;
  size_t line = 0;       // the line the refusal names
  std::set<size_t> lines;  // every line the refusal names at its head (its line and those it is weighed against)
  // The refusal names `l` at its head.
  bool Names(size_t l) const { return refused && lines.count(l) > 0; }
  std::string message;   // the refusal, or the notes one after the other
  std::set<size_t> noted;  // the lines the notes name
  std::vector<std::pair<size_t, std::string>> notes;  // each note with the line it names (0: none)
  bool typeRefusal = false;  // refused for the kind of item, not for its value
  std::string noCount;     // a line the refusal names as a count of so many entries, which holds another number
  std::string shown;       // a message shown while reading
};

// A damage that opened without a word: its line (1 on) and item (0 on), the item as it was,
// the value given and where it stands, as failures name it.
struct SilentDamage {
  size_t line, item;
  std::string was, value, where;
};

// Two items are the same number, as near as a Single or a whole number holds it.
bool SameNumber(const std::string& x, const std::string& y) {
  const auto number = [](const std::string& t) {
    if (t == "#TRUE#") return -1.0;
    if (t == "#FALSE#") return 0.0;
    double v = std::nan("");
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  };
  const double a = number(x), b = number(y);
  return a == b || static_cast<float>(a) == static_cast<float>(b);
}

class DamagedProjectsTest : public RichProjectTest {
 protected:
  void TearDown() override {
    if (quiet_) ShellServices.ShowProjectStructure = showStructure_;
    RichProjectTest::TearDown();
  }

  // The rich project as the program saves it, with a mask rectangle; the readings after it
  // run without windows, from the program's reset.
  void SaveRichProject() {
    OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
    Chart("mnuProcessMaxOfRing");
    Chart("mnuProcessMinOfRing");
    Chart("mnuProcessGrossAboveAverage");
    FillEveryBlock();
    if (HasFatalFailure()) return;
    BKGSource = "Gross";
    fChart->RefreshChartMenus();
    Chart("mnuProcessNet");
    Chart("mnuProcessNetAboveAverage");
    FillTheOtherBlocks();
    auto& info = CurrentPictureInfo;
    info.MaskCountA = 1;
    info.MaskPartsA.ReDim(1, 1);
    info.MaskPartsA[1] = {.X = 2, .Y = 3, .Width = 4, .Height = 5};
    FillTomb();
    ShowTomb();
    plat.messages.clear();
    const std::string project = TempDir() + "rich.qve";
    plat.AnswerFile(project, 1, "Save As");
    Pattern("mnuFileSaveWorking");
    ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
    lines_ = LinesOf(FileText(project));
    blocks_ = BlocksOf(lines_);
    programLines_ = blocks_.front().keyword == "[Program]" ? blocks_.front().last + 1 : 0;
    // The calculator closes, as the reset of an opening closes it.
    while (NCrystCalc > 0) ASSERT_TRUE(CrystCalcWindows(NCrystCalc)->Unload());
    CrystCalcHooks = {};
    // The Kikuchi-line window, which an opening shows for the marked pairs, stands loaded.
    KikuchiWindow = {};
    KikuchiWindow.Show = [] { KikuchiWindowLoadedFlag = true; };
    DirectSpaceChart = {};
    showStructure_ = ShellServices.ShowProjectStructure;
    ShellServices.ShowProjectStructure = nullptr;
    quiet_ = true;
    plat.answerUnscripted = true;
    // Each opening from the reset makes the fit's limit tables anew (7.7 MB): kept by the
    // allocator between openings instead of given back, they cost no fresh pages each time.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    Reset();
  }

  // The blocks that FillEveryBlock leaves out: the distribution of the corrected pattern, a
  // merged distribution, a computed marker's structure with its cell, the fit's limits, a
  // calculator's solution and a Kikuchi solution.
  static void FillTheOtherBlocks() {
    const long n = Rdim;
    GrossFromCorrectedExistFlag = true;
    for (long i = 1; i <= n; ++i) {
      GrossFromCorrected(i) = Gross(i) - 2;
      GrossFromCorrectedNPoints(i) = GrossNPoints(i);
      GrossFromCorrectedSigma(i) = 1.5;
    }
    BlackLevelMax = 9, BlackLevelMin = 1, BlackLevelMean = 2, BlackLevelSigma = 0.5;
    MergedExistFlag = true;
    NPointsInMerged = 3;
    MergedX.ReDim(1, 3);
    MergedY.ReDim(1, 3);
    for (long p = 1; p <= 3; ++p) {
      MergedX(p) = 2.5 * static_cast<double>(p);
      MergedY(p) = 40 - static_cast<double>(p);
    }
    MergedR_to_QConst = 0.25;
    MergedMax = 39;
    MergedMin = 37;
    AlreadyMerged = {"ring.bmp"};
    CrystalStructure& s = MarkerStructures[2];
    for (int i = 1; i <= 3; ++i) {
      s.aCell(i) = 4.0786;
      s.aCell(i + 3) = 90;
    }
    s.CrystalSystem = kCubic;
    CalcMetricMatrix(s);
    EnableLimitSettingFlag = true;
    InitFitParameterLimits();
    PeakPositionUpperLimits(1, 1) = 2;
    SingleCrystalInfo& c = CrystCalcPictureInfo(1);
    c.Solutions.resize(1);
    c.Solutions[0] = {"[1 1 0]", {1, 1, 0}, {1, -1, 1}, {0, 0, 2}, {1, -1, 3}, 2.35f, 2.04f, 1.2f, 54.7f, 35.3f, 90};
    KikuchiModel = {};
    KikuchiModel.Name = "Au";
    KikuchiModel.BravaisIndex = 6;
    KikuchiModel.BravaisName = "Cubic";
    KikuchiModel.Centering = "F";
    for (int i = 1; i <= 3; ++i) {
      KikuchiModel.Lattice(i) = 4.0786;
      KikuchiModel.Lattice(i + 3) = 90;
    }
    CalcMetricMatrixSingle(KikuchiModel);
    // The calculators' structure in use: the same cell.
    CurrentIndexingStructure = KikuchiModel;
    SolvedPatternFile = CurrentPictureInfo.InputFile.Name + CurrentPictureInfo.InputFile.Ext;
    SizeProjectArrays(1, 0, 0, 1, 0, 0, 0, 0, 0);
    KikuchiCandidates1(1) = {1, 1, 1};
    KikuchiTriangle& t = TotalKikuchiSolutions(1);
    t.g1 = {1, 1, 1};
    t.g2 = {2, 0, 0};
    t.g3 = {2, 2, 0};
    t.Beam = {0.1f, 0.2f, 0.97f};
    t.TEMX = {1, 0, 0};
    t.AngBeamTEMX = 84.3f;
    t.Angg1Projection = 0.5f;
  }

  // The reset before an opening: the program's, the calculators closed with it (their
  // windows, here none), and no direct-space memories, as in a freshly started program.
  static void Reset() {
    ResetProjectState();
    NCrystCalc = 0;
    CrystCalcWindows.ReDim(0, 0);
    KikuchiWindowLoadedFlag = false;
    DSMemoriesExist = false;
  }

  // The top-level block that holds line i.
  const Block& TopBlock(size_t i) const {
    for (const Block& b : blocks_)
      if (b.around.empty() && b.first <= i && i <= b.last) return b;
    return blocks_.front();
  }

  // The project up to the top-level block `top`, the direct-space memories (which nothing
  // else reads) left out unless they are that block; `at` maps lines of the project to lines
  // of it (npos: left out).
  std::vector<std::string> Prefix(const Block& top, std::vector<size_t>& at) const {
    std::vector<std::string> out;
    at.assign(lines_.size(), std::string::npos);
    for (size_t k = 0; k <= top.last; ++k) {
      if (TopBlock(k).keyword == "[DSMemories]" && top.keyword != "[DSMemories]") {
        k = TopBlock(k).last;
        continue;
      }
      at[k] = out.size();
      out.push_back(lines_[k]);
    }
    return out;
  }

  // The lines (1 on, in a prefix mapped by `at`) of the copies of the setting number `setting`
  // (0 to 7) that every [File] block holds again, in the order they are read: the seven on the
  // lines 44 on of each [File], the radius of the spot mask fourth from its end; the switch of the
  // single-crystal indices (2) a third time in the calculator's solutions.
  std::vector<size_t> SettingCopies(size_t setting, const std::vector<size_t>& at) const {
    std::vector<size_t> copies;
    for (const Block& b : blocks_)
      if (b.keyword == "[File]") copies.push_back(at[setting < 7 ? b.first + 44 + setting : b.last - 4] + 1);
    if (setting == 2)
      for (const Block& b : blocks_)
        if (b.keyword == "[SingleCrystalSolutions]") copies.push_back(at[b.last - 2] + 1);
    return copies;
  }

  // Reads a text from the program's reset, as an opening does; nothing is put into use.
  Reading Read(const std::string& text) {
    Reading r;
    Reset();
    plat.messages.clear();
    ProjectImage image = ProjectImage::FromState(true);
    try {
      ReadProjectText(text, kFile, image);
      for (const std::string& n : image.notes) {
        r.message += n + "\r\n\r\n";
        const std::set<size_t> named = HeadLines(n);
        r.noted.insert(named.begin(), named.end());
        if (named.empty()) r.notes.push_back({0, n});
        for (const size_t l : named) r.notes.push_back({l, n});
      }
    } catch (const ProjectReadError& e) {
      r.refused = true;
      r.line = e.line;
      r.message = e.message;
      r.lines = HeadLines(e.message);
      for (const char* type : {"whole number from -32768 to 32767 is expected",
                               "whole number from -2147483648 to 2147483647 is expected", "within single precision"})
        r.typeRefusal = r.typeRefusal || e.message.find(type) != std::string::npos;
      // "the count on line n, of k ...": line n holds k (or a number read as k).
      static const std::regex count("the count on line ([0-9]+), of ([0-9]+) ");
      const std::vector<std::string> lines = LinesOf(text);
      for (auto m = std::sregex_iterator(e.message.begin(), e.message.end(), count); m != std::sregex_iterator(); ++m) {
        const size_t n = std::stoul((*m)[1]);
        const std::string held = n >= 1 && n <= lines.size() ? lines[n - 1] : std::string();
        double v = 0;
        const auto got = std::from_chars(held.data(), held.data() + held.size(), v);
        if (got.ec != std::errc() || got.ptr != held.data() + held.size() || std::nearbyint(v) != std::stod((*m)[2]))
          r.noCount = "line " + std::string((*m)[1]) + " holds \"" + held + "\", not the count " + std::string((*m)[2]);
      }
    }
    if (!plat.messages.empty()) r.shown = plat.messages.front();
    // The message on another version of the program, told before the project opens.
    if (r.shown.empty() && !image.versionMessage.empty()) r.shown = image.versionMessage;
    return r;
  }

  // Opens a text that reads whole, saves it, and opens and saves the saved copy, each from the
  // program's reset (or, `fromReset` false, over what the last opening left, which a project
  // opened takes the place of): what went wrong, or nothing.
  std::string OpenAndSave(const std::string& text, bool fromReset = true) {
    std::string saved;
    for (int round = 0; round < 2; ++round) {
      plat.messages.clear();
      if (fromReset) Reset();
      ProjectImage image = ProjectImage::FromState(true);
      try {
        ReadProjectText(round == 0 ? text : saved, kFile, image);
        if (round == 1 && !image.notes.empty()) return "the saved copy opens with the note " + image.notes.front();
        image.Install();
        const std::string again = ProjectText();
        if (!plat.messages.empty()) return "shown: " + plat.messages.front();
        if (round == 1) return again == saved ? std::string() : "the saved copy opens as another project";
        saved = saved_ = again;
      } catch (const ProjectReadError& e) {
        return round == 0 ? "refused: " + e.message : "the saved copy is refused: " + e.message;
      } catch (const std::exception& e) {
        return std::string("failed: ") + e.what();
      }
      for (const std::string& l : LinesOf(saved))
        for (const Item& it : ItemsOf(l)) {
          const std::string item = l.substr(it.at, it.size);
          if (item == "NaN" || item == "Inf" || item == "-Inf") return "saved \"" + l + "\"";
        }
    }
    return "";
  }

  // The project a text opens as from the program's reset, saved; empty where it is refused.
  std::string SavedOnce(const std::string& text) {
    Reset();
    plat.messages.clear();
    ProjectImage image = ProjectImage::FromState(true);
    try {
      ReadProjectText(text, kFile, image);
      image.Install();
      return ProjectText();
    } catch (const std::exception&) {
      return "";
    }
  }

  // A copy that opened without a word took its damaged value as it stands: saved, it is the
  // undamaged copy `prefix` saved, with that one item in its place (a number of single
  // precision as near as a single holds it). Empty, or what differs.
  std::string TakenAsItStands(const std::vector<std::string>& prefix, const std::vector<std::string>& damaged,
                              const std::string& was, const std::string& value) {
    std::vector<std::string>& base = takenBase_[prefix.size()];
    if (base.empty()) base = LinesOf(SavedOnce(TextOf(prefix)));
    const std::vector<std::string> got = LinesOf(SavedOnce(TextOf(damaged)));
    if (got.size() != base.size())
      return "saved in " + std::to_string(got.size()) + " lines instead of " + std::to_string(base.size());
    std::vector<size_t> differ;
    for (size_t n = 0; n < got.size(); ++n)
      if (got[n] != base[n]) differ.push_back(n);
    if (differ.size() == 1) {
      const std::string &l = got[differ[0]], &before = base[differ[0]];
      const std::vector<Item> a = ItemsOf(l), b = ItemsOf(before);
      std::vector<size_t> items;
      for (size_t k = 0; k < a.size() && a.size() == b.size(); ++k)
        if (l.substr(a[k].at, a[k].size) != before.substr(b[k].at, b[k].size)) items.push_back(k);
      if (items.size() == 1 && SameNumber(value, l.substr(a[items[0]].at, a[items[0]].size))) return "";
    }
    if (differ.empty()) return SameNumber(value, was) ? "" : "saved as it was before the damage";
    return "saved with " + std::to_string(differ.size()) + " lines changed, the first (line " +
           std::to_string(differ[0] + 1) + ") \"" + got[differ[0]] + "\" where it was \"" + base[differ[0]] + "\"";
  }

  // The damages of `prefix` that opened without a word, each taken as it stands: checked a
  // value at a time with every item damaged at once, and one at a time where that copy does
  // not show which of them is not. The failures.
  std::vector<std::string> CheckTakenAsTheyStand(const std::vector<std::string>& prefix,
                                                 const std::vector<SilentDamage>& silent) {
    std::vector<std::string> failures;
    // By value, one damage a place (the same value may come from two of the ranges tried).
    std::map<std::string, std::vector<const SilentDamage*>> byValue;
    std::set<std::tuple<std::string, size_t, size_t>> seen;
    for (const SilentDamage& d : silent)
      if (seen.insert({d.value, d.line, d.item}).second) byValue[d.value].push_back(&d);
    std::vector<std::string>& base = takenBase_[prefix.size()];
    if (base.empty()) base = LinesOf(SavedOnce(TextOf(prefix)));
    const auto alone = [&](const SilentDamage& d) {
      std::vector<std::string> damaged = prefix;
      const Item it = ItemsOf(damaged[d.line - 1])[d.item];
      damaged[d.line - 1].replace(it.at, it.size, d.value);
      const std::string problem = TakenAsItStands(prefix, damaged, d.was, d.value);
      if (!problem.empty()) failures.push_back(d.where + " = \"" + d.value + "\": opened without a word and " + problem);
    };
    // The lines of the undamaged copy in its saved copy, which may hold more (npos: not found).
    std::vector<size_t> at(prefix.size(), std::string::npos);
    for (size_t n = 0, m = 0; n < prefix.size() && m < base.size(); ++m)
      if (base[m] == prefix[n]) at[n++] = m;
    const bool found = std::find(at.begin(), at.end(), std::string::npos) == at.end();
    for (const auto& [value, damages] : byValue) {
      std::set<std::pair<size_t, size_t>> places;
      for (const SilentDamage* d : damages) places.insert({at[d->line - 1], d->item});
      if (!found || damages.size() == 1) {
        for (const SilentDamage* d : damages) alone(*d);
        continue;
      }
      std::vector<std::string> expected = base;
      for (const SilentDamage* d : damages) {
        std::string& l = expected[at[d->line - 1]];
        const Item it = ItemsOf(l)[d->item];
        l.replace(it.at, it.size, value);
      }
      const std::vector<std::string> got = LinesOf(SavedOnce(TextOf([&] {
        std::vector<std::string> damaged = prefix;
        for (const SilentDamage* d : damages) {
          const Item it = ItemsOf(damaged[d->line - 1])[d->item];
          damaged[d->line - 1].replace(it.at, it.size, value);
        }
        return damaged;
      }())));
      bool same = got.size() == expected.size();
      for (size_t n = 0; same && n < got.size(); ++n) {
        if (got[n] == expected[n]) continue;
        const std::vector<Item> a = ItemsOf(got[n]), b = ItemsOf(expected[n]);
        same = a.size() == b.size();
        // A damaged place holds its value as near as its type does; another is as it was.
        for (size_t k = 0; same && k < a.size(); ++k) {
          const std::string x = got[n].substr(a[k].at, a[k].size), y = expected[n].substr(b[k].at, b[k].size);
          same = x == y || (places.count({n, k}) > 0 && SameNumber(x, y));
        }
      }
      if (!same)
        for (const SilentDamage* d : damages) alone(*d);
    }
    return failures;
  }

  std::map<size_t, std::vector<std::string>> takenBase_;

  std::vector<std::string> lines_;
  // The lines of the first saving of the last OpenAndSave.
  std::string saved_;
  std::vector<Block> blocks_;
  // The lines of the [Program] block the project begins with.
  size_t programLines_ = 0;
  std::function<void()> showStructure_;
  bool quiet_ = false;
};

// Names of values whose every finite number is one they can have: the reserved values the
// program keeps as they stand, and pixel values and intensities of single precision.
const char* const kAnyFiniteValue[] = {"reserved value", "modelled value", "intensity of a Wilson region"};

// The whole numbers that can mean any value of their width below or above what they hold
// in the rich project, by block, value line and item.
struct WholeRange {
  const char* block;
  size_t line, item;
  bool anyBelow, anyAbove;
  const char* why;
};
const WholeRange kWholeRanges[] = {
    // Values kept for other versions as they stand.
    {"[Experimental]", 15, 1, true, true, "reserved"},
    {"[Experimental]", 29, 1, true, true, "reserved"},
    {"[Experimental]", 30, 1, true, true, "reserved"},
    {"[Experimental]", 31, 1, true, true, "reserved"},
    {"[Experimental]", 32, 1, true, true, "reserved"},
    {"[Experimental]", 33, 1, true, true, "reserved"},
    {"[Experimental]", 34, 1, true, true, "reserved"},
    {"[Experimental]", 35, 1, true, true, "reserved"},
    {"[Experimental]", 36, 1, true, true, "reserved"},
    // Indices of planes, zones and directions of either sign.
    {"[KikuchiSolutions]", 34, 1, true, true, "Miller index"},
    {"[KikuchiSolutions]", 34, 2, true, true, "Miller index"},
    {"[KikuchiSolutions]", 34, 3, true, true, "Miller index"},
    {"[KikuchiSolutions]", 35, 1, true, true, "Miller index"},
    {"[KikuchiSolutions]", 35, 2, true, true, "Miller index"},
    {"[KikuchiSolutions]", 35, 3, true, true, "Miller index"},
    {"[KikuchiSolutions]", 36, 1, true, true, "Miller index"},
    {"[KikuchiSolutions]", 36, 2, true, true, "Miller index"},
    {"[KikuchiSolutions]", 36, 3, true, true, "Miller index"},
    {"[KikuchiSolutions]", 37, 1, true, true, "Miller index"},
    {"[KikuchiSolutions]", 37, 2, true, true, "Miller index"},
    {"[KikuchiSolutions]", 37, 3, true, true, "Miller index"},
    {"[KikuchiSolutions]", 38, 1, true, true, "Miller index"},
    {"[KikuchiSolutions]", 38, 2, true, true, "Miller index"},
    {"[KikuchiSolutions]", 38, 3, true, true, "Miller index"},
    {"[KikuchiSolutions]", 39, 1, true, true, "Miller index"},
    {"[KikuchiSolutions]", 39, 2, true, true, "Miller index"},
    {"[KikuchiSolutions]", 39, 3, true, true, "Miller index"},
    {"[KikuchiSolutions]", 40, 1, true, true, "Miller index"},
    {"[KikuchiSolutions]", 40, 2, true, true, "Miller index"},
    {"[KikuchiSolutions]", 40, 3, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 2, 1, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 3, 1, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 4, 1, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 5, 1, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 6, 1, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 7, 1, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 8, 1, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 9, 1, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 10, 1, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 11, 1, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 12, 1, true, true, "Miller index"},
    {"[SingleCrystalSolutions]", 13, 1, true, true, "Miller index"},
    {"[Markers]", 217, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 218, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 219, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 220, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 221, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 222, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 225, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 226, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 227, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 228, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 229, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 230, 1, true, true, "Miller index of a texture axis"},
    // The texture axis of the computed marker as a direction and as a plane.
    {"[Markers]", 233, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 234, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 235, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 236, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 237, 1, true, true, "Miller index of a texture axis"},
    {"[Markers]", 238, 1, true, true, "Miller index of a texture axis"},
    // Counts, numbers and sizes whose largest is 32767: a picture side, a channel, a series
    // or column of the chart, a list entry, a width, a number of cycles or divisions.
    {"[File]", 7, 1, false, true, "picture width"},
    {"[File]", 8, 1, false, true, "picture height"},
    {"[File]", 37, 1, false, true, "FFT selection"},
    {"[File]", 56, 1, false, true, "brim width (calculator's record)"},
    {"[File]", 60, 1, false, true, "brim width"},
    {"[Distributions]", 1, 1, false, true, "channels, checked against those of [Gross]"},
    {"[ControlOptions]", 45, 1, false, true, "atomic position"},
    {"[GraphAppearance]", 19, 1, false, true, "divisions"},
    {"[GraphAppearance]", 20, 1, false, true, "divisions"},
    {"[GraphAppearance]", 21, 1, false, true, "divisions"},
    {"[GraphAppearance]", 22, 1, false, true, "divisions"},
    {"[GraphAppearance]", 23, 1, false, true, "divisions"},
    {"[PropertiesOfACurve]", 6, 1, false, true, "series of the chart"},
    {"[Background]", 49, 1, false, true, "points a model needs"},
    {"[Background]", 62, 1, false, true, "point picked"},
    {"[Background]", 63, 1, false, true, "rows of the chart's table"},
    {"[Background]", 64, 1, false, true, "columns of the chart's table"},
    {"[Background]", 65, 1, false, true, "largest radius in channels"},
    {"[Peaks]", 82, 1, false, true, "width of the peaks"},
    {"[Peaks]", 84, 1, false, true, "width of the peaks"},
    {"[Fitted]", 4, 1, false, true, "vertex"},
    {"[Fitted]", 5, 1, false, true, "cycles"},
    {"[Fitted]", 6, 1, false, true, "cycles"},
    {"[Markers]", 211, 1, false, true, "multiplicity"},
    {"[Markers]", 212, 1, false, true, "multiplicity"},
    {"[Markers]", 213, 1, false, true, "multiplicity"},
    {"[Markers]", 214, 1, false, true, "multiplicity"},
    {"[Structure]", 40, 1, false, true, "position chosen"},
    // An atomic position's entry of the Wyckoff list (which the structure window checks against
    // the list of its space group) and its multiplicity.
    {"[Structure]", 63, 1, false, true, "entry of the Wyckoff list"},
    {"[Structure]", 64, 1, false, true, "multiplicity"},
    {"[QiQ]", 104, 1, false, true, "decay length"},
    {"[QiQ]", 105, 1, false, true, "decay length"},
    {"[QiQ]", 107, 1, false, true, "channel"},
    {"[QiQ]", 108, 1, false, true, "channel"},
    {"[KikuchiSolutions]", 33, 1, false, true, "number of bands calculated"},
    {"[SingleCrystalMeasuredData]", 15, 1, false, true, "largest index"},
    {"[SingleCrystalMeasuredData]", 16, 1, false, true, "list entry"},
    {"[SingleCrystalMeasuredData]", 17, 1, false, true, "list entry"},
    {"[SingleCrystalMeasuredData]", 23, 1, false, true, "order of a spot"},
    {"[SingleCrystalMeasuredData]", 24, 1, false, true, "order of a spot"},
    {"[SingleCrystalMeasuredData]", 25, 1, false, true, "largest index"},
    {"[SingleCrystalSolutions]", 21, 1, false, true, "solution chosen"},
};

// Items that are texts the program reads a number from, where a text that is none is taken
// too: the revision of the version (a letter in some), and the reserved values of the
// calculator's measured data.
const std::pair<const char*, size_t> kTextsTaken[] = {{"[Program]", 4},
                                                       {"[SingleCrystalMeasuredData]", 18},
                                                       {"[SingleCrystalMeasuredData]", 19},
                                                       {"[SingleCrystalMeasuredData]", 20}};

// Counts that no list of their block follows: the channels of [Distributions] (which the
// curves after it hold, checked on the whole project below) and the number of Kikuchi bands
// calculated (whose bands a project does not keep).
const std::pair<const char*, size_t> kCountsWithoutList[] = {{"[Distributions]", 1}, {"[KikuchiSolutions]", 33}};

// Values that open without a word and are saved otherwise than they stand, by block (nested
// in [CrystCalc] or not), value line and the value ("": any), each with the reason.
struct TakenOtherwiseCase {
  const char* block;
  bool inCalculator;
  size_t line;
  const char* value;
  const char* why;
};
const TakenOtherwiseCase kTakenOtherwise[] = {
    // The version of the file: the project is saved as this version's.
    {"[Program]", false, 2, "", "version"},
    {"[Program]", false, 3, "", "version"},
    {"[Program]", false, 4, "", "version"},
    // The channels, settled against those of [Gross] and the memories (see below).
    {"[Distributions]", false, 1, "", "channels"},
    // Zeros that mean "not given", saved as what stands for them: the integration centre of a
    // picture not yet integrated (the pattern centre), the wavelength an older version left 0
    // beside its voltage (the voltage's), a marker's grain size from a marker file (that of a
    // new marker).
    {"[File]", false, 41, "0", "not given"},
    {"[File]", false, 42, "0", "not given"},
    {"[Experimental]", false, 18, "0", "not given"},
    {"[Markers]", false, 239, "0", "not given"},
    {"[Markers]", false, 240, "0", "not given"},
    // A voltage of the calculator's record, beside the wavelength of 0 an older version left:
    // saved with the wavelength of the voltage.
    {"[Experimental]", true, 17, "", "not given"},
    // The settings of the project that every [File] block holds (the font size of the labels,
    // the radius of the spot mask): the last one read gives them, saved in each.
    {"[File]", true, 48, "", "the project's setting"},
    {"[File]", true, 55, "", "the project's setting"},
    // Reserved values of the calculator's measured data, which the program writes as 0.
    {"[SingleCrystalMeasuredData]", true, 18, "", "reserved"},
    {"[SingleCrystalMeasuredData]", true, 19, "", "reserved"},
    {"[SingleCrystalMeasuredData]", true, 20, "", "reserved"},
};

bool TakenOtherwise(const Block& block, size_t line, const std::string& value) {
  const bool calculator = std::find(block.around.begin(), block.around.end(), "[CrystCalc]") != block.around.end();
  return std::any_of(std::begin(kTakenOtherwise), std::end(kTakenOtherwise), [&](const TakenOtherwiseCase& c) {
    return block.keyword == c.block && calculator == c.inCalculator && line == c.line &&
           (*c.value == 0 || value == c.value);
  });
}

// The lines of the counts a message says may not match the lists that follow them ("the count
// on line 61, of 2 rectangles of the mask, does not match the list that follows it"; for a count
// the first and last index of a list give, "the first and the last index on lines 70 and 71, of
// 3 lines of marker 1, do not match ...").
std::set<size_t> CountLinesInWords(const std::string& message) {
  static const std::regex count(
      "the count on line ([0-9]+), of [^)]*?, does not match the list that follows|the first and the last index on "
      "lines ([0-9]+) and ([0-9]+), of [^)]*?, do not match the list that follows");
  std::set<size_t> lines;
  for (auto m = std::sregex_iterator(message.begin(), message.end(), count); m != std::sregex_iterator(); ++m)
    for (int k = 1; k <= 3; ++k)
      if ((*m)[k].matched) lines.insert(std::stoul((*m)[k]));
  return lines;
}
// The message says that the count on `line` may not match the list that follows it.
bool NamesCountOnLine(const std::string& message, size_t line) { return CountLinesInWords(message).count(line) > 0; }

// What the words about a damaged value (`value` on `line`) get wrong, or nothing: the refusal
// or the notes naming the line speak of the program's values in words, never by the names of
// its variables ("OrderOfMeasuredPoint", "SingleCrystalExpInfo(1)"), and a number beyond what
// a number can hold is called so, not "no number".
std::string WordsOf(const Reading& r, size_t line, const std::string& value) {
  std::string text;
  if (r.refused) text = r.message;
  for (const auto& [named, note] : r.notes)
    if (named == line) text += note;
  // Variable names: a word of letters with a capital after a small letter, or an underscore,
  // outside quotes and the block lines' brackets, and the file's own name.
  std::string plain;
  bool quoted = false;
  int bracket = 0;
  for (const char ch : text) {
    if (ch == '"') quoted = !quoted;
    if (ch == '[') ++bracket;
    if (!quoted && bracket == 0) plain += ch;
    if (ch == ']' && bracket > 0) --bracket;
    if (quoted || bracket > 0) plain += ' ';
  }
  for (size_t at = plain.find(kFile); at != std::string::npos; at = plain.find(kFile))
    plain.replace(at, std::string(kFile).size(), " ");
  for (size_t i = 0; i < plain.size();) {
    if (!std::isalpha(static_cast<unsigned char>(plain[i])) && plain[i] != '_') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < plain.size() && (std::isalnum(static_cast<unsigned char>(plain[j])) || plain[j] == '_')) ++j;
    const std::string word = plain.substr(i, j - i);
    bool variable = word.find('_') != std::string::npos;
    for (size_t k = 1; k < word.size(); ++k)
      variable = variable || (std::islower(static_cast<unsigned char>(word[k - 1])) &&
                              std::isupper(static_cast<unsigned char>(word[k])));
    // (NaN as the file holds it, the unit kV, and the name of the rich project's marker.)
    if (variable && word != "NaN" && word != "kV" && word != "Au_Random") return "speaks of \"" + word + "\"";
    i = j;
  }
  // A rule that the value keeps is no reason for not taking it: 1E-300 lies above 0 (that a
  // value of single precision holds it as 0 is a reason).
  if (value == "1E-300")
    for (size_t at = text.find("1E-300"); at != std::string::npos; at = text.find("1E-300", at + 1)) {
      const size_t cause = text.find("it is not taken: ", at);
      if (cause == std::string::npos) break;
      const std::string said = text.substr(at, cause - at);
      const std::string rule = text.substr(cause, text.find(". ", cause) - cause);
      if (said.find("single precision") == std::string::npos && said.find("\r\n") == std::string::npos &&
          (rule.find("above 0") != std::string::npos || std::regex_search(rule, std::regex("from 0([^.0-9]|$)"))))
        return "gives as its reason a rule that 1E-300 keeps";
    }
  const bool beyond = value == "1E-400" || value == "1E+300" || value == "-1E+300" || value == "Inf" || value == "-Inf";
  if (beyond)
    for (const char* none : {"not a number", "no number", "a number is expected here"})
      if (text.find(none) != std::string::npos) return "calls a number out of range \"" + std::string(none) + "\"";
  return {};
}

// The refusal of a line says that its count is none, or that it does not match its list
// ("A count from 0 to 32767 is expected here", "The count 4 on this line announces more lines
// than the rest of the file holds", "The count on this line announces 3 ...").
bool RefusedAsCount(const std::string& message) {
  const size_t at = message.find(":\r\n");
  if (at == std::string::npos) return false;
  const std::string cause = message.substr(at + 3);
  if (cause.rfind("A count from ", 0) == 0) return true;
  if (cause.rfind("The count ", 0) != 0) return false;
  const size_t on = cause.find(" on this line");
  return on != std::string::npos && cause.find_first_not_of("0123456789 ", 10) == on + 1;
}

// What the reading of a file without its [Program] block (`without`, the rest of the file
// `shift` lines higher up) does otherwise than the reading of the file with it, or nothing: the
// same refusal line, or the same lines named by the notes.
std::string OtherOutcome(const Reading& with, const Reading& without, size_t shift) {
  const auto said = [](const Reading& r, size_t by) {
    if (r.refused) return "refused naming line " + std::to_string(r.line + by) + ": " + r.message;
    std::string s = "opened";
    for (const size_t n : r.noted) s += ", noted naming line " + std::to_string(n + by);
    return s + (r.message.empty() ? std::string() : ": " + r.message);
  };
  bool same = with.refused == without.refused;
  if (same && with.refused) same = with.line == without.line + shift;
  if (same && !with.refused) {
    std::set<size_t> moved;
    for (const size_t n : without.noted) moved.insert(n + shift);
    same = moved == with.noted;
  }
  return same ? std::string() : said(without, shift) + ", where with it " + said(with, 0);
}

std::string Report(const std::vector<std::string>& failures, size_t cases) {
  std::string report = std::to_string(failures.size()) + " of " + std::to_string(cases) + " cases:\n";
  for (size_t f = 0; f < failures.size() && f < 6000; ++f) report += failures[f] + "\n";
  return report;
}

// Every numeric item of every line, alone, given NaN and values no project can hold (-1, 1E+300,
// and 1E+30 for numbers of single precision), one of which the rule of its line catches: refused
// naming the line, or opened with a note naming it. A damaged value that opens with a note has the
// note stand on its own line, not on another value it is weighed against, and the words of a
// refusal or note on it name no variable of the program and call a number beyond what a number can
// hold ("1E-400", refused or noted) so, not "no number". A refusal that stands on another line
// (where the list goes wrong) says that the count on the damaged line, of so many entries, does not
// match the list that follows it, and names the count's line at its head with its own: a line that
// counts nothing is never named as a count. Then the rest of the range (the infinities, 0, -1E+300,
// 1E-300, a text, nothing, 2^31, -2^31-1, 16 digits, 1.5 for a whole number): refused naming the
// line, or opened, an infinity or a text with a note. The copies that open, every item of a block
// damaged at once, save finite numbers and open again the same, without a word. A whole number one
// higher or lower is refused naming its line (where the list after it goes wrong, as the count that
// may not match it), or it opens; a count that does not match its list opens only with a note
// naming it (its list moves the values after it, which the block then holds too few or too many
// of). Every value that opens without a word is the value the project holds: saved, the copy is the
// project saved with that value in its place and nothing else changed (`kTakenOtherwise` names the
// values saved otherwise, and why). The direct-space table of 4000 points is taken at its first and
// last points. The outcomes of NaN are shown as a table, by block.
TEST_F(DamagedProjectsTest, EveryNumberIsRefusedOrNotedNamingItsLine) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  std::vector<std::string> failures;
  size_t cases = 0;
  // A value that opens with notes has one naming its line (at its head, or in its words where
  // one note speaks of two lines that disagree: a value the options write twice), and what the
  // words about it say is sound.
  const auto spoken = [&](const std::string& what, const std::string& value, const Reading& r, size_t line) {
    const auto inWords = [&] {
      const std::string words = " on line " + std::to_string(line);
      for (const auto& note : r.notes)
        for (size_t at = note.second.find(words); at != std::string::npos; at = note.second.find(words, at + 1))
          if (at + words.size() == note.second.size() ||
              !std::isdigit(static_cast<unsigned char>(note.second[at + words.size()])))
            return true;
      return false;
    };
    if (!r.refused && !r.notes.empty() && r.noted.count(line) == 0 && !inWords())
      failures.push_back(what + "noted naming another line: " + r.message);
    if (!r.noCount.empty()) failures.push_back(what + "refused naming as a count what is none (" + r.noCount + "): " + r.message);
    const std::string words = WordsOf(r, line, value);
    if (!words.empty()) failures.push_back(what + "the words " + words + ": " + r.message);
  };
  // By block: numeric items refused naming their line at NaN, opened with a note naming it.
  std::vector<std::pair<std::string, std::array<size_t, 2>>> outcomes;
  for (const Block& top : blocks_) {
    if (!top.around.empty()) continue;
    outcomes.push_back({top.keyword, {0, 0}});
    std::vector<size_t> at;
    const std::vector<std::string> prefix = Prefix(top, at);
    // The switches of the block written as numbers.
    std::vector<std::string> asNumbers;
    // The damages that opened, by value, all at once.
    std::map<std::string, std::vector<std::string>> opened;
    // The damages that opened without a word.
    std::vector<SilentDamage> silent;
    for (size_t i = top.first + 1; i < top.last; ++i) {
      const Block* inner = &top;
      for (const Block& b : blocks_)
        if (b.first <= i && i <= b.last && b.around.size() >= inner->around.size()) inner = &b;
      if (inner->first == i || inner->last == i) continue;
      const size_t valueLine = i - inner->first;
      if (top.keyword == "[DSMemories]" && valueLine > 2 + 6 && valueLine <= 2 + 24000 - 6) continue;
      const std::vector<Item> items = ItemsOf(lines_[i]);
      const size_t line = at[i] + 1;
      // An item more at the end of the line: refused naming the line (the count of its list too),
      // or opened with a note naming it, the saved copy opening again the same; never passed
      // over without a word, nor read as the next value.
      {
        std::vector<std::string> damaged = prefix;
        damaged[line - 1] += ",7";
        ++cases;
        const Reading r = Read(TextOf(damaged));
        const std::string what = inner->keyword + " line " + std::to_string(valueLine) + " (file line " +
                                 std::to_string(line) + ") with an item more: ";
        if (r.refused && !r.Names(line))
          failures.push_back(what + "refused naming line " + std::to_string(r.line) + ": " + r.message);
        if (!r.refused && r.noted.count(line) == 0) failures.push_back(what + "opened without a note naming it " + r.message);
        if (!r.refused) {
          const std::string problem = OpenAndSave(TextOf(damaged));
          if (!problem.empty()) failures.push_back(what + problem);
        }
      }
      for (size_t k = 0; k < items.size(); ++k) {
        const std::string where = inner->keyword + " line " + std::to_string(valueLine) + " (file line " +
                                  std::to_string(line) + ") item " + std::to_string(k + 1) + " \"" + lines_[i] + "\"";
        const std::string item = lines_[i].substr(items[k].at, items[k].size);
        // A value that opened without a word is the value the project holds: saved, it is
        // written as it stands, and nothing else changes.
        const auto taken = [&](const Reading& r, const std::string& value) {
          if (r.refused || !r.message.empty() || TakenOtherwise(*inner, valueLine, value)) return;
          silent.push_back({line, k, item, value, where});
        };
        // A switch: 0 and -1 (True written as a number) are taken as #FALSE# and #TRUE#, any
        // other number is refused naming the line.
        if (item == "#TRUE#" || item == "#FALSE#") {
          const std::string same = item == "#TRUE#" ? "-1" : "0";
          for (const std::string& value : {same, std::string("1"), std::string("2"), std::string("0.5")}) {
            std::vector<std::string> damaged = prefix;
            damaged[line - 1].replace(items[k].at, items[k].size, value);
            ++cases;
            const Reading r = Read(TextOf(damaged));
            const std::string what = where + " = " + value + ": ";
            const bool kept = value == same;
            if (!r.shown.empty()) failures.push_back(what + "shown " + r.shown);
            if (kept && (r.refused || r.noted.count(line) > 0))
              failures.push_back(what + "a switch written as a number not taken: " + r.message);
            if (!kept && !(r.refused && r.Names(line)))
              failures.push_back(what + "a number for a switch " +
                                 (r.refused ? "refused naming line " + std::to_string(r.line) + ": " + r.message
                                            : std::string("opened")));
            if (!kept || r.refused) continue;
            if (asNumbers.empty()) asNumbers = prefix;
            const Item at = ItemsOf(asNumbers[line - 1])[k];
            asNumbers[line - 1].replace(at.at, at.size, value);
          }
          continue;
        }
        if (!IsNumber(item)) continue;
        // A switch where a number stands is refused naming the line (or, where the damage of a value
        // passes over a part of a block, noted naming it).
        const bool asText = std::any_of(std::begin(kTextsTaken), std::end(kTextsTaken), [&](const auto& t) {
          return inner->keyword == t.first && valueLine == t.second;
        });
        for (const char* value : {"#TRUE#", "#FALSE#"}) {
          if (asText) break;
          std::vector<std::string> damaged = prefix;
          damaged[line - 1].replace(items[k].at, items[k].size, value);
          ++cases;
          const Reading r = Read(TextOf(damaged));
          if (!(r.refused && r.Names(line)) && r.noted.count(line) == 0)
            failures.push_back(where + " = " + value + ": a switch for a number " +
                               (r.refused ? "refused naming line " + std::to_string(r.line) + ": " + r.message
                                          : "opened " + r.message));
        }
        bool caught = false, anyFinite = false, whole = false;
        std::string wholeMessage;
        for (const char* value : {"NaN", "-1", "1E+300", "1E+30"}) {
          std::vector<std::string> damaged = prefix;
          damaged[line - 1].replace(items[k].at, items[k].size, value);
          ++cases;
          const Reading r = Read(TextOf(damaged));
          const std::string what = where + " = " + value + ": ";
          if (!r.shown.empty()) failures.push_back(what + "shown " + r.shown);
          if (r.refused && !r.Names(line))
            failures.push_back(what + "refused naming line " + std::to_string(r.line) + ": " + r.message);
          spoken(what, value, r, line);
          if (!r.refused) {
            auto& lines = opened[value];
            if (lines.empty()) lines = prefix;
            const Item it = ItemsOf(lines[line - 1])[k];
            lines[line - 1].replace(it.at, it.size, value);
          }
          const bool named = (r.refused && r.Names(line)) || r.noted.count(line) > 0;
          if (std::string(value) != "NaN") taken(r, value);
          if (std::string(value) == "NaN") {
            if (!named) failures.push_back(what + "opened without a note naming the line: " + r.message);
            if (named) ++outcomes.back().second[r.refused ? 0 : 1];
            for (const char* any : kAnyFiniteValue) anyFinite = anyFinite || r.message.find(any) != std::string::npos;
            // A whole number: one outside its width is refused as none; its range is its
            // block's to check.
            whole = r.typeRefusal && r.message.find("whole number") != std::string::npos;
            wholeMessage = r.message;
            continue;
          }
          caught = caught || (named && !r.typeRefusal);
        }
        if (!caught && !anyFinite && !whole) failures.push_back(where + ": no value outside a rule of the line");
        // The rest of the range a damaged number takes: refused naming the line (or the count on
        // it), or opened, an infinity or a text with a note naming the line; what opens is saved
        // and opened again with the block's other copies below. "1.5" stands for a whole number
        // only (read as the whole number nearest to it, an even one from a half).
        const bool wholeItem = item.find_first_not_of("-0123456789") == std::string::npos;
        for (const std::string value : {"Inf", "-Inf", "0", "-1E+300", "1E-300", "1E-400", "abc", "", "2147483648",
                                        "-2147483649", "1234567890123456", "1.5"}) {
          if (value == item || (value == "1.5" && !wholeItem)) continue;
          std::vector<std::string> damaged = prefix;
          damaged[line - 1].replace(items[k].at, items[k].size, value);
          ++cases;
          const Reading r = Read(TextOf(damaged));
          const std::string what = where + " = \"" + value + "\": ";
          // (0 in the version is an older one's, told as such.)
          if (!r.shown.empty() && top.keyword != "[Program]") failures.push_back(what + "shown " + r.shown);
          if (r.refused && !r.Names(line))
            failures.push_back(what + "refused naming line " + std::to_string(r.line) + ": " + r.message);
          spoken(what, value, r, line);
          if (r.refused) continue;
          if ((value == "Inf" || value == "-Inf" || value == "1E-400" || ((value == "abc" || value.empty()) && !asText)) &&
              r.noted.count(line) == 0)
            failures.push_back(what + "opened without a note naming the line: " + r.message);
          if (value != "Inf" && value != "-Inf" && value != "abc" && !value.empty()) taken(r, value);
          auto& lines = opened[value];
          if (lines.empty()) lines = prefix;
          const Item it = ItemsOf(lines[line - 1])[k];
          lines[line - 1].replace(it.at, it.size, value);
        }
        if (whole) {
          // A whole number: a value below and one above what it can mean, within its width, is
          // refused naming the line (as the count that may not match its list too) or
          // opens with a note naming it.
          const bool narrow = wholeMessage.find("from -32768 to 32767") != std::string::npos;
          const std::vector<std::string> below = {"-1", narrow ? "-32768" : "-2147483648"};
          const std::vector<std::string> above = {narrow ? "32767" : "2147483647"};
          const auto side = [&](const std::vector<std::string>& values) {
            bool named = false;
            for (const std::string& value : values) {
              if (value == item) continue;
              std::vector<std::string> damaged = prefix;
              damaged[line - 1].replace(items[k].at, items[k].size, value);
              ++cases;
              const Reading r = Read(TextOf(damaged));
              if (!r.shown.empty()) failures.push_back(where + " = " + value + ": shown " + r.shown);
              if (r.typeRefusal) failures.push_back(where + " = " + value + ": refused as no whole number: " + r.message);
              if (r.refused && !r.Names(line))
                failures.push_back(where + " = " + value + ": refused naming line " + std::to_string(r.line) + ": " +
                                   r.message);
              if (!r.refused && r.noted.count(line) > 0) {
                auto& lines = opened[value];
                if (lines.empty()) lines = prefix;
                const Item it = ItemsOf(lines[line - 1])[k];
                lines[line - 1].replace(it.at, it.size, value);
              }
              named = named || r.Names(line) ||
                      (!r.refused && r.noted.count(line) > 0);
            }
            return named;
          };
          const WholeRange* range = nullptr;
          for (const WholeRange& w : kWholeRanges)
            if (inner->keyword == w.block && valueLine == w.line && k + 1 == w.item) range = &w;
          if (!side(below) && !(range && range->anyBelow))
            failures.push_back(where + ": no value below what it can mean is refused or noted");
          if (!side(above) && !(range && range->anyAbove))
            failures.push_back(where + ": no value above what it can mean is refused or noted");
        }
        // A whole number one higher or lower, or 1 (a count that does not match its list): refused
        // naming the line (as the count that may not match the list after it too).
        const std::string text = lines_[i].substr(items[k].at, items[k].size);
        if (text.find_first_not_of("-0123456789") != std::string::npos) continue;
        // Past 16 bits (65536): refused or noted naming the line, or taken; never told as the
        // version of another program.
        {
          std::vector<std::string> damaged = prefix;
          damaged[line - 1].replace(items[k].at, items[k].size, "65536");
          ++cases;
          const Reading r = Read(TextOf(damaged));
          if (!r.shown.empty()) failures.push_back(where + " = 65536: shown " + r.shown);
          if (r.refused && !r.Names(line))
            failures.push_back(where + " = 65536: refused naming line " + std::to_string(r.line) + ": " + r.message);
        }
        // A count (a value some change of which is refused as a count of its list) changed by a
        // few, negative or 0 is refused naming its line at its head (where the refusal stands
        // where its list goes wrong, saying that the count on it may not match it), or opens (0 or a list that may end early) with the saved copy
        // opening again the same; it is never read shifted, its list read as other values.
        const long was = std::stol(text);
        bool count = false;
        std::vector<std::pair<std::string, Reading>> readings;
        // 1: below every list that another count of the file makes longer (the channels of the
        // distributions below those of the gross curve).
        std::set<long> values = {was + 1, was - 1, was + 3, was - 3, -1L, -was - 1, 0L, 1L};
        values.erase(was);
        for (const long value : values) {
          std::vector<std::string> damaged = prefix;
          damaged[line - 1].replace(items[k].at, items[k].size, std::to_string(value));
          ++cases;
          readings.push_back({std::to_string(value), Read(TextOf(damaged))});
          const Reading& r = readings.back().second;
          if (r.refused && !r.Names(line))
            failures.push_back(where + " = " + std::to_string(value) + ": refused naming line " + std::to_string(r.line) +
                               ": " + r.message);
          count = count || (r.refused && (NamesCountOnLine(r.message, line) || (r.Names(line) && RefusedAsCount(r.message))));
        }
        for (const auto& [value, r] : readings) taken(r, value);
        if (!count || std::any_of(std::begin(kCountsWithoutList), std::end(kCountsWithoutList), [&](const auto& c) {
              return inner->keyword == c.first && valueLine == c.second;
            }))
          continue;
        for (const auto& [value, r] : readings) {
          if (r.refused) continue;
          if (value.front() == '-' && r.noted.count(line) == 0) {
            failures.push_back(where + " = " + value + ": a negative count opened: " + r.message);
            continue;
          }
          if (value != "0" && r.noted.count(line) == 0)
            failures.push_back(where + " = " + value + ": a count that does not match its list opened: " + r.message);
          std::vector<std::string> damaged = prefix;
          damaged[line - 1].replace(items[k].at, items[k].size, value);
          const std::string problem = OpenAndSave(TextOf(damaged));
          if (!problem.empty()) failures.push_back(where + " = " + value + ": " + problem);
        }
        // The same counts in the file without its [Program] block, which names no version: read
        // as one of this version, each to the outcome it has there.
        for (const auto& [value, r] : readings) {
          if (programLines_ == 0 || top.keyword == "[Program]") break;
          std::vector<std::string> damaged(prefix.begin() + static_cast<long>(programLines_), prefix.end());
          damaged[line - 1 - programLines_].replace(items[k].at, items[k].size, value);
          ++cases;
          const std::string differs = OtherOutcome(r, Read(TextOf(damaged)), programLines_);
          if (!differs.empty()) failures.push_back(where + " = " + value + " in the file without [Program]: " + differs);
        }
      }
    }
    for (const std::string& problem : CheckTakenAsTheyStand(prefix, silent)) failures.push_back(problem);
    if (!asNumbers.empty()) {
      // Every switch of the block written 0 or -1 at once opens as the project with #FALSE# and
      // #TRUE# in their places.
      const std::string problem = OpenAndSave(TextOf(prefix));
      const std::string switches = saved_;
      const std::string numbers = OpenAndSave(TextOf(asNumbers));
      if (!problem.empty() || !numbers.empty() || saved_ != switches)
        failures.push_back(top.keyword + " with its switches written 0 and -1: " +
                           (problem + numbers).append(problem.empty() && numbers.empty() ? "opened as another project" : ""));
    }
    for (const auto& [value, lines] : opened) {
      const std::string problem = OpenAndSave(TextOf(lines));
      if (!problem.empty()) failures.push_back(top.keyword + " with every item that opened at " + value + ": " + problem);
    }
  }
  // The count of [Distributions], which the curves after it hold as their channels, in the
  // whole project with its compare memories and without them: below the channels of [Gross]
  // refused naming its line; above them kept where a memory is in use (the program keeps it
  // while memories that held more points may come back), and without one taken as the channels
  // with a note naming its line; the saved copy opens again the same.
  {
    std::vector<size_t> at;
    const std::vector<std::string> whole = Prefix(TopBlock(lines_.size() - 1), at);
    const auto block = [&](const char* keyword) {
      return std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& k) { return k.keyword == keyword; });
    };
    const auto d = block("[Distributions]"), m = block("[Memories]"), g = block("[Gross]");
    ASSERT_TRUE(d != blocks_.end() && m != blocks_.end() && g != blocks_.end());
    const size_t line = at[d->first + 1] + 1;
    const long channels = std::stol(lines_[d->first + 1]);
    ASSERT_EQ(lines_[g->first + 1], lines_[d->first + 1]);
    std::vector<std::string> without = whole;
    without.erase(without.begin() + static_cast<long>(at[m->first]), without.begin() + static_cast<long>(at[m->last]) + 1);
    const std::string problem = OpenAndSave(TextOf(without));
    const std::string alone = saved_;
    if (!problem.empty()) failures.push_back("the project without its memories: " + problem);
    for (const bool memories : {true, false})
      for (const long value : {1L, channels - 1, channels + 1, channels + 3, 32767L}) {
        std::vector<std::string> damaged = memories ? whole : without;
        damaged[line - 1] = std::to_string(value);
        ++cases;
        const Reading r = Read(TextOf(damaged));
        const std::string what = "the count of [Distributions] (line " + std::to_string(line) + ") " +
                                 std::to_string(value) + (memories ? "" : " without the memories") + ": ";
        if (value < channels) {
          if (!r.refused || r.line != line)
            failures.push_back(what + (r.refused ? "refused naming line " + std::to_string(r.line) : "opened ") + r.message);
          continue;
        }
        if (r.refused || memories == (r.noted.count(line) > 0)) {
          failures.push_back(what + (r.refused ? "refused " : memories ? "noted " : "opened without a note ") + r.message);
          continue;
        }
        const std::string reopened = OpenAndSave(TextOf(damaged));
        if (!reopened.empty()) failures.push_back(what + reopened);
        else if (!memories && saved_ != alone) failures.push_back(what + "opened as another project than with its count");
      }
  }
  std::string table = "block                           NaN refused  NaN noted\n";
  for (const auto& [block, n] : outcomes) {
    std::string row = block;
    row.resize(32, ' ');
    table += row + std::to_string(n[0]) + std::string(13 - std::to_string(n[0]).size(), ' ') +
             std::to_string(n[1]) + "\n";
  }
  std::printf("%s", table.c_str());
  EXPECT_TRUE(failures.empty()) << Report(failures, cases);
}

// The value lines that hold a count of the list after them, by block, in the rich project:
// a block cut right after its count is refused naming the count's line.
const std::pair<const char*, size_t> kCountLines[] = {
    {"[File]", 53},   {"[Gross]", 1},  {"[MaxOfRing]", 1}, {"[Background]", 1}, {"[Net]", 1},
    {"[NetAboveAverage]", 1},          {"[Peaks]", 6},
    {"[ManualPeaksInFitting]", 1},     {"[AmorphousPeaksInFitting]", 1},       {"[Markers]", 1},
    {"[Memories]", 2}, {"[QiQ]", 4},   {"[f]", 1},        {"[BaseLine]", 2},   {"[DirectBeamCorrection]", 2},
    {"[StructureFactor]", 1},          {"[QiQPrime]", 1}, {"[CrystCalc]", 1}};

// The values that ended in errors for the developer, opened through the pattern window's menu:
// a fitting-interval channel of NaN or 1E+300 opened without a word, and "Set fitting
// interval" then stopped with an overflow; a diagonal element of the inverse metric of the
// structure in use of NaN, 0 or below showed an error at every opening. Each is said in a note
// naming its line, the project opens with the value in place of it, and the command runs.
TEST_F(DamagedProjectsTest, ValuesThatEndedInErrorsForTheDeveloperAreNotedAndTheCommandsRun) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  plat.answerUnscripted = false;
  struct Case {
    const char* block;
    size_t line;  // of the block's value lines, 1-based; the first item of it is replaced
    const char* value;
    std::string note;  // "#max" and "#min": the lines of the largest and smallest value of its block
    enum { kInterval, kStructure, kBlackLevel, kDecay } then;  // the command after it, or what is looked at
    std::vector<size_t> against = {};  // the value lines of the values it is weighed against, named with it
  };
  const std::string inverse = "The element (1,1) of the inverse metric of the structure in use is ";
  const std::string black = " pixel value of the black level is ";
  const std::string allZero = ". The project opens with 0 for each of the four values of the black level in its place.";
  const auto decay = [](const char* side, const char* value) {
    return std::string("The decay length of the window's ") + side + " side is " + value +
           ", and it is not taken: a decay length lies from 1 to 32767 channels. The project opens with 10 channels "
           "in its place.";
  };
  const Case cases[] = {
      {"[ControlOptions]", 1, "NaN", "The first channel of the fitting interval is NaN, and it is not taken", Case::kInterval},
      {"[ControlOptions]", 3, "1E+300", "The last channel of the fitting interval is 1E+300, and it is not taken",
       Case::kInterval},
      {"[ControlOptions]", 3, "32767.5", "The last channel of the fitting interval is 32767.5, and it is not taken",
       Case::kInterval},
      {"[CurrentIndexingStructure]", 11, "NaN", inverse + "NaN, and it is not taken", Case::kStructure},
      {"[CurrentIndexingStructure]", 11, "0", inverse + "0, and it is not taken", Case::kStructure},
      {"[CurrentIndexingStructure]", 11, "-1", inverse + "-1, and it is not taken", Case::kStructure},
      // The black level of the corrected pattern (largest 9, smallest 1, mean 2, deviation 0.5),
      // which the distribution of the corrected pattern keeps: every value of it says which of
      // the four it is, and one no selection of pixels gives leaves the black level not known.
      {"[GrossFromCorrected]", 1, "NaN",
       "The largest" + black + "NaN, and it is not taken: a pixel value is a number of single precision (within "
       "+-3.4E+38)" + allZero, Case::kBlackLevel},
      {"[GrossFromCorrected]", 2, "10",
       "The smallest" + black + "10, and it is not taken: the smallest pixel value of a selection lies at or below its "
       "largest, 9 (line #max)" + allZero, Case::kBlackLevel, {1}},
      {"[GrossFromCorrected]", 3, "0.5",
       "The mean" + black + "0.5, and it is not taken: the mean pixel value of a selection lies from its smallest, 1, to "
       "its largest, 9 (lines #min and #max)" + allZero, Case::kBlackLevel, {1, 2}},
      {"[GrossFromCorrected]", 4, "-0.5",
       "The standard deviation of the pixel values of the black level is -0.5, and it is not taken: a standard "
       "deviation of pixel values lies from 0 to 3.4E+38" + allZero, Case::kBlackLevel},
      // A decay length of the transmission window, which its weights divide by: 0 made the
      // channel of the right border NaN. Its box takes whole channels from 1 on.
      {"[QiQ]", 104, "0", decay("left", "0"), Case::kDecay},
      {"[QiQ]", 105, "0", decay("right", "0"), Case::kDecay},
      {"[QiQ]", 105, "-7", decay("right", "-7"), Case::kDecay},
  };
  // The structure in use: gold, a = 4.0786 Angstrom, cubic.
  constexpr double a = 4.0786;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.block) + " line " + std::to_string(c.line) + " = " + c.value);
    const auto b = std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& k) { return k.keyword == c.block; });
    ASSERT_NE(b, blocks_.end());
    std::vector<std::string> damaged = lines_;
    std::string& line = damaged[b->first + c.line];
    line.replace(0, line.find(','), c.value);
    const std::string path = TempDir() + "damaged.qve";
    std::ofstream(path, std::ios::binary) << TextOf(damaged);
    plat.messages.clear();
    plat.AnswerFile(path, 1, "Open");
    std::string note = c.note;
    for (const auto& [mark, valueLine] : {std::pair{std::string("#max"), 1}, std::pair{std::string("#min"), 2}})
      for (size_t at = note.find(mark); at != std::string::npos; at = note.find(mark))
        note.replace(at, mark.size(), std::to_string(b->first + valueLine + 1));
    std::set<size_t> named = {b->first + c.line + 1};
    for (const size_t v : c.against) named.insert(b->first + v + 1);
    std::string head = named.size() == 1 ? "line " : "lines ";
    for (auto l = named.begin(); l != named.end(); ++l)
      head += (l == named.begin() ? "" : std::next(l) == named.end() ? " and " : ", ") + std::to_string(*l);
    plat.AnswerMsgBox(MsgResult::OK, "damaged.qve, " + head + ", block " + c.block +
                                         (c.then == Case::kStructure ? " in [CrystCalc]" : "") + ":\r\n" + note);
    Pattern("mnuFileOpenWorking");
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(plat.messages.size(), 1u) << plat.messages.back();
    if (c.then == Case::kBlackLevel) {
      // Kept as the opening puts the picture in place: the black level not known.
      for (const double level : {BlackLevelMax, BlackLevelMin, BlackLevelMean, BlackLevelSigma}) EXPECT_EQ(level, 0);
      EXPECT_TRUE(GrossFromCorrectedExistFlag);
    } else if (c.then == Case::kDecay) {
      EXPECT_EQ(c.line == 104 ? DecayLengthLeft : DecayLengthRight, 10);
      ASSERT_GT(WindowRightChannel, 0);
      for (long i = 1; i <= Rdim; ++i) EXPECT_TRUE(std::isfinite(TransmissionWindowWeight(i))) << i;
    } else if (c.then == Case::kInterval) {
      EXPECT_TRUE(std::isfinite(FittingStartChan) && std::isfinite(FittingStopChan));
      Chart("mnuSetFittingInterval");
      EXPECT_EQ(plat.messages.size(), 1u) << plat.messages.back();
      EXPECT_EQ(plat.statusText, "Definition of Fitting Interval:  Please double-click on Starting Channel!");
    } else {
      // The element computed from the cell, which the structure keeps.
      EXPECT_NEAR(CurrentIndexingStructure.InvMetricG(1, 1), 1 / (a * a), 1e-12);
      EXPECT_EQ(CurrentIndexingStructure.Lattice(1), a);
      EXPECT_NEAR(CurrentIndexingStructure.ReciprocalLattice(1), 1 / a, 1e-12);
    }
  }
  // A marker line of a Q within its rule but beyond what the wavelength reaches (no scattering
  // angle has it, or only one of a radius beyond +-1E+9 channels), or of a spacing d at or below
  // lambda / 2 (0: not given), showed "Error in RpixelfromQ1pernm" at every opening, and a Q just
  // under the reach or a camera constant of its largest placed a line beyond +-1E+9 channels,
  // which the saved copy then could not hold: each is kept, placed beyond every channel, the
  // opening through the File menu says nothing, and the copy saved through it reopens the same.
  ASSERT_EQ(OpenAndSave(TextOf(lines_)), "");
  const ExperimentalInfoRecord calibration = CurrentPictureInfo.ExperimentalInfo;
  const float resolution = CurrentPictureInfo.ScannerResolution;
  const long first = Markers(1).DIndexMin;
  const double lambda = CurrentPictureInfo.ExperimentalInfo.LambdaA;
  const std::string q = ItemDouble(Markers(1).Q1pernm(first));
  const std::string cameraConstant = ItemDouble(CurrentPictureInfo.ExperimentalInfo.Llambda);
  auto blockOf = [this](const char* keyword) {
    return std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& k) { return k.keyword == keyword; });
  };
  const auto m = blockOf("[Markers]");
  const auto corrected = blockOf("[GrossFromCorrected]");
  ASSERT_NE(corrected, blocks_.end());
  const std::string blackLevels = TextOf({lines_.begin() + static_cast<long>(corrected->first),
                                          lines_.begin() + static_cast<long>(corrected->first) + 5});
  ASSERT_NE(blackLevels.find("\r\n9\r\n1\r\n2\r\n0.5\r\n"), std::string::npos);
  const auto x = blockOf("[Experimental]");
  ASSERT_NE(m, blocks_.end());
  ASSERT_NE(x, blocks_.end());
  const auto qAt = std::find(lines_.begin() + static_cast<long>(m->first), lines_.begin() + static_cast<long>(m->last), q);
  ASSERT_NE(qAt, lines_.begin() + static_cast<long>(m->last));
  const auto qLine = static_cast<size_t>(qAt - lines_.begin());
  const auto cAt = std::find(lines_.begin() + static_cast<long>(x->first), lines_.begin() + static_cast<long>(x->last),
                             cameraConstant);
  ASSERT_NE(cAt, lines_.begin() + static_cast<long>(x->last));
  const double reach = 40 * 3.14159265358979323846 / lambda;  // 4 pi / lambda in 1/nm
  struct Change {
    std::string what;
    size_t line;
    std::string value;
  };
  std::vector<Change> changes;
  for (const std::string& v : {std::string("1E+5"), std::string("999999"), ItemDouble(std::nextafter(reach, 0.0)),
                               ItemDouble(reach * (1 - 1e-12))})
    changes.push_back({"Q", qLine, v});
  for (const std::string& v : {std::string("0"), std::string("1E-300"), std::string("0.01"), std::string("0.0125"),
                               ItemDouble(lambda / 2), ItemDouble(std::nextafter(lambda / 2, 1.0)),
                               ItemDouble(lambda / 2 * (1 + 1e-12))})
    changes.push_back({"d", qLine + 2, v});
  changes.push_back({"camera constant", static_cast<size_t>(cAt - lines_.begin()), "1E+9"});
  for (const Change& c : changes) {
    SCOPED_TRACE("the " + c.what + " of the first line of marker 1 (file line " + std::to_string(c.line + 1) +
                 ") at " + c.value);
    std::vector<std::string> damaged = lines_;
    damaged[c.line] = c.value;
    const std::string path = TempDir() + "beyond.qve";
    std::ofstream(path, std::ios::binary) << TextOf(damaged);
    std::string saved[2];
    for (int round = 0; round < 2; ++round) {
      // From the program's reset, as a freshly started program opens it.
      if (round == 0) Reset();
      plat.messages.clear();
      plat.AnswerFile(round == 0 ? path : TempDir() + "beyond-saved0.qve", 1, "Open");
      Pattern("mnuFileOpenWorking");
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
      ASSERT_GE(NMarkers, 1);
      if (c.what == "Q") {
        EXPECT_EQ(Markers(1).Q1pernm(first), std::stod(c.value));
      }
      if (c.what == "d") {
        EXPECT_EQ(Markers(1).d(first), std::stod(c.value));
      }
      const double place = Markers(1).Position(first);
      EXPECT_LE(std::abs(place), kLineBeyondReach);
      if (c.what == "Q") {
        EXPECT_EQ(place, kLineBeyondReach);
      }
      if (c.what != "camera constant") {
        EXPECT_LT(Markers(1).Position(first + 1), Rdim);
      }
      const std::string out = TempDir() + "beyond-saved" + std::to_string(round) + ".qve";
      std::filesystem::remove(out);
      plat.AnswerFile(out, 1, "Save As");
      Pattern("mnuFileSaveWorking");
      ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
      saved[round] = FileText(out);
    }
    EXPECT_EQ(saved[0], saved[1]);
    // The black levels of the corrected pattern, which the picture's reading set back to 0.
    EXPECT_NE(saved[0].find(blackLevels), std::string::npos);
  }
  // The last two points of compare memory 1 at a Q whose radius lies beyond every channel a
  // distribution can have (40000) and at one the wavelength does not reach, double-clicked in
  // the chart as a channel (the fitting interval), as a point of the background on the memory
  // and as the memory's line of a calibration: each is refused in words and nothing is taken,
  // where the channel ended in an overflow for the developer; a point of the memory within the
  // channels is taken.
  const auto mem = blockOf("[Memories]");
  ASSERT_NE(mem, blocks_.end());
  ASSERT_EQ(lines_[mem->first + 7], "\"" + MemoryTitle(1) + "\"");
  const long points = std::stol(lines_[mem->first + 8]);
  ASSERT_GE(points, 12);
  const auto xLine = [&](long point) { return mem->first + 10 + 2 * static_cast<size_t>(point); };
  std::vector<std::string> far = lines_;
  far[xLine(points - 1)] = ItemDouble(Q1pernmfromRpixel(calibration.Llambda, resolution, 40000, calibration.LambdaA));
  far[xLine(points)] = "1E+5";
  const std::string path = TempDir() + "far.qve";
  std::ofstream(path, std::ios::binary) << TextOf(far);
  plat.messages.clear();
  plat.AnswerFile(path, 1, "Open");
  Pattern("mnuFileOpenWorking");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(CompareX(points, 1), 1E+5);
  const auto pick = [&](long point, bool refused) {
    SCOPED_TRACE("point " + std::to_string(point));
    // The series of the memory among the curves the command shows.
    PickModeView& view = *fChart;
    int series = 0;
    for (int k = 1; k <= fChart->Chart()->SeriesCount() && series == 0; ++k)
      if (view.CurveName(static_cast<int16_t>(k)) == "Memory 1") series = k;
    ASSERT_NE(series, 0);
    plat.messages.clear();
    if (refused)
      plat.AnswerMsgBox(MsgResult::OK, "This point of \"Memory 1\" lies at Q = " + NumText(CompareX(point, 1)) + " 1/nm, " +
                                           (point == points ? "which the wavelength in use does not reach"
                                                            : "beyond every channel") +
                                           ": it has no channel.");
    bool cancel = false;
    emit fChart->Chart()->PointActivated(series, static_cast<int>(point), 0, cancel);
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(plat.messages.size(), refused ? 1u : 0u) << plat.messages.back();
  };
  Chart("mnuSetFittingInterval");
  for (const long point : {points - 1, points}) {
    pick(point, true);
    EXPECT_EQ(IntervalPointCount, 0);
  }
  pick(5, false);
  pick(10, false);
  EXPECT_FALSE(FittingIntervalSetFlag);
  EXPECT_EQ(FittingStartChan,
            std::nearbyint(RpixelfromQ1pernm(CompareX(5, 1), calibration.Llambda, resolution, calibration.LambdaA)));
  Chart("mnuProcessBackground");
  const auto source = fChart->LstFitBKGTo->findItems("Memory 1", Qt::MatchExactly);
  ASSERT_FALSE(source.isEmpty());
  fChart->LstFitBKGTo->setCurrentItem(source.first());
  ASSERT_EQ(BKGSource, "Memory 1");
  const int16_t held = NBKGPoints, next = NextBKGPointIndex;
  for (const long point : {points - 1, points}) pick(point, true);
  EXPECT_EQ(NBKGPoints, held);
  EXPECT_EQ(NextBKGPointIndex, next);
  pick(5, false);
  EXPECT_EQ(NextBKGPointIndex, next + 1);
  EXPECT_EQ(BKGPointsX(next), RpixelfromQ1pernm(CompareX(5, 1), calibration.Llambda, resolution, calibration.LambdaA));
  fChart->CmdCancelBkg->click();
  Chart("mnuCalibrateByMemory");
  ASSERT_TRUE(CalibrToMemoryFlag);
  for (const long point : {points - 1, points}) pick(point, true);
  EXPECT_EQ(CalibrMarkerR, 0);
  pick(5, false);
  EXPECT_GT(CalibrMarkerR, 0);
  fChart->CmdCancelCalibrate->click();
}

// A value that no project can hold only for what the values of other lines are: the angles of a
// cell that close none, an element of a metric off its diagonal beyond its diagonal elements, the
// wavelength of another voltage than the one given, a voltage, magnification, camera constant or
// resolution of 0 where its switch says it is given, a black level out of order, a centre that no
// distribution of the picture's size reaches, a fitting-interval channel that its second line
// says otherwise, a marker's strong line past its last line and its first line past it. Each line
// of the relation changed alone, over a project in which the others let it hold: refused or noted
// naming the file and every line of the relation at its head (not the one changed alone, nor a
// later one), and a copy that opens saves one that opens again the same without a word.
TEST_F(DamagedProjectsTest, AValueWeighedAgainstOthersNamesEveryLineOfIt) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  // A value line of a block (1 on) and the first item put on it.
  struct Change {
    size_t line;
    std::string value;
  };
  struct Relation {
    std::string what;
    std::string block;            // the block
    int which;                    // the block of that keyword, 1 on (0: the one whose cell is given)
    std::vector<size_t> lines;    // the value lines of the relation
    std::vector<Change> base;     // what lets it hold (nothing: the rich project as saved)
    std::vector<Change> changes;  // each alone over the base
  };
  const std::string lambda100 = ItemDouble(Lambda(100));
  const std::vector<Relation> relations = {
      {"the angles of a cell", "[Structure]", 0, {10, 11, 12}, {{10, "100"}, {11, "100"}, {12, "100"}},
       {{10, "170"}, {11, "170"}, {12, "170"}}},
      {"an element of the metric off its diagonal", "[Structure]", 0, {13, 15, 21}, {{15, "8"}},
       {{13, "1"}, {15, "17"}, {21, "1"}}},
      {"the voltage and its wavelength", "[Experimental]", 1, {17, 18}, {},
       {{17, "100"}, {18, lambda100}}},
      {"a wavelength without a voltage", "[Experimental]", 1, {17, 18}, {{16, "#FALSE#"}}, {{17, "0"}}},
      {"a wavelength without a voltage", "[Experimental]", 1, {17, 18}, {{16, "#FALSE#"}, {17, "0"}, {18, "0"}},
       {{18, lambda100}}},
      {"a voltage said to be given", "[Experimental]", 1, {16, 17}, {{16, "#FALSE#"}, {17, "0"}, {18, "0"}},
       {{16, "#TRUE#"}}},
      {"a voltage said to be given", "[Experimental]", 1, {16, 17}, {{18, "0"}}, {{17, "0"}}},
      {"a magnification said to be given", "[Experimental]", 1, {21, 22}, {{21, "#FALSE#"}, {22, "0"}},
       {{21, "#TRUE#"}}},
      {"a magnification said to be given", "[Experimental]", 1, {21, 22}, {{21, "#TRUE#"}, {22, "50000"}},
       {{22, "0"}}},
      {"a camera constant said to be in use", "[Experimental]", 1, {23, 26}, {{23, "#FALSE#"}, {24, "0"}, {26, "0"}},
       {{23, "#TRUE#"}}},
      {"a camera constant said to be in use", "[Experimental]", 1, {23, 26}, {{23, "#TRUE#"}, {24, "0"}},
       {{26, "0"}}},
      {"a resolution said to be given", "[File]", 1, {15, 16}, {{15, "#FALSE#"}, {16, "0"}, {17, "0"}},
       {{15, "#TRUE#"}}},
      {"a resolution said to be given", "[File]", 1, {15, 16}, {{15, "#TRUE#"}, {16, "254"}, {17, "0"}},
       {{16, "0"}}},
      {"the black level's largest and smallest values", "[GrossFromCorrected]", 1, {1, 2}, {},
       {{1, "0.5"}, {2, "10"}}},
      {"the black level's mean", "[GrossFromCorrected]", 1, {1, 2, 3}, {}, {{3, "0.5"}, {3, "10"}, {2, "3"}}},
      {"the black level's largest value and mean", "[GrossFromCorrected]", 1, {1, 3}, {}, {{1, "1.5"}}},
      {"the pattern centre", "[File]", 1, {7, 8, 18, 19}, {{8, "32767"}}, {{18, "40000"}, {19, "40000"}, {7, "32767"}}},
      {"the integration centre", "[File]", 1, {7, 8, 41, 42}, {}, {{41, "40000"}, {42, "-40000"}}},
      {"the first channel of the fitting interval", "[ControlOptions]", 1, {1, 2}, {}, {{1, "5"}, {2, "5"}}},
      {"the last channel of the fitting interval", "[ControlOptions]", 1, {3, 4}, {}, {{3, "5"}, {4, "5"}}},
      // Marker 1, of lines 1 to 2: its strong line past the last, and its first line more than
      // one past it (which the refusal names).
      {"the strong line of a marker", "[Markers]", 1, {70, 74}, {}, {{70, "3"}}},
      {"the first line of a marker", "[Markers]", 1, {73, 74}, {}, {{73, "4"}}},
  };
  std::vector<std::string> failures;
  size_t cases = 0;
  for (const Relation& rel : relations) {
    int seen = 0;
    const auto b = std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& k) {
      if (k.keyword != rel.block) return false;
      if (rel.which == 0) return k.last > k.first + 12 && lines_[k.first + 7] != "0";
      return ++seen == rel.which;
    });
    ASSERT_NE(b, blocks_.end()) << rel.what;
    const auto put = [&](std::vector<std::string>& text, const Change& c) {
      std::string& l = text[b->first + c.line];
      const Item first = ItemsOf(l).front();
      l.replace(first.at, first.size, c.value);
    };
    std::vector<std::string> base = lines_;
    for (const Change& c : rel.base) put(base, c);
    std::set<size_t> expected;
    for (const size_t l : rel.lines) expected.insert(b->first + l + 1);
    {
      const Reading r = Read(TextOf(base));
      if (r.refused || !r.message.empty())
        failures.push_back(rel.what + ": the project in which it holds does not open without a word: " + r.message);
    }
    for (const Change& c : rel.changes) {
      ++cases;
      std::vector<std::string> damaged = base;
      put(damaged, c);
      const std::string what = rel.what + ", value line " + std::to_string(c.line) + " of " + rel.block + " (file line " +
                               std::to_string(b->first + c.line + 1) + ") = " + c.value + ": ";
      const Reading r = Read(TextOf(damaged));
      // (A refusal names the counts read before it in the block, which may not match their lists,
      // with them.)
      std::set<size_t> refused = expected;
      for (const size_t l : CountLinesInWords(r.message)) refused.insert(l);
      bool named = r.refused && r.lines == refused;
      for (const auto& [line, note] : r.notes) named = named || HeadLines(note) == expected;
      if (!named) {
        std::string lines;
        for (const size_t l : expected) lines += " " + std::to_string(l);
        failures.push_back(what + "not " + (r.refused ? "refused" : "noted") + " naming the lines" + lines + ": " +
                           r.message);
      }
      if (r.refused) continue;
      const std::string problem = OpenAndSave(TextOf(damaged));
      if (!problem.empty()) failures.push_back(what + problem);
    }
  }
  EXPECT_TRUE(failures.empty()) << Report(failures, cases);
}

// A value that no project can hold only for what a value of another block is: a count of
// channels against the distribution's ([Gross]), the count of the distributions against it, the
// points of a compare memory against the count of the distributions, a channel of the window of
// Q*i(Q) or the last channel of the direct-beam correction past the distribution's last, a
// choice of a distribution and a fit that name a compare memory the project does not hold. Every line of the project that holds the
// count of the distribution's channels, one more and one less: where the refusal or a note
// weighs it against the count of another block, it names both lines at its head, and so does
// each other relation; a copy that opens saves one that opens again the same without a word.
TEST_F(DamagedProjectsTest, AValueWeighedAgainstAnotherBlockNamesTheLinesOfBoth) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  std::vector<size_t> at;
  const std::vector<std::string> whole = Prefix(TopBlock(lines_.size() - 1), at);
  const auto first = [&](const std::string& keyword) {
    const auto b = std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& k) { return k.keyword == keyword; });
    EXPECT_NE(b, blocks_.end()) << keyword;
    return b == blocks_.end() ? Block{} : *b;
  };
  const Block gross = first("[Gross]"), distributions = first("[Distributions]");
  const size_t grossLine = at[gross.first + 1] + 1, distributionsLine = at[distributions.first + 1] + 1;
  const std::string channels = whole[grossLine - 1];
  ASSERT_EQ(whole[distributionsLine - 1], channels);
  std::vector<std::string> failures;
  size_t cases = 0, weighed = 0;
  // A damaged copy, the lines its refusal or one of its notes must name, and what it is.
  const auto check = [&](const std::vector<std::string>& damaged, const std::set<size_t>& expected,
                         const std::string& what, bool savedWithoutAWord = true) {
    ++cases;
    const Reading r = Read(TextOf(damaged));
    bool named = r.refused && r.lines == expected;
    for (const auto& [line, note] : r.notes) named = named || HeadLines(note) == expected;
    std::string lines;
    for (const size_t l : expected) lines += " " + std::to_string(l);
    if (!named) failures.push_back(what + ": not " + (r.refused ? "refused" : "noted") + " naming the lines" + lines +
                                   ": " + r.message);
    if (r.refused || !savedWithoutAWord) return;
    const std::string problem = OpenAndSave(TextOf(damaged));
    if (!problem.empty()) failures.push_back(what + ": " + problem);
  };
  // Every line that holds the count of the channels, outside [Gross].
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (at[i] == std::string::npos || lines_[i] != channels || TopBlock(i).keyword == "[Gross]") continue;
    const size_t line = at[i] + 1;
    for (const long by : {1L, -1L}) {
      std::vector<std::string> damaged = whole;
      damaged[line - 1] = std::to_string(std::stol(channels) + by);
      const Reading r = Read(TextOf(damaged));
      const std::string& m = r.message;
      const bool ofGross = m.find("but the distribution ([Gross]) counts") != std::string::npos ||
                           m.find("of the gross curve (line") != std::string::npos;
      const bool ofDistributions = m.find("of the distributions ([Distributions]") != std::string::npos;
      if (!ofGross && !ofDistributions) continue;
      ++weighed;
      check(damaged, {line, ofGross && line != grossLine ? grossLine : distributionsLine},
            TopBlock(i).keyword + " line " + std::to_string(line) + " = " + damaged[line - 1]);
    }
  }
  if (weighed < 10) failures.push_back("only " + std::to_string(weighed) + " counts were weighed against the distribution");
  // Every choice of a distribution that names the gross one, naming compare memory 2 where the
  // project holds memory 1 alone: the note names the count of the memories too.
  const Block memories = first("[Memories]");
  const size_t memoriesLine = at[memories.first + 2] + 1;
  ASSERT_EQ(whole[memoriesLine - 1], "1");
  size_t choices = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (at[i] == std::string::npos || lines_[i] != "\"Gross\"") continue;
    const size_t line = at[i] + 1;
    std::vector<std::string> damaged = whole;
    damaged[line - 1] = "\"Memory 2\"";
    if (Read(TextOf(damaged)).message.find("it names compare memory 2") == std::string::npos) continue;
    ++choices;
    check(damaged, {line, memoriesLine}, TopBlock(i).keyword + " line " + std::to_string(line) + " = \"Memory 2\"");
  }
  if (choices < 3) failures.push_back("only " + std::to_string(choices) + " choices were weighed against the memories");
  // A channel past the distribution's last: the window of Q*i(Q), left and right, and the last
  // channel of the direct-beam correction, before the end lines of their blocks.
  const std::string past = std::to_string(std::stol(channels) + 1);
  for (const auto& [keyword, back] : {std::pair<std::string, size_t>{"[QiQ]", 7}, {"[QiQ]", 6},
                                      {"[DirectBeamCorrection]", 1}}) {
    const size_t line = at[first(keyword).last - back] + 1;
    std::vector<std::string> damaged = whole;
    damaged[line - 1] = past;
    check(damaged, {line, grossLine}, keyword + " line " + std::to_string(line) + " = " + past);
  }
  // The last fit made to compare memory 2 (its number on the line after its name), where the
  // project holds memory 1 alone (it opens with the results of that fit, and says so again
  // until the next fit).
  {
    const Block fitted = first("[Fitted]");
    size_t target = 0;
    for (size_t i = fitted.first; i < fitted.last && target == 0; ++i)
      if (lines_[i] == "\"Gross\"") target = at[i] + 1;
    ASSERT_GT(target, 0u);
    ASSERT_EQ(whole[at[memories.first + 2]], "1");
    std::vector<std::string> damaged = whole;
    damaged[target - 1] = "\"Memory 2\"";
    damaged.insert(damaged.begin() + static_cast<long>(target), "2");
    // The count of the memories, one line further down.
    check(damaged, {target + 1, at[memories.first + 2] + 2}, "[Fitted] target \"Memory 2\"", false);
  }
  EXPECT_TRUE(failures.empty()) << Report(failures, cases);
}

// Every block, the nested ones too, without its end line (refused: the blocks after it would
// be lost), emptied and cut short after each of its lines (refused naming a line of the cut,
// or opened, the saved copy opening again the same without a word; a block cut right after a
// count is refused naming the count); and the project up to each block with empty lines,
// blanks and an end-of-file mark after it, or with its lines ended CR CR LF, opens as it is.
// Every block doubled, and moved before every other block of its level, is refused naming a
// line of the blocks moved, or opens as the project in its order.
// The atomic number of an atomic position is an element's: the cell mass and the scattering
// of the structure take it. 0, which an element of the structure's list may hold where none is
// chosen, is no atom at a position: it opened and then said "Error in UpdateAtFractions: 9 :
// Subscript out of range" at the structure's first use. Each number below 1 and above 98 is
// refused naming its line; every element opens.
TEST_F(DamagedProjectsTest, AnAtomicPositionHoldsAnElement) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  // The atomic position of the structure of [f] (silicon, Z = 14): its atomic number stands on
  // value line 61 of the block.
  constexpr size_t kAtomicNumberLine = 61;
  const auto b = std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& k) {
    return k.keyword == "[Structure]" && k.last > k.first + kAtomicNumberLine + 3 &&
           lines_[k.first + kAtomicNumberLine] == "14";
  });
  ASSERT_NE(b, blocks_.end());
  const size_t line = b->first + kAtomicNumberLine;
  for (int z = -2; z <= 100; ++z) {
    SCOPED_TRACE("Z = " + std::to_string(z));
    std::vector<std::string> damaged = lines_;
    damaged[line] = std::to_string(z);
    const Reading r = Read(TextOf(damaged));
    const bool element = z >= 1 && z <= 98;
    EXPECT_EQ(r.refused, !element) << r.message;
    if (r.refused) {
      EXPECT_EQ(r.line, line + 1);
      EXPECT_NE(r.message.find("atomic number of atomic position 1"), std::string::npos) << r.message;
    }
  }
}

TEST_F(DamagedProjectsTest, EveryBlockWithoutItsEndLineOrCutIsRefusedOrOpensWhole) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  std::vector<std::string> failures;
  size_t cases = 0;
  const Block* lastTop = nullptr;
  for (const Block& b : blocks_) {
    const Block& top = TopBlock(b.first);
    std::vector<size_t> at;
    const std::vector<std::string> prefix = Prefix(top, at);
    const size_t first = at[b.first], last = at[b.last];  // 0-based in the prefix
    const std::string block = b.keyword + (b.around.empty() ? "" : " in " + b.around.back());
    if (&top != lastTop) {
      lastTop = &top;
      Reset();
      // Empty lines and blanks after the last block, and CR CR LF line ends.
      std::string crcrlf;
      for (const std::string& l : prefix) crcrlf += l + "\r\r\n";
      for (const std::string& text : {TextOf(prefix) + "\r\n", TextOf(prefix) + "\r\n  \r\n\x1a", crcrlf}) {
        ++cases;
        const Reading r = Read(text);
        if (r.refused || !r.message.empty())
          failures.push_back(top.keyword + " last, with empty lines after it or CR CR LF: " + r.message);
      }
    }
    // Without its end line, the blocks after it following.
    {
      std::vector<size_t> whole;
      std::vector<std::string> damaged = Prefix(TopBlock(lines_.size() - 1), whole);
      if (top.keyword == "[DSMemories]") damaged = Prefix(top, whole);
      const size_t last = whole[b.last];
      damaged.erase(damaged.begin() + static_cast<long>(last));
      ++cases;
      const Reading r = Read(TextOf(damaged));
      const std::string end = b.keyword.substr(0, b.keyword.size() - 1) + " End]";
      // The line where the end line stood, or the file's last.
      if (!r.refused || r.line < std::min(last + 1, damaged.size()) ||
          (r.line < damaged.size() && r.message.find("\"" + end + "\"") == std::string::npos))
        failures.push_back(block + " without its end line (line " + std::to_string(last + 1) + " of " +
                           std::to_string(damaged.size()) + "): " + (r.refused ? "line " + std::to_string(r.line) + ": " + r.message : "opened " + r.message));
    }
    // Cut after k of its lines.
    const size_t lines = last - first - 1;
    std::vector<size_t> cuts;
    for (size_t k = 0; k < lines; ++k)
      if (b.keyword != "[DSMemories]" || k < 12 || k + 12 > lines || k == 2 + 12000) cuts.push_back(k);
    for (size_t k : cuts) {
      std::vector<std::string> damaged = prefix;
      damaged.erase(damaged.begin() + static_cast<long>(first + 1 + k), damaged.begin() + static_cast<long>(last));
      ++cases;
      const Reading r = Read(TextOf(damaged));
      const std::string what = block + " cut after " + std::to_string(k) + " lines: ";
      if (!r.shown.empty()) failures.push_back(what + "shown " + r.shown);
      const bool count = b.around.empty() && std::any_of(std::begin(kCountLines), std::end(kCountLines), [&](const auto& c) {
        return b.keyword == c.first && k == c.second;
      });
      // The same cut in the file without its [Program] block, which names no version: read as
      // one of this version.
      if (programLines_ > 0 && top.keyword != "[Program]") {
        ++cases;
        const std::string differs =
            OtherOutcome(r, Read(TextOf({damaged.begin() + static_cast<long>(programLines_), damaged.end()})),
                         programLines_);
        if (!differs.empty()) failures.push_back(what + "in the file without [Program]: " + differs);
      }
      if (r.refused) {
        // A line of the block, or the count of a nested block's list before it.
        if (r.line < first || r.line > first + 2 + k || (count && r.line != first + 1 + k))
          failures.push_back(what + "refused naming line " + std::to_string(r.line) + ": " + r.message);
        continue;
      }
      if (count) failures.push_back(what + "opened after its count: " + r.message);
      const std::string problem = OpenAndSave(TextOf(damaged));
      if (!problem.empty()) failures.push_back(what + problem);
    }
  }
  // A copy of every nested block at the end of the file, and in [CrystCalc] before each line
  // that begins or ends a block there (but its own), is refused naming the copy's block line:
  // passed over, it was lost without a word.
  {
    std::vector<size_t> at;
    const std::vector<std::string> all = Prefix(TopBlock(lines_.size() - 1), at);
    const auto calc = std::find_if(blocks_.begin(), blocks_.end(), [](const Block& k) { return k.keyword == "[CrystCalc]"; });
    ASSERT_NE(calc, blocks_.end());
    std::set<std::string> copied;
    for (const Block& b : blocks_) {
      if (b.around.empty() || !copied.insert(b.keyword).second) continue;
      const std::vector<std::string> copy(lines_.begin() + static_cast<long>(b.first),
                                          lines_.begin() + static_cast<long>(b.last) + 1);
      std::vector<size_t> places = {all.size()};
      for (size_t k = at[calc->first] + 1; k <= at[calc->last]; ++k)
        if (all[k].size() > 2 && all[k][1] == '[' && all[k] != copy.front()) places.push_back(k);
      for (const size_t place : places) {
        std::vector<std::string> damaged = all;
        damaged.insert(damaged.begin() + static_cast<long>(place), copy.begin(), copy.end());
        ++cases;
        const Reading r = Read(TextOf(damaged));
        if (!r.refused || r.line != place + 1)
          failures.push_back("a copy of " + b.keyword + " in " + b.around.back() + " on line " + std::to_string(place + 1) +
                             (place == all.size() ? ", after the last block: " : ", in [CrystCalc] before " + all[place] + ": ") +
                             (r.refused ? "refused naming line " + std::to_string(r.line) + ": " : "opened ") + r.message);
      }
    }
  }
  // The compare memories without the distribution before them (the program writes them after
  // it): refused naming their block line, where they were left out with a note.
  {
    std::vector<std::string> alone;
    size_t memories = 0;
    for (const Block& b : blocks_) {
      if (!b.around.empty()) continue;
      if (b.keyword == "[Memories]") memories = alone.size() + 1;
      else if (b.keyword != "[Program]" && b.keyword != "[File]" && b.keyword != "[Experimental]") continue;
      alone.insert(alone.end(), lines_.begin() + static_cast<long>(b.first), lines_.begin() + static_cast<long>(b.last) + 1);
    }
    ASSERT_NE(memories, 0u);
    ++cases;
    const Reading r = Read(TextOf(alone));
    if (!r.refused || r.line != memories)
      failures.push_back("[Memories] without the distribution (line " + std::to_string(memories) + "): " +
                         (r.refused ? "refused naming line " + std::to_string(r.line) + ": " : "opened ") + r.message);
  }
  // Every top-level block doubled (refused naming the line of the second copy, which would
  // take the place of the first without a word).
  std::vector<const Block*> tops;
  for (const Block& b : blocks_)
    if (b.around.empty()) tops.push_back(&b);
  for (const Block* b : tops) {
    std::vector<size_t> at;
    const std::vector<std::string> prefix = Prefix(*b, at);
    const size_t first = at[b->first], last = at[b->last];
    std::vector<std::string> doubled = prefix;
    doubled.insert(doubled.end(), prefix.begin() + static_cast<long>(first), prefix.begin() + static_cast<long>(last) + 1);
    ++cases;
    const Reading r = Read(TextOf(doubled));
    if (!r.refused || r.line != last + 2)
      failures.push_back(b->keyword + " doubled (the second copy on line " + std::to_string(last + 2) + "): " +
                         (r.refused ? "refused naming line " + std::to_string(r.line) + ": " : "opened ") + r.message);
  }
  // Every block moved before every other block of its level (a nested one within its block;
  // before the block right after it: after that one):
  // refused naming a line of the blocks it was moved over or of itself, or opened as the
  // project in its own order, without a word.
  std::map<std::string, std::string> inOrder;  // the saved copy of the project up to a block
  // The block a block stands in, or none.
  const auto parent = [this](const Block& k) {
    const Block* p = nullptr;
    for (const Block& q : blocks_)
      if (q.around.size() + 1 == k.around.size() && q.first < k.first && k.last < q.last) p = &q;
    return p;
  };
  for (const Block& b : blocks_) {
    if (b.keyword == "[DSMemories]") continue;
    for (const Block& other : blocks_) {
      // Blocks of one keyword in one block (the records of the markers' curves) stand in
      // the order of what they belong to.
      if (other.keyword == b.keyword || other.keyword == "[DSMemories]" || parent(other) != parent(b)) continue;
      std::vector<size_t> at;
      const std::vector<std::string> prefix = Prefix(TopBlock(std::max(b.first, other.first)), at);
      const size_t first = at[b.first], last = at[b.last], to = at[other.first];
      std::vector<std::string> moved;
      if (to < first) {
        moved.assign(prefix.begin(), prefix.begin() + static_cast<long>(to));
        moved.insert(moved.end(), prefix.begin() + static_cast<long>(first), prefix.begin() + static_cast<long>(last) + 1);
        moved.insert(moved.end(), prefix.begin() + static_cast<long>(to), prefix.begin() + static_cast<long>(first));
        moved.insert(moved.end(), prefix.begin() + static_cast<long>(last) + 1, prefix.end());
      } else {
        // A block moved before the one right after it is where it stands: moved after it.
        const size_t before = to == last + 1 ? at[other.last] + 1 : to;
        moved.assign(prefix.begin(), prefix.begin() + static_cast<long>(first));
        moved.insert(moved.end(), prefix.begin() + static_cast<long>(last) + 1, prefix.begin() + static_cast<long>(before));
        moved.insert(moved.end(), prefix.begin() + static_cast<long>(first), prefix.begin() + static_cast<long>(last) + 1);
        moved.insert(moved.end(), prefix.begin() + static_cast<long>(before), prefix.end());
      }
      const size_t low = std::min(first, to) + 1, high = std::max(last, at[other.last]) + 1;
      const std::string what = b.keyword + (b.around.empty() ? "" : " in " + b.around.back()) + " moved " +
                               (to < first ? "before " : "after ") + other.keyword + ": ";
      ++cases;
      const Reading r = Read(TextOf(moved));
      if (!r.shown.empty()) failures.push_back(what + "shown " + r.shown);
      // The options moved past the fit and the width formula, which build on them: the
      // refusal says so at the options' line, not what the width formula makes of a new
      // project's options.
      if (b.keyword == "[ControlOptions]" && other.keyword == "[Memories]") {
        const auto lineOf = [&](const char* block) {
          return static_cast<size_t>(std::find(moved.begin(), moved.end(), std::string("\"") + block + "\"") - moved.begin()) + 1;
        };
        const std::string said = "block [ControlOptions] stands after the block [Fitted] (line " +
                                 std::to_string(lineOf("[Fitted]")) +
                                 "), whose reading builds on it; [ControlOptions] is expected before [Fitted]";
        if (!r.refused || r.line != lineOf("[ControlOptions]") || r.message.find(said) == std::string::npos)
          failures.push_back(what + "not refused at line " + std::to_string(lineOf("[ControlOptions]")) + " with \"" +
                             said + "\": line " + std::to_string(r.line) + ": " + r.message);
      }
      if (r.refused) {
        // Every block of the copy is whole: a top-level one is refused for the order, naming
        // a block that is to stand before or after another.
        const std::string cause = r.message.substr(std::min(r.message.find(":\r\n"), r.message.size()));
        if (r.line < low || r.line > high)
          failures.push_back(what + "refused naming line " + std::to_string(r.line) + ": " + r.message);
        else if (b.around.empty() && (cause.find('[') == std::string::npos ||
                                      (cause.find(" before ") == std::string::npos && cause.find(" after ") == std::string::npos)))
          failures.push_back(what + "refused for another cause than the order of the blocks: " + r.message);
        continue;
      }
      const std::string key = TextOf(prefix);
      if (!inOrder.count(key)) {
        const std::string problem = OpenAndSave(key);
        if (!problem.empty()) failures.push_back(what + "in order: " + problem);
        inOrder[key] = saved_;
      }
      const std::string problem = OpenAndSave(TextOf(moved));
      if (!problem.empty())
        failures.push_back(what + problem);
      else if (!r.message.empty() || saved_ != inOrder[key])
        failures.push_back(what + "opened as another project than the one in order " + r.message);
    }
  }
  EXPECT_TRUE(failures.empty()) << Report(failures, cases);
}

// A project opened through the pattern window right after the whole rich project is the
// same work as the one opened after the program's reset: the rich project up to each of its
// blocks (every block after it absent), the stores compared as the project saves them.
TEST_F(DamagedProjectsTest, AProjectOpenedAfterAnotherIsTheOneOpenedFresh) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  const std::string rich = TempDir() + "whole.qve", part = TempDir() + "part.qve";
  std::vector<size_t> at;
  std::ofstream(rich, std::ios::binary) << TextOf(Prefix(TopBlock(lines_.size() - 1), at));
  const auto open = [&](const std::string& path) {
    plat.messages.clear();
    plat.AnswerFile(path, 1, "Open");
    Pattern("mnuFileOpenWorking");
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    return plat.messages.empty() ? std::string() : plat.messages.front();
  };
  for (const Block& top : blocks_) {
    if (!top.around.empty() || top.keyword == "[DSMemories]") continue;
    SCOPED_TRACE("the rich project up to " + top.keyword);
    std::ofstream(part, std::ios::binary) << TextOf(Prefix(top, at));
    Reset();
    const std::string shownFresh = open(part);
    const std::string fresh = ProjectText();
    ASSERT_EQ(open(rich), "");
    const std::string shownAfter = open(part);
    EXPECT_EQ(shownAfter, shownFresh);
    // A refusal keeps the work in hand.
    if (shownFresh.find(kNothingOpenedText) != std::string::npos) continue;
    EXPECT_TRUE(ProjectText() == fresh) << "opened after the whole project, it saves another project; " << shownFresh;
  }
}


// The texts of the direct-space memories stand on one line each, the name first: a name that
// begins with "[" (a memory filled from a picture, a project or a structure named so) made that
// line look like a block line, and the project the program had just saved was refused at its
// opening. Every text of up to three characters of "[", "]", quotes, commas, blanks and a letter,
// and the block lines themselves, as names, descriptions and titles: saved and opened through
// the File menu, the project opens without a word with the texts as they were, and saved again
// it is the same file.
TEST_F(DamagedProjectsTest, TextsOfTheDirectSpaceMemoriesOpenAsSaved) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  std::vector<std::string> texts = {"[DSMemories End]", "[Gross]", "[Structure]", "[", "[]", "[x] ring_bmp"};
  const std::string alphabet = "[]\", x";
  for (size_t length = 1; length <= 3; ++length) {
    std::vector<size_t> digit(length, 0);
    for (bool more = true; more;) {
      std::string t;
      for (size_t d : digit) t += alphabet[d];
      texts.push_back(t);
      more = false;
      for (size_t k = 0; k < length && !more; ++k) {
        more = ++digit[k] < alphabet.size();
        if (!more) digit[k] = 0;
      }
    }
  }
  const std::string rich = TempDir() + "rich.qve", saved = TempDir() + "texts.qve";
  const auto menu = [&](const char* item, const std::string& path, const char* dialog) {
    plat.messages.clear();
    plat.AnswerFile(path, 1, dialog);
    Pattern(item);
    EXPECT_EQ(plat.PendingAnswers(), 0u) << item;
    return plat.messages.empty() ? std::string() : plat.messages.front();
  };
  for (size_t first = 0; first < texts.size(); first += kDSMemories) {
    Reset();
    ASSERT_EQ(menu("mnuFileOpenWorking", rich, "Open"), "");
    std::vector<std::array<std::string, 3>> put;
    for (long j = 1; j <= kDSMemories; ++j) {
      const auto at = [&](size_t k) { return texts[(first + k) % texts.size()]; };
      const size_t k = static_cast<size_t>(j - 1);
      put.push_back({at(k), at(k + 1), at(k + 2)});
      DSMemoryNames[j] = put.back()[0];
      DSMemoryDescriptions[j] = put.back()[1];
      DSMemoryTitle[j] = put.back()[2];
    }
    DSMemoriesExist = true;
    const std::string what = "the texts from \"" + texts[first] + "\" on";
    ASSERT_EQ(menu("mnuFileSaveWorking", saved, "Save As"), "") << what;
    const std::string file = FileText(saved);
    Reset();
    EXPECT_EQ(menu("mnuFileOpenWorking", saved, "Open"), "") << what;
    for (long j = 1; j <= kDSMemories; ++j) {
      const size_t k = static_cast<size_t>(j - 1);
      EXPECT_EQ(DSMemoryNames[j], put[k][0]) << what << ", memory " << j;
      EXPECT_EQ(DSMemoryDescriptions[j], put[k][1]) << what << ", memory " << j;
      EXPECT_EQ(DSMemoryTitle[j], put[k][2]) << what << ", memory " << j;
    }
    ASSERT_EQ(menu("mnuFileSaveWorking", saved, "Save As"), "") << what;
    EXPECT_TRUE(FileText(saved) == file) << what << ": saved again, another file";
    if (HasFailure()) return;
  }
}

// A point alone, with a sign or an exponent after it, holds no digit: read as 0, it put a 0 in
// place of any number of the project without a word, and a count of 0 had the refusal name the
// line after it. Every numeric item of every line given each of them is refused naming its line
// or opened with a note naming it; the same items written with a sign, leading zeros or
// without the zero before the point open as the project.
TEST_F(DamagedProjectsTest, APointWithoutDigitsIsNoNumber) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  std::vector<size_t> at;
  const std::vector<std::string> whole = Prefix(TopBlock(lines_.size() - 1), at);
  ASSERT_EQ(OpenAndSave(TextOf(whole)), "");
  const std::string project = saved_;
  std::vector<std::string> failures, plain = whole;
  size_t cases = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (at[i] == std::string::npos) continue;
    const Block& top = TopBlock(i);
    if (top.keyword == "[DSMemories]" && i > top.first + 12 && i + 12 < top.last) continue;
    const Block* inner = &top;
    for (const Block& b : blocks_)
      if (b.first <= i && i <= b.last && b.around.size() >= inner->around.size()) inner = &b;
    if (std::any_of(std::begin(kTextsTaken), std::end(kTextsTaken),
                    [&](const auto& t) { return inner->keyword == t.first && i == inner->first + t.second; }))
      continue;
    const std::vector<Item> items = ItemsOf(lines_[i]);
    const size_t line = at[i] + 1;
    for (size_t k = items.size(); k-- > 0;) {
      const std::string item = lines_[i].substr(items[k].at, items[k].size);
      if (!IsNumber(item)) continue;
      for (const char* value : {".", "-.", "+.", ".E+5", "-.e1"}) {
        std::vector<std::string> damaged = whole;
        damaged[line - 1].replace(items[k].at, items[k].size, value);
        ++cases;
        const Reading r = Read(TextOf(damaged));
        if (!(r.refused && r.line == line) && r.noted.count(line) == 0)
          failures.push_back(top.keyword + " file line " + std::to_string(line) + " item " + std::to_string(k + 1) +
                             " = " + value + ": " +
                             (r.refused ? "refused naming line " + std::to_string(r.line) : "opened " + r.message));
      }
      // The same number in another form.
      std::string same = item;
      if (same.rfind("0.", 0) == 0) same.erase(0, 1);
      else if (same.rfind("-0.", 0) == 0) same.erase(1, 1);
      else same = (same[0] == '-' ? "-00" + same.substr(1) : "+0" + same);
      plain[line - 1].replace(items[k].at, items[k].size, same);
    }
  }
  const std::string problem = OpenAndSave(TextOf(plain));
  if (!problem.empty()) failures.push_back("every number in another form: " + problem);
  else if (saved_ != project) failures.push_back("every number in another form: opened as another project");
  EXPECT_TRUE(failures.empty()) << Report(failures, cases);
}

// Blanks and tabs that an editor leaves after the last character of a line: a block line or an
// end line with a blank after its closing quote was refused as a block "[Gross]\"" without an end
// line, or as a value where the block's end line was expected. Every line that begins or ends a
// block (nested ones too), alone, and every line of the project at once, with a blank or a tab
// after it: the project opens without a word, and saved, it is the project as saved before.
TEST_F(DamagedProjectsTest, BlanksAnEditorLeavesAfterALineAreNoPartOfIt) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  std::vector<size_t> at;
  const std::vector<std::string> whole = Prefix(TopBlock(lines_.size() - 1), at);
  ASSERT_EQ(OpenAndSave(TextOf(whole)), "");
  const std::string project = saved_;
  std::vector<std::string> failures;
  size_t cases = 0;
  const auto opens = [&](const std::vector<std::string>& text, const std::string& what) {
    ++cases;
    const Reading r = Read(TextOf(text));
    if (r.refused || !r.message.empty() || !r.shown.empty()) {
      failures.push_back(what + ": " + (r.refused ? "refused: " : "opened with words: ") + r.message + r.shown);
      return;
    }
    const std::string problem = OpenAndSave(TextOf(text));
    if (!problem.empty()) failures.push_back(what + ": " + problem);
    else if (saved_ != project) failures.push_back(what + ": opened as another project");
  };
  for (const char* blank : {" ", "\t", " \t "}) {
    const std::string shown = std::string(blank) == " " ? "a blank" : std::string(blank) == "\t" ? "a tab" : "blanks and a tab";
    for (const Block& b : blocks_) {
      if (at[b.first] == std::string::npos) continue;
      for (const size_t i : {b.first, b.last}) {
        std::vector<std::string> damaged = whole;
        damaged[at[i]] += blank;
        opens(damaged, lines_[i] + " (line " + std::to_string(at[i] + 1) + ") with " + shown + " after it");
      }
    }
    std::vector<std::string> every = whole;
    for (std::string& l : every) l += blank;
    opens(every, "every line with " + shown + " after it");
  }
  EXPECT_TRUE(failures.empty()) << Report(failures, cases);
}

// Block names are the program's as it writes them, capitals included: a block line in other
// capitals ("[grossaboveaverage]") was passed over as a block of another program, and the
// project opened without a word and without its values. Every line that begins or ends a block
// (nested ones too), in small letters and in capitals, is refused naming that line (a block
// line at the top level naming the program's block it stands for), or opens with a note naming
// it. A block of another program, before every block of the project, inside every block that
// holds blocks before each of them and after each of them, and before the end line of every
// block, opens with a note naming its line, the project as it is without it. An end line between two blocks
// (passed over without a word before): the end line of the block before it written again, or
// of a block of another program, opens with a note naming it; that of any other block of the
// program, whose block line and values are gone, is refused naming it.
TEST_F(DamagedProjectsTest, ABlockNameTheProgramDoesNotKnowIsNeverPassedOverWithoutAWord) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  std::vector<size_t> at;
  const std::vector<std::string> whole = Prefix(TopBlock(lines_.size() - 1), at);
  ASSERT_EQ(OpenAndSave(TextOf(whole)), "");
  const std::string project = saved_;
  std::vector<std::string> failures;
  size_t cases = 0;
  for (const Block& b : blocks_) {
    if (at[b.first] == std::string::npos) continue;
    for (const size_t i : {b.first, b.last})
      for (const bool small : {true, false}) {
        std::string name = lines_[i];
        for (char& ch : name)
          ch = static_cast<char>(small ? std::tolower(static_cast<unsigned char>(ch)) : std::toupper(static_cast<unsigned char>(ch)));
        if (name == lines_[i]) continue;
        std::vector<std::string> damaged = whole;
        damaged[at[i]] = name;
        const size_t line = at[i] + 1;
        ++cases;
        const Reading r = Read(TextOf(damaged));
        const std::string what = name + " (line " + std::to_string(line) + ", for " + lines_[i] + "): ";
        if (r.refused && r.line != line) failures.push_back(what + "refused naming line " + std::to_string(r.line) + ": " + r.message);
        else if (r.refused && i == b.first && b.around.empty() && r.message.find(b.keyword) == std::string::npos)
          failures.push_back(what + "refused without naming " + b.keyword + ": " + r.message);
        else if (!r.refused && r.noted.count(line) == 0) failures.push_back(what + "opened without a note naming it: " + r.message);
      }
  }
  const std::vector<std::string> other = {"\"[Other]\"", "1", "\"[Inner]\"", "\"x\"", "\"[Inner End]\"", "\"[Other End]\""};
  for (const Block& b : blocks_) {
    if (!b.around.empty() || at[b.first] == std::string::npos) continue;
    std::vector<std::string> damaged = whole;
    damaged.insert(damaged.begin() + static_cast<long>(at[b.first]), other.begin(), other.end());
    const size_t line = at[b.first] + 1;
    const std::string what = "a block of another program before " + b.keyword + " (line " + std::to_string(line) + "): ";
    ++cases;
    const Reading r = Read(TextOf(damaged));
    if (r.refused || r.notes.size() != 1 || r.noted.count(line) == 0) {
      failures.push_back(what + (r.refused ? "refused: " : "opened with other notes: ") + r.message);
      continue;
    }
    if (SavedOnce(TextOf(damaged)) != project) failures.push_back(what + "opened as another project");
  }
  // The same block inside every block that holds blocks of its own (the curves with their
  // display records, the markers, memories, [f], the pair-correlation curves, the calculators),
  // before each of them, right after each of them (before the values of the block that follow)
  // and before the end line of every block: opened with one note naming it, the project as it is
  // without it (refused in the curve blocks before and after their display record, after a
  // marker's structure or display record and before most end lines, before the mend).
  std::set<size_t> nestedAt;
  for (const Block& b : blocks_) {
    // (And before the end line of every block.)
    nestedAt.insert(b.last);
    if (b.around.empty() || at[b.first] == std::string::npos) continue;
    nestedAt.insert(b.first);
    nestedAt.insert(b.last + 1);
    for (const Block& parent : blocks_)
      if (parent.first < b.first && b.last < parent.last && parent.around.size() + 1 == b.around.size())
        nestedAt.insert(parent.last);
  }
  for (const size_t i : nestedAt) {
    if (i >= at.size() || at[i] == std::string::npos) continue;
    std::vector<std::string> damaged = whole;
    damaged.insert(damaged.begin() + static_cast<long>(at[i]), other.begin(), other.end());
    const size_t line = at[i] + 1;
    const std::string what = "a block of another program before " + lines_[i] + " (line " + std::to_string(line) + "): ";
    ++cases;
    const Reading r = Read(TextOf(damaged));
    if (r.refused || r.notes.size() != 1 || r.noted.count(line) == 0) {
      failures.push_back(what + (r.refused ? "refused: " : "opened with other notes: ") + r.message);
      continue;
    }
    if (SavedOnce(TextOf(damaged)) != project) failures.push_back(what + "opened as another project");
  }
  // Among the values after the last nested block, where the block reads no block (before the
  // integral of [Gross], which would be passed over after it as a newer version's lines):
  // refused naming its line.
  {
    const auto gross = std::find(whole.begin(), whole.end(), "\"[Gross]\"");
    const auto grossEnd = std::find(gross, whole.end(), "\"[Gross End]\"");
    ASSERT_NE(grossEnd, whole.end());
    std::vector<std::string> integral = {"\"Gross Integral\""};
    for (long i = 1; i <= std::stol(*(gross + 1)); ++i) integral.push_back(std::to_string(i));
    integral.insert(integral.end(), {"41", "#FALSE#"});
    const long place = grossEnd - whole.begin();
    std::vector<std::string> withIntegral = whole;
    withIntegral.insert(withIntegral.begin() + place, integral.begin(), integral.end());
    ASSERT_FALSE(Read(TextOf(withIntegral)).refused);
    std::vector<std::string> damaged = withIntegral;
    damaged.insert(damaged.begin() + place, other.begin(), other.end());
    ++cases;
    const Reading r = Read(TextOf(damaged));
    if (!r.refused || r.line != static_cast<size_t>(place) + 1)
      failures.push_back("a block of another program before the integral of [Gross] (line " + std::to_string(place + 1) +
                         "): " + (r.refused ? "refused at another line: " : "opened: ") + r.message);
  }
  // An end line between two blocks, before every top-level block and at the end: the end line
  // of the block right before it, written again, and one of a block of another program open
  // with one note naming it, the project as it is without it; the end line of any other block
  // of the program (its block line and values gone) is refused naming it.
  std::set<std::string> keywords;
  for (const Block& b : blocks_)
    if (at[b.first] != std::string::npos) keywords.insert(b.keyword);
  std::vector<size_t> between;
  for (const Block& b : blocks_)
    if (b.around.empty() && at[b.first] != std::string::npos) between.push_back(at[b.first]);
  between.push_back(whole.size());
  for (const size_t place : between) {
    const std::string before = place == 0 ? std::string() : TopBlock([&] {
      for (size_t k = 0; k < at.size(); ++k)
        if (at[k] == place - 1) return k;
      return size_t{0};
    }()).keyword;
    std::vector<std::string> ends = {"[Other]"};
    ends.insert(ends.end(), keywords.begin(), keywords.end());
    for (const std::string& k : ends) {
      const std::string end = ItemText(EndLineOf(k));
      std::vector<std::string> damaged = whole;
      damaged.insert(damaged.begin() + static_cast<long>(place), end);
      const size_t line = place + 1;
      const std::string what = end + " after " + (before.empty() ? std::string("nothing") : before) + " (line " +
                               std::to_string(line) + "): ";
      ++cases;
      const Reading r = Read(TextOf(damaged));
      if (k == "[Other]" || k == before) {
        if (r.refused || r.notes.size() != 1 || r.noted.count(line) == 0)
          failures.push_back(what + (r.refused ? "refused: " : "opened with other notes: ") + r.message);
        else if (SavedOnce(TextOf(damaged)) != project)
          failures.push_back(what + "opened as another project");
      } else if (!r.refused || r.line != line) {
        failures.push_back(what + (r.refused ? "refused at another line: " : "opened: ") + r.message);
      }
    }
  }
  EXPECT_TRUE(failures.empty()) << Report(failures, cases);
}

// The settings of the project that every [File] block holds again (the calculator's too, and
// the calculator's solutions the switch of the single-crystal indices a third time): the last
// copy read gives them, and a hand that changed one copy had the other win over it without a
// word. Each copy of each setting changed to another value it can have opens with a note on
// every copy that says otherwise than the one before it, naming that one's line; every note
// says the project opens with the value of the last copy, the saved copy holds that value in
// every copy and opens again without a word. Every copy of a setting changed at once opens
// without a word as the file holds it, and is saved so: the Kikuchi solutions of the project
// switched the overlay of the Kikuchi-band indices on whatever [File] held.
TEST_F(DamagedProjectsTest, ASettingEveryFileBlockHoldsThatDisagreesIsNoted) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  std::vector<const Block*> files, solutions;
  for (const Block& b : blocks_) {
    if (b.keyword == "[File]") files.push_back(&b);
    if (b.keyword == "[SingleCrystalSolutions]") solutions.push_back(&b);
  }
  ASSERT_EQ(files.size(), 2u);
  ASSERT_TRUE(files[0]->around.empty());
  ASSERT_EQ(files[1]->around, std::vector<std::string>{"[CrystCalc]"});
  ASSERT_EQ(solutions.size(), 1u);
  std::vector<size_t> at;
  const std::vector<std::string> whole = Prefix(TopBlock(lines_.size() - 1), at);
  const std::vector<std::string> base = LinesOf(SavedOnce(TextOf(whole)));
  ASSERT_EQ(base.size(), whole.size());
  const auto other = [](const std::string& v) {
    if (v == "#TRUE#") return std::string("#FALSE#");
    if (v == "#FALSE#") return std::string("#TRUE#");
    return std::to_string(std::stol(v) + 3);
  };
  const std::string opens = " The project opens with ";
  std::vector<std::string> failures;
  size_t cases = 0;
  for (size_t setting = 0; setting < 8; ++setting) {
    // The lines (1 on) of the copies in the order they are read: the radius of the spot mask
    // stands before the brim width and the centre the mask was drawn about, the switch of the
    // solutions before the solution chosen.
    const std::vector<size_t> copies = SettingCopies(setting, at);
    for (const size_t l : copies) ASSERT_EQ(whole[l - 1], whole[copies[0] - 1]) << "setting " << setting << ", line " << l;
    const std::string was = whole[copies[0] - 1], value = other(was);
    for (size_t changed = 0; changed < copies.size(); ++changed) {
      std::vector<std::string> damaged = whole;
      damaged[copies[changed] - 1] = value;
      const std::string what = "file line " + std::to_string(copies[changed]) + " (\"" + was + "\") = " + value + ": ";
      ++cases;
      const Reading r = Read(TextOf(damaged));
      // A note on the copy changed naming the one before, and on the copy after it naming it.
      std::set<std::pair<size_t, size_t>> expected, got;
      if (changed > 0) expected.insert({copies[changed], copies[changed - 1]});
      if (changed + 1 < copies.size()) expected.insert({copies[changed + 1], copies[changed]});
      const std::string last = changed + 1 == copies.size() ? value : was;
      std::vector<std::string> wrong;
      for (const auto& [line, note] : r.notes) {
        static const std::regex before(" on line ([0-9]+), which holds the same setting");
        std::smatch m;
        if (std::regex_search(note, m, before)) got.insert({line, std::stoul(m[1])});
        const size_t from = note.find(opens) + opens.size();
        if (note.find(opens) == std::string::npos || note.substr(from, note.find_first_of(",.", from) - from) != last)
          wrong.push_back(note);
      }
      if (r.refused || got != expected || r.notes.size() != expected.size()) {
        failures.push_back(what + (r.refused ? "refused " : "opened with " + std::to_string(r.notes.size()) + " notes: ") +
                           r.message);
        continue;
      }
      for (const std::string& note : wrong)
        failures.push_back(what + "the note does not say it opens with " + last + ", the last copy's value: " + note);
      const std::string problem = OpenAndSave(TextOf(damaged));
      if (!problem.empty()) failures.push_back(what + problem);
      std::vector<std::string> expectedSave = base;
      for (const size_t l : copies) expectedSave[l - 1] = last;
      if (LinesOf(saved_) != expectedSave)
        failures.push_back(what + "not saved as the project with " + last + " in every copy");
    }
    // Every copy changed at once: the project as its file says.
    std::vector<std::string> damaged = whole, expectedSave = base;
    for (const size_t l : copies) damaged[l - 1] = expectedSave[l - 1] = value;
    const std::string what = "every copy (line " + std::to_string(copies[0]) + " on) = " + value + ": ";
    ++cases;
    const Reading r = Read(TextOf(damaged));
    if (r.refused || !r.message.empty()) failures.push_back(what + "opened with a word: " + r.message);
    else if (LinesOf(SavedOnce(TextOf(damaged))) != expectedSave)
      failures.push_back(what + "not saved as the file holds it");
  }
  EXPECT_TRUE(failures.empty()) << Report(failures, cases);
}

// A file that 1.0.0 wrote holds every value of this version's blocks, but a count one off in it
// was read as in the shorter file of a version before it: the list took the values after it
// and the block ended early without a word (a mask of one rectangle counted 2 opened with a
// rectangle (0, 4, 0, 0) made of the circle count, the spot radius and the brim, and saved it).
// Every count of the rich project (a whole number whose change by one is refused as a count of
// its list) one higher and one lower, in the file stamped 1.0.0 and stamped by older versions:
// 1.0.0's copy has the outcome of this version's, the same refusal or the same notes; an older
// version's copy is refused at the same line as this version's, unless that one is refused at
// the end line that stands where more of the block's values are expected, where an older
// version's shorter block may end.
TEST_F(DamagedProjectsTest, ACountOneOffInAFileOfThisLayoutIsRefusedWhateverVersionWroteIt) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  std::vector<std::string> failures;
  size_t cases = 0;
  ASSERT_GE(programLines_, 6u);
  ASSERT_EQ(lines_[1], "\"Quorvane\"");
  // The major number, minor number and revision on the three lines after the program's name.
  const std::vector<std::array<const char*, 3>> versions = {
      {"1", "0", "0"}, {"0", "9", "0"}, {"0", "99", "200"}, {"0", "32767", "32767"}};
  const auto stamped = [](std::vector<std::string> lines, const std::array<const char*, 3>& v) {
    for (size_t k = 0; k < 3; ++k) lines[2 + k] = v[k];
    return TextOf(lines);
  };
  const auto said = [](const Reading& r) {
    return (r.refused ? "refused naming line " + std::to_string(r.line) + ": " : std::string("opened: ")) + r.message;
  };
  size_t counts = 0;
  for (const Block& top : blocks_) {
    if (!top.around.empty() || top.keyword == "[Program]") continue;
    std::vector<size_t> at;
    const std::vector<std::string> prefix = Prefix(top, at);
    for (size_t i = top.first + 1; i < top.last; ++i) {
      if (top.keyword == "[DSMemories]" && i - top.first > 8 && i + 8 < top.last) continue;
      const size_t line = at[i] + 1;
      const std::vector<Item> items = ItemsOf(lines_[i]);
      for (size_t k = 0; k < items.size(); ++k) {
        const std::string item = lines_[i].substr(items[k].at, items[k].size);
        if (item.empty() || item.find_first_not_of("-0123456789") != std::string::npos || !IsNumber(item)) continue;
        const long was = std::stol(item);
        for (const long value : {was + 1, was - 1}) {
          std::vector<std::string> damaged = prefix;
          damaged[line - 1].replace(items[k].at, items[k].size, std::to_string(value));
          const Reading own = Read(TextOf(damaged));
          if (!(own.refused && (NamesCountOnLine(own.message, line) || (own.Names(line) && RefusedAsCount(own.message)))))
            continue;
          ++counts;
          const std::string where = top.keyword + " file line " + std::to_string(line) + " item " +
                                    std::to_string(k + 1) + " (" + item + ") = " + std::to_string(value);
          // An older version's block may end where this version's must go on.
          const bool endsEarly =
              own.message.find("stands where more of its values are expected") != std::string::npos ||
              own.message.find("the end line of the block stands right after it") != std::string::npos;
          for (const auto& v : versions) {
            ++cases;
            const Reading r = Read(stamped(damaged, v));
            const std::string what = where + " in a file of " + v[0] + "." + v[1] + "." + v[2] + ": ";
            if (std::string(v[0]) == "1") {
              if (r.refused != own.refused || r.line != own.line || r.message != own.message)
                failures.push_back(what + said(r) + ", where in this version's " + said(own));
            } else if (!endsEarly && (!r.refused || r.line != own.line)) {
              failures.push_back(what + said(r) + ", where in this version's " + said(own));
            }
          }
        }
      }
    }
  }
  // The counts of the mask, the lists of the curves, the markers and the calculators at least.
  EXPECT_GE(counts, 20u);
  EXPECT_TRUE(failures.empty()) << Report(failures, cases);
}

// A whole number written with decimals is read as the whole number nearest to it, and the
// project says so in one note that quotes the line: a colour "255.6" of a curve's display record
// had a note saying the project opens with 256 and another that 256 is not taken and it opens
// with 0; a mask count "0.5" was refused quoting 0, which the line does not hold; values of a
// block all written so were counted as "more values ... not taken" though they were taken. Every
// whole number of every line given x.4, x.5, x.6 (x the number it holds) and -0.5: refused
// quoting the line's text where the refusal names the line or the count on it, or opened with one note naming the
// line, which quotes it and says at most once what the project opens with. Every whole number of a block given
// a quarter more at once (12.25 for 12): it opens as the project itself, no note saying that a
// value was not taken.
TEST_F(DamagedProjectsTest, AWholeNumberWrittenWithDecimalsHasOneNoteQuotingTheLine) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  std::vector<std::string> failures;
  size_t cases = 0;
  const auto count = [](const std::string& text, const std::string& words) {
    size_t n = 0;
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) ++n;
    return n;
  };
  for (const Block& top : blocks_) {
    // (The version is read as a text: one that is none is the program's own.)
    if (!top.around.empty() || top.keyword == "[Program]") continue;
    std::vector<size_t> at;
    const std::vector<std::string> prefix = Prefix(top, at);
    std::vector<std::string> quarter = prefix;  // every whole number a quarter more
    bool anyWhole = false;
    for (size_t i = top.first + 1; i < top.last; ++i) {
      if (top.keyword == "[DSMemories]" && i - top.first > 8 && i + 8 < top.last) continue;
      const size_t line = at[i] + 1;
      const std::vector<Item> items = ItemsOf(lines_[i]);
      for (size_t k = 0; k < items.size(); ++k) {
        const std::string item = lines_[i].substr(items[k].at, items[k].size);
        if (item.empty() || item.find_first_not_of("-0123456789") != std::string::npos || !IsNumber(item)) continue;
        const std::string where = top.keyword + " file line " + std::to_string(line) + " item " + std::to_string(k + 1) +
                                  " \"" + lines_[i] + "\"";
        std::vector<std::pair<std::string, Reading>> readings;
        bool whole = false;
        for (const std::string& value : {item + ".4", item + ".5", item + ".6", std::string("-0.5")}) {
          std::vector<std::string> damaged = prefix;
          damaged[line - 1].replace(items[k].at, items[k].size, value);
          ++cases;
          readings.push_back({value, Read(TextOf(damaged))});
          whole = whole || readings.back().second.message.find("whole number") != std::string::npos;
        }
        if (!whole) continue;  // a number with decimals of its own
        for (const auto& [value, r] : readings) {
          const std::string what = where + " = " + value + ": ";
          if (r.refused) {
            if ((r.Names(line) || NamesCountOnLine(r.message, line)) && r.message.find(value) == std::string::npos)
              failures.push_back(what + "refused without quoting the line: " + r.message);
            continue;
          }
          std::vector<std::string> said;
          for (const auto& [named, note] : r.notes)
            if (named == line) said.push_back(note);
          if (said.size() != 1) {
            failures.push_back(what + "opened with " + std::to_string(said.size()) + " notes naming the line: " + r.message);
            continue;
          }
          if (said[0].find("\"" + value + "\"") == std::string::npos && said[0].find(" " + value + ",") == std::string::npos)
            failures.push_back(what + "the note does not quote the line: " + said[0]);
          if (count(said[0], "The project opens with ") > 1)
            failures.push_back(what + "the note says more than once what the project opens with: " + said[0]);
        }
        anyWhole = true;
        const Item it = ItemsOf(quarter[line - 1])[k];
        quarter[line - 1].replace(it.at, it.size, item + ".25");
      }
    }
    if (!anyWhole) continue;
    ++cases;
    const Reading r = Read(TextOf(quarter));
    const std::string what = top.keyword + " with every whole number a quarter more: ";
    if (r.refused) {
      failures.push_back(what + "refused: " + r.message);
      continue;
    }
    if (r.message.find("not taken") != std::string::npos) failures.push_back(what + "noted as not taken: " + r.message);
    if (SavedOnce(TextOf(quarter)) != SavedOnce(TextOf(prefix))) failures.push_back(what + "opened as another project");
  }
  EXPECT_TRUE(failures.empty()) << Report(failures, cases);
}

// The settings every [File] block holds again (the calculator's too) where a copy holds a value
// the setting cannot have: the other copy had a note that named the value put in the first's
// place as the file's ("9 on this line and 1000 on line 56"), and the first copy's note told the
// project opened with that stand-in where it opened with the other copy's value. Every pair of
// values of the two copies of every setting (as saved, another the setting can have, one below
// and one above what it can be): a switch that is none is refused naming its line; otherwise the
// copies not taken have one note naming their lines and that of the copy that gives the setting,
// and each copy taken that says otherwise than the one taken before it a note naming that one;
// every note says the project opens with the value of the last copy taken (the stand-in of the
// last copy where none is), the saved copy holds that value in every copy and opens again
// without a word.
TEST_F(DamagedProjectsTest, ASettingHeldTwiceOpensAsItsNotesSay) {
  SaveRichProject();
  if (HasFatalFailure()) return;
  std::vector<const Block*> files, solutions;
  for (const Block& b : blocks_) {
    if (b.keyword == "[File]") files.push_back(&b);
    if (b.keyword == "[SingleCrystalSolutions]") solutions.push_back(&b);
  }
  ASSERT_EQ(files.size(), 2u);
  ASSERT_EQ(solutions.size(), 1u);
  std::vector<size_t> at;
  const std::vector<std::string> whole = Prefix(TopBlock(lines_.size() - 1), at);
  const std::vector<std::string> base = LinesOf(SavedOnce(TextOf(whole)));
  ASSERT_EQ(base.size(), whole.size());
  // What a value of a setting opens as: itself, what takes its place, or nothing (refused).
  struct Values {
    std::vector<std::string> values;  // the values each copy is given
    std::function<std::optional<std::string>(const std::string&)> taken;  // as taken, or none
    std::function<std::string(const std::string&)> standIn;
  };
  const auto flag = Values{{"#TRUE#", "#FALSE#", "7"},
                           [](const std::string& v) -> std::optional<std::string> {
                             if (v == "#TRUE#" || v == "#FALSE#") return v;
                             return std::nullopt;
                           },
                           [](const std::string&) { return std::string(); }};
  const Values fontSize{{"12", "13", "-5", "2000"},
                        [](const std::string& v) -> std::optional<std::string> {
                          const long n = std::stol(v);
                          if (n >= 0 && n <= 1000) return v;
                          return std::nullopt;
                        },
                        [](const std::string& v) { return std::string(std::stol(v) > 1000 ? "1000" : "0"); }};
  const Values radius{{"7", "8", "-1", "70000"},
                      [](const std::string& v) -> std::optional<std::string> {
                        const double d = std::stod(v);
                        if (d >= 0 && d <= 65534) return v;
                        return std::nullopt;
                      },
                      [](const std::string&) { return std::string("4"); }};
  const std::string opens = " The project opens with ";
  std::vector<std::string> failures;
  size_t cases = 0;
  for (size_t setting = 0; setting < 8; ++setting) {
    // The copies in the order they are read (the switch of the single-crystal indices a third
    // time in the calculator's solutions, left as saved).
    const std::vector<size_t> copies = SettingCopies(setting, at);
    const Values& kind = setting == 4 ? fontSize : setting == 7 ? radius : flag;
    const std::string was = whole[copies[0] - 1];
    ASSERT_TRUE(kind.taken(was)) << "setting " << setting << " holds " << was;
    std::vector<std::string> values = {was};
    for (const std::string& v : kind.values)
      if (!SameNumber(v, was)) values.push_back(v);
    for (const std::string& first : values)
      for (const std::string& second : values) {
        if (first == was && second == was) continue;
        std::vector<std::string> damaged = whole;
        damaged[copies[0] - 1] = first;
        damaged[copies[1] - 1] = second;
        std::vector<std::string> held;
        for (const size_t l : copies) held.push_back(damaged[l - 1]);
        const std::string what = "setting " + std::to_string(setting) + ", lines " + std::to_string(copies[0]) + " = " +
                                 first + " and " + std::to_string(copies[1]) + " = " + second + ": ";
        ++cases;
        const Reading r = Read(TextOf(damaged));
        // A switch that is none: refused naming the first such copy.
        const auto none = std::find_if(held.begin(), held.end(), [&](const std::string& v) { return !kind.taken(v); });
        if (&kind == &flag) {
          if (none == held.end()) continue;  // (the copies that disagree have a test of their own)
          const size_t line = copies[static_cast<size_t>(none - held.begin())];
          if (!r.refused || !r.Names(line)) failures.push_back(what + "not refused naming line " + std::to_string(line) +
                                                               ": " + r.message);
          continue;
        }
        // What the project opens with, and the notes it has.
        std::optional<size_t> gives;
        std::set<size_t> notTaken;
        for (size_t i = 0; i < held.size(); ++i) {
          if (kind.taken(held[i])) gives = i;
          else notTaken.insert(copies[i]);
        }
        const std::string last = gives ? *kind.taken(held[*gives]) : kind.standIn(held.back());
        std::set<std::set<size_t>> expected;
        if (!notTaken.empty()) {
          std::set<size_t> lines = notTaken;
          if (gives) lines.insert(copies[*gives]);
          expected.insert(lines);
        }
        std::optional<size_t> before;
        for (size_t i = 0; i < held.size(); ++i) {
          if (!kind.taken(held[i])) continue;
          if (before && !SameNumber(held[*before], held[i])) expected.insert({copies[i]});
          before = i;
        }
        std::set<std::set<size_t>> got;
        std::vector<std::string> wrong;
        std::set<std::string> distinct;
        for (const auto& [line, note] : r.notes) {
          if (!distinct.insert(note).second) continue;
          got.insert(HeadLines(note));
          const size_t from = note.find(opens) + opens.size();
          if (note.find(opens) == std::string::npos || note.substr(from, note.find_first_of(",. ", from) - from) != last)
            wrong.push_back(note);
        }
        if (r.refused || got != expected || distinct.size() != expected.size()) {
          failures.push_back(what + (r.refused ? "refused " : "opened with " + std::to_string(distinct.size()) +
                                                                 " notes: ") + r.message);
          continue;
        }
        for (const std::string& note : wrong)
          failures.push_back(what + "the note does not say it opens with " + last + ": " + note);
        const std::string problem = OpenAndSave(TextOf(damaged));
        if (!problem.empty()) failures.push_back(what + problem);
        std::vector<std::string> expectedSave = base;
        for (const size_t l : copies) expectedSave[l - 1] = last;
        if (LinesOf(saved_) != expectedSave) failures.push_back(what + "not saved with " + last + " in every copy");
      }
  }
  EXPECT_TRUE(failures.empty()) << Report(failures, cases);
  // Through the File menu: the first copy of the font size above what a label takes, the
  // calculator's 9. One note, and the labels are 9 points.
  const size_t first = at[files[0]->first + 44 + 4] + 1, second = at[files[1]->first + 44 + 4] + 1;
  std::vector<std::string> damaged = whole;
  damaged[first - 1] = "2000";
  damaged[second - 1] = "9";
  const std::string path = TempDir() + "twice.qve";
  std::ofstream(path, std::ios::binary) << TextOf(damaged);
  Reset();
  plat.messages.clear();
  plat.AnswerFile(path, 1, "Open");
  Pattern("mnuFileOpenWorking");
  ASSERT_EQ(plat.messages.size(), 1u);
  const std::string& shown = plat.messages.front();
  EXPECT_NE(shown.find(path + ", lines " + std::to_string(first) + " and " + std::to_string(second) +
                       ", block [File]:\r\nThe font size of the labels is 2000 on line " + std::to_string(first) +
                       ", and it is not taken: " + kFontSizeRule.meaning + ". The project opens with 9, the value of "
                       "line " + std::to_string(second) + ", which holds the same setting of the project."),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("The font size", shown.find("The font size") + 1), std::string::npos) << shown;
  EXPECT_EQ(LabelFontSize, 9);
}

}  // namespace
}  // namespace qv::test
