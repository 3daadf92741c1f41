// The program's stores and the one project reset. Every global variable of the program
// is a store of app/ProgramStores (so the reset reaches it without a list of its own) or
// the code's own state named below with its reason; a project that filled every store and
// is reset holds what the program held right after its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramStores.h"
#include "app/ProjectReset.h"
#include "options/Settings.h"
#include "state/OptionsState.h"
#include "state/StartupSettings.h"
#include "app/ProjectWindowsFixture.h"
#include "app/QtShell.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// A small reader of the program's sources: the variables declared at namespace level and
// the static variables of functions.

// The text without comments, the contents of literals and preprocessor lines.
std::string Code(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool lineStart = true;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (lineStart && c == '#') {  // a directive, with its continued lines
      while (i < text.size() && !(text[i] == '\n' && text[i - 1] != '\\')) ++i;
      continue;
    }
    if (c != ' ' && c != '\t' && c != '\n') lineStart = false;
    if (c == '\n') lineStart = true;
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
      out += ' ';
    } else if (c == '"' || c == '\'') {
      out += c;
      for (++i; i < text.size() && text[i] != c; ++i)
        if (text[i] == '\\') ++i;
      out += c;
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string Squeeze(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The text without the arguments of templates (so "std::function<void()>" is no call).
std::string WithoutTemplateArguments(const std::string& s) {
  std::string out;
  int depth = 0;
  for (char c : s) {
    if (c == '<') {
      ++depth;
    } else if (c == '>' && depth > 0) {
      --depth;
    } else if (depth == 0) {
      out += c;
    }
  }
  return out;
}

bool StartsWithWord(const std::string& s, const std::string& word) {
  return s.compare(0, word.size(), word) == 0 && (s.size() == word.size() || !std::isalnum(static_cast<unsigned char>(s[word.size()])));
}
bool HasWord(const std::string& s, const std::string& word) {
  for (size_t at = s.find(word); at != std::string::npos; at = s.find(word, at + 1)) {
    const bool before = at == 0 || !(std::isalnum(static_cast<unsigned char>(s[at - 1])) || s[at - 1] == '_');
    const size_t end = at + word.size();
    const bool after = end >= s.size() || !(std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_');
    if (before && after) return true;
  }
  return false;
}

// The declarators of a declaration, split at the commas outside brackets.
std::vector<std::string> Declarators(const std::string& s) {
  std::vector<std::string> parts(1);
  int depth = 0;
  for (char c : s) {
    if (c == '(' || c == '{' || c == '[' || c == '<') ++depth;
    if (c == ')' || c == '}' || c == ']' || c == '>') --depth;
    if (c == ',' && depth == 0) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

std::string FirstIdentifier(const std::string& s) {
  size_t i = s.find_first_not_of(" *&");
  size_t j = i;
  while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
  return i == std::string::npos ? "" : s.substr(i, j - i);
}

// The names a variable declaration introduces; none for anything else (a function, a type,
// a constant, a reference that only names another store).
std::vector<std::string> VariableNames(std::string statement) {
  for (const char* skip : {"using", "typedef", "template", "friend", "static_assert", "namespace", "enum", "struct",
                           "class", "union", "return"})
    if (StartsWithWord(statement, skip)) return {};
  if (HasWord(statement, "extern")) return {};  // declared here, defined elsewhere
  for (const char* prefix : {"static ", "inline ", "thread_local ", "static ", "inline "})
    if (statement.rfind(prefix, 0) == 0) statement = statement.substr(std::string(prefix).size());
  if (StartsWithWord(statement, "constexpr") || StartsWithWord(statement, "const")) return {};
  const std::vector<std::string> parts = Declarators(statement);
  const std::string first = parts[0];
  const std::string head = first.substr(0, first.find_first_of("={"));
  if (WithoutTemplateArguments(head).find('(') != std::string::npos) return {};
  // The name is the last identifier before the initialiser or an array bound.
  std::string declarator = head.substr(0, head.find('['));
  while (!declarator.empty() && declarator.back() == ' ') declarator.pop_back();
  size_t end = declarator.size(), begin = end;
  while (begin > 0 && (std::isalnum(static_cast<unsigned char>(declarator[begin - 1])) || declarator[begin - 1] == '_'))
    --begin;
  if (begin == end) return {};
  std::string type = declarator.substr(0, begin);
  while (!type.empty() && type.back() == ' ') type.pop_back();
  const std::string outer = WithoutTemplateArguments(type);
  if (type.empty() || type.back() == '&' || (HasWord(outer, "const") && outer.back() != '*')) return {};
  std::vector<std::string> names{declarator.substr(begin, end - begin)};
  for (size_t k = 1; k < parts.size(); ++k)
    if (std::string n = FirstIdentifier(parts[k]); !n.empty()) names.push_back(n);
  return names;
}

struct Declared {
  std::string name;
  bool local;  // a static variable of a function
};

// What kind of block a brace opens.
enum class Block { Namespace, Type, Function };

std::vector<Declared> DeclaredVariables(const std::string& text) {
  const std::string code = Code(text);
  std::vector<Declared> out;
  std::vector<Block> blocks;
  auto atNamespaceLevel = [&] {
    for (Block b : blocks)
      if (b != Block::Namespace) return false;
    return true;
  };
  auto inFunction = [&] {
    for (Block b : blocks)
      if (b == Block::Function) return true;
    return false;
  };
  auto take = [&](const std::string& statement, bool local) {
    for (const std::string& n : VariableNames(statement)) out.push_back({n, local});
  };
  size_t start = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '{') {
      const std::string head = Squeeze(code.substr(start, i - start));
      const bool typeHead = (HasWord(head, "struct") || HasWord(head, "class") || HasWord(head, "union") ||
                             HasWord(head, "enum")) &&
                            head.find('(') == std::string::npos && head.find('=') == std::string::npos;
      if (StartsWithWord(head, "namespace") || StartsWithWord(head, "inline namespace") ||
          head.rfind("extern \"", 0) == 0) {
        blocks.push_back(Block::Namespace);
        start = i + 1;
        continue;
      }
      if (atNamespaceLevel() && !typeHead && !head.empty()) {
        // A brace after "=" before any parameter list, or a variable's braced initialiser:
        // part of the statement, which ends at its ";".
        const std::string before = head.substr(0, head.find('='));
        if (WithoutTemplateArguments(before).find('(') == std::string::npos &&
            before.find("operator") == std::string::npos) {
          int depth = 0;
          for (; i < code.size(); ++i) {
            if (code[i] == '{') ++depth;
            if (code[i] == '}' && --depth == 0) break;
          }
          continue;
        }
      }
      blocks.push_back(inFunction() || !typeHead ? Block::Function : Block::Type);
      start = i + 1;
    } else if (c == '}') {
      if (!blocks.empty()) blocks.pop_back();
      start = i + 1;
    } else if (c == ';') {
      const std::string statement = Squeeze(code.substr(start, i - start));
      if (atNamespaceLevel()) take(statement, false);
      else if (!blocks.empty() && blocks.back() == Block::Function && statement.rfind("static ", 0) == 0)
        take(statement, true);
      start = i + 1;
    }
  }
  return out;
}

std::string SourceFolder() {
  const char* data = std::getenv("QV_TEST_DATA");
  return (fs::path(data ? data : "") / ".." / ".." / "src").lexically_normal().string();
}

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The code's own state in source files: each lives with the code that uses it, not with the
// work, and a project reset leaves it alone. File (below src/), name, and why.
struct CodesOwn {
  const char* file;
  const char* name;
  const char* why;
};
const CodesOwn kCodesOwn[] = {
    // The platform, the windows' machinery and the document hosts.
    {"platform/Platform.cpp", "gNull", "the platform used while none is installed"},
    {"platform/Platform.cpp", "gPlatform", "the platform installed at the start"},
    {"app/QtApplication.cpp", "platform", "the desktop platform"},
    {"app/QtChildWindow.cpp", "owners", "which window owns which child window"},
    {"app/QtChildWindow.cpp", "holders", "the windows kept alive while they close"},
    {"app/QtLayout.cpp", "fixedScale", "the layout scale a test screen fixes"},
    {"app/QtLayout.cpp", "cachedKey", "the screen the layout scale was measured on"},
    {"app/QtLayout.cpp", "cached", "the layout scale measured"},
    {"app/QtClassicStyle.cpp", "known", "the line pitch measured for each font"},
    {"app/QtPassInputGate.cpp", "gate", "the input gate while a pass runs"},
    {"app/QtWheelFocus.cpp", "filter", "the wheel filter of the application"},
    {"app/QtShell.cpp", "ending", "the end of the program in progress"},
    {"app/frmDocument.cpp", "gDocumentWindows", "the host of the result documents"},
    {"app/frmDocument.cpp", "printer", "the printer of the result documents"},
    {"state/ResultDocuments.cpp", "gMemoryDocuments", "the documents kept while no window host is installed"},
    {"state/ResultDocuments.cpp", "gDocuments", "the host of the result documents"},
    {"state/StartupSettings.cpp", "texts", "the start-up settings in force (loaded or last saved)"},
    {"chart/QtChartDisplay.cpp", "view", "the distribution window's view of the chart"},
    {"chart/frmShow.cpp", "bringing", "the curve dialog on its way to the front"},
    {"chart/frmGraph.cpp", "lastColour", "the colour dialog's last colour"},
    {"chart/CurveCatalogue.cpp", "c", "the curve dialog's boxes while it is open"},
    {"phases/QtMarkerCommands.cpp", "gFrameMarkers", "the markers listed in the open marker frame"},
    {"phases/QtMarkerCommands.cpp", "gModeBefore", "what the marker frame was for before it opened"},
    {"phases/QtCalibrationCommands.cpp", "kept", "the curves shown before the calibration's picking began"},
    {"background/ManualPoints.cpp", "memoriesShownOrHiddenAtStart",
     "the count of the memories' commands that showed or hid them as the knots' adjustment began, by which its "
     "end tells one run meanwhile"},
    {"background/ManualPoints.cpp", "showFlagsSetAtStart",
     "the count of the show flags that the markers' commands set as the knots' adjustment began, by which its end "
     "tells one run meanwhile"},
    {"distribution/CompareMemories.cpp", "set",
     "the count of the memories' commands that showed or hid them in the run, by which a frame's end tells one "
     "run while it was open"},
    {"phases/QtAmorphousCommands.cpp", "putBackDefinition",
     "what the amorphous peaks' definition found, from its start to its OK or Cancel"},
    {"pattern/frmSampleInfo.cpp", "reported", "the refused texts the sample window has reported"},
    {"pattern/QtPatternTools.cpp", "g_window", "the pattern window the print tools draw"},
    {"pattern/QtPatternMouse.cpp", "stopping", "a mouse mode ending"},
    {"pattern/QtPatternMouse.cpp", "ellipseBeforeChange",
     "the ellipse of the distribution from a change by hand until the integration that follows it at once"},
    {"pattern/PatternMouse.cpp", "pressX", "the mouse gesture in progress on the pattern"},
    {"pattern/PatternMouse.cpp", "pressY", "the mouse gesture in progress on the pattern"},
    {"pattern/PatternMouse.cpp", "buttonDown", "the mouse gesture in progress on the pattern"},
    {"radial/QtRadialWindows.cpp", "busyPointerShown", "the busy pointer of an integration"},
    {"background/QtBackgroundCommands.cpp", "filling", "the background window filling its boxes"},
    {"background/QtBackgroundCommands.cpp", "actionsUnderway",
     "the background frame's actions under way, one within another, while its lists are clicked"},
    {"background/QtBackgroundCommands.cpp", "opening",
     "what the open background frame puts back on its Cancel; a reset clears the selection it belongs to"},
    {"background/QtPairCorrelationCommands.cpp", "filling", "the pair-correlation window filling its boxes"},
    {"background/QtPairCorrelationCommands.cpp", "putBackCorrectionStart",
     "what a correction's start changed, from the opening of its frame to its OK or Cancel"},
    {"background/QtPairCorrelationCommands.cpp", "cancellingCorrection",
     "the Cancel pressed ends a correction's frame, between its press and its click"},
    {"chart/DistributionWindowLogic.cpp", "backgroundPickRunning", "a pick of background points in progress"},
    {"imagefiles/frmRawReader.cpp", "instance", "the integer raw-image window"},
    {"imagefiles/frmRealRawReader.cpp", "instance", "the floating-point raw-image window"},
    {"refdb/ReferenceCards.cpp", "waiting", "the card window shown modally"},
    // Passes, threads and memory.
    {"common/LongOperation.cpp", "passDepth", "the passes running"},
    {"common/LongOperation.cpp", "passWatcher", "the windows' watch of the passes"},
    {"common/LongOperation.cpp", "countedStride", "events let run at counted steps, not by the clock"},
    {"common/ParallelPieces.cpp", "threadOverride", "the number of helper threads a check fixes"},
    {"common/LargeBlocks.cpp", "blocks", "the large pages of picture-sized arrays"},
    {"common/HelperThreads.h", "kept", "the helper threads, kept until the end"},
    {"state/EllipseMetric.h", "cache", "the sine and cosine of the ellipse angle they were made for"},
    {"app/QtChildWindow.h", "slot", "the one instance of each window"},
    {"imagefiles/ImageFilesCommon.cpp", "avx2Only", "the widest vector instructions a check allows"},
    {"imagefiles/ConvLibBinding.cpp", "bound", "the functions bound from the conversion library"},
    {"imagefiles/ConvLibBinding.cpp", "handles", "the conversion library, loaded until the end"},
    {"convlib/SVelmar.cpp", "nVelmar", "the conversion library's own export"},
    {"imagefiles/RealRawImages.cpp", "kept", "working buffers of the reader"},
    {"imagefiles/TifReader.cpp", "kept", "working buffers of the reader"},
    {"radial/RadialIntegration.cpp", "store", "working buffers of the integration"},
    {"radial/SymmetryCentre.cpp", "store", "working buffers of the centre refinement"},
    {"project/ProjectPhaseBlocks.cpp", "LimitArrays", "the table of the limit arrays the project file names"},
    // What one command leaves for the code that called it, read right after it.
    {"project/ProjectFile.cpp", "pendingImage", "the project read by an opening, installed by it"},
    {"project/ProjectFile.cpp", "openedNotes", "the notes of the project an opening installed, shown at its end"},
    {"project/ProjectFile.cpp", "preserved", "the values an opening keeps across its reset"},
    {"fitting/FitDriver.cpp", "cancelledBeforeAnyCycleFlag", "the outcome of the last fit"},
    {"fitting/FitDriver.cpp", "cancelledFlag", "the outcome of the last fit"},
    {"fitting/FitDriver.cpp", "refusedFlag", "the outcome of the last fit"},
    {"fitting/QtFitCommands.cpp", "reportToFront", "the report of the fit in progress, to come in front at its end"},
    {"fitting/QtFitCommands.cpp", "amorphousFrameBefore", "whether the fit command in progress found the amorphous definition open"},
    {"imagefiles/PatternOpening.cpp", "openingTookPlace", "the outcome of the last opening"},
    {"fitting/Objective.cpp", "model", "the model of the fit evaluation in progress"},
    {"fitting/ParameterLayout.cpp", "shownThisFit", "the messages of the fit in progress"},
    {"imagefiles/BmpWorkingCopy.cpp", "failureReported", "the outcome of the last working copy"},
    {"imagefiles/ImageFilesCommon.cpp", "formingMeasuredAgain", "the measured pattern's rendering being formed again"},
    {"fitting/FitNotices.cpp", "evaluationNotices", "the messages of the fit in progress"},
    {"fitting/FitNotices.cpp", "fitNotices", "the messages of the fit in progress"},
    {"fitting/FitNotices.cpp", "keeping", "the messages of a fit evaluation kept instead of shown"},
    {"fitting/FitNotices.cpp", "keepingPlatform", "the messages of a fit evaluation kept instead of shown"},
};

TEST(ProgramStoresTest, EveryGlobalIsAStoreOrTheCodesOwnState) {
  const std::string root = SourceFolder();
  ASSERT_TRUE(fs::is_directory(root)) << root;
  std::set<std::string> stores;
  for (const ProgramStore& s : ProgramStores()) EXPECT_TRUE(stores.insert(s.name).second) << s.name << " twice";
  for (const auto& [name, kind] : WindowHeaderStores()) stores.insert(name);
  std::map<std::string, std::set<std::string>> own;
  for (const CodesOwn& c : kCodesOwn) own[c.file].insert(c.name);

  std::set<std::string> declaredInHeaders;
  std::map<std::string, std::set<std::string>> declaredInSources;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path p = entry.path();
    const std::string ext = p.extension().string(), file = fs::relative(p, root).generic_string();
    if (ext != ".h" && ext != ".cpp") continue;
    for (const Declared& d : DeclaredVariables(FileText(p))) {
      if (ext == ".h" && !d.local) {
        declaredInHeaders.insert(d.name);
        EXPECT_TRUE(stores.count(d.name))
            << d.name << " (src/" << file << ") is a global no project reset reaches: add it to app/ProgramStores.cpp";
      } else {
        declaredInSources[file].insert(d.name);
        EXPECT_TRUE(own[file].count(d.name))
            << d.name << " (src/" << file << ") is state the project reset cannot reach: make it a store of a state "
            << "header, or add it with its reason to the code's own state in this test";
      }
    }
  }
  // Nothing named here that is gone.
  for (const std::string& s : stores) EXPECT_TRUE(declaredInHeaders.count(s)) << s << " is no longer declared";
  for (const auto& [file, names] : own)
    for (const std::string& n : names) EXPECT_TRUE(declaredInSources[file].count(n)) << n << " is gone from " << file;
}

TEST(ProgramStoresTest, TheSourceReaderFindsWhatItLooksFor) {
  const auto names = [](const std::string& code) {
    std::vector<std::string> out;
    for (const Declared& d : DeclaredVariables(code)) out.push_back(d.name + (d.local ? "(local)" : ""));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names("namespace qv {\ninline bool A = false, B = true;\ninline VbArray2<float> P{1, 1, 1, 1};\n"
                  "inline std::function<void(int)> Hook;\ninline constexpr int kN = 3;\ninline auto& Alias = A;\n"
                  "inline std::map<std::string, std::function<void()>> Menu{};\n}"),
            (V{"A", "B", "P", "Hook", "Menu"}));
  EXPECT_EQ(names("namespace {\nbool done = false; // note {\nconst int k = 1;\nint F(int a) { static int n = 0; "
                  "static const int m = 2; return a + n; }\nstruct S { int x = 0; };\n"
                  "std::array<int, 2> pair{1, 2};\nbool operator<(const S& a, const S& b) { return a.x < b.x; }\n"
                  "constexpr size_t kPage = size_t{2} << 20;\nauto twice = [](int a) { return 2 * a; };\n"
                  "std::map<const int*, int> owners;\nAPI extern int exported;\nint G(int a = 2) { return a; }\n"
                  "int after = 0;\n}"),
            (V{"done", "n(local)", "pair", "twice", "owners", "after"}));
}

// ---------------------------------------------------------------------------------------
// The reset of a project that filled every store.

class ProjectResetTest : public ProjectWindowsTest {};

TEST_F(ProjectResetTest, EveryStoreOfTheWorkIsBackAsTheProgramStartedAfterAFullProject) {
  // The program as it stands right after its start.
  const std::string fresh = StoresText({StoreKind::Project});
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  Chart("mnuProcessMaxOfRing");
  // Every store of the work then holds something else than at the start.
  for (const ProgramStore& s : ProgramStores())
    if (s.kind == StoreKind::Project) s.change();
  std::string changed = StoresText({StoreKind::Project});
  ASSERT_NE(changed, fresh);
  ResetProject();
  EXPECT_EQ(StoreTextDifferences(StoresText({StoreKind::Project}), fresh), "");
}

// ---------------------------------------------------------------------------------------
// Each store's kind against what a fresh start and a project reset do to it: the start takes
// every setting from the user's settings file (and nothing else from it), and a project reset
// leaves the settings as the start took them. A store of the work marked as a setting, or a
// setting marked as a store of the work, fails here: the reset tests above compare only the
// stores of the work, so they would not see it.

// The settings a start does not read from the settings file, and why they are settings.
const std::pair<const char*, const char*> kSettingsNotInTheFile[] = {
    {"DValuesHintShownFlag", "the hint on the d-values list, shown once in a run whatever the project"},
};

// A value of the key other than the one it holds, which the options window accepts.
std::string OtherSettingText(const StartupKey& k) {
  const std::string now = StartupSettingText(k);
  switch (k.rule.kind) {
    case StartupRule::Kind::Any:
      return BoolSettingText(!BoolFromSettingText(now));
    case StartupRule::Kind::Range: {
      const double low = k.rule.low, high = k.rule.high;
      const double other = std::stod(now) != low ? low : std::min(high, low + 1);
      std::ostringstream text;
      text << other;
      return text.str();
    }
    case StartupRule::Kind::Base:
      return now == "/other/home" ? "/other/base" : "/other/home";
    case StartupRule::Kind::Folder:
      return now == "/OtherData/" ? "/OtherTree/" : "/OtherData/";
    case StartupRule::Kind::Choice:
      for (const std::string& c : k.rule.choices)
        if (c != now) return c;
  }
  return now;
}

// "name = text" of every store, by name.
std::map<std::string, std::string> StoreTexts() {
  std::map<std::string, std::string> texts;
  for (const ProgramStore& s : ProgramStores()) {
    std::ostringstream o;
    s.writeText(o);
    texts[s.name] = o.str();
  }
  return texts;
}

const char* KindName(StoreKind kind) {
  switch (kind) {
    case StoreKind::Project: return "a store of the work";
    case StoreKind::Setting: return "a setting";
    case StoreKind::Window: return "a window's";
    case StoreKind::Service: return "a service";
    case StoreKind::Startup: return "read at the start";
    case StoreKind::Run: return "the code's run";
  }
  return "";
}

class StoreKindsTest : public ScriptedTest {};

TEST_F(StoreKindsTest, EachStoresKindIsWhatAStartAndAResetDoToIt) {
  const std::map<std::string, std::string> before = StoreTexts();
  // The user's settings file: every key another value than the program holds.
  for (const StartupKey& k : StartupKeys()) plat.settings["Quorvane/Startup/" + std::string(k.readKey)] = OtherSettingText(k);
  SettingsLoadedFlag = false;
  ResetVariablesToDefaultsInRegistry();  // what a start reads
  ASSERT_TRUE(plat.messages.empty()) << "a value of the file was refused: " << plat.messages.front();
  const std::map<std::string, std::string> started = StoreTexts();
  std::set<std::string> notInTheFile;
  for (const auto& [name, why] : kSettingsNotInTheFile) notInTheFile.insert(name);
  for (const ProgramStore& s : ProgramStores()) {
    const bool taken = started.at(s.name) != before.at(s.name);
    if (s.kind == StoreKind::Setting)
      EXPECT_TRUE(taken || notInTheFile.count(s.name))
          << s.name << " is marked a setting, but a start does not take it from the settings file: mark it with "
          << "its kind (a store of the work, ...), or name it with its reason among the settings not in the file";
    else
      EXPECT_FALSE(taken) << s.name << " is marked " << KindName(s.kind)
                          << ", but a start takes it from the settings file: it is a setting";
  }
  for (const auto& [name, why] : kSettingsNotInTheFile) {
    bool setting = false;
    for (const ProgramStore& s : ProgramStores()) setting = setting || (s.name == std::string(name) && s.kind == StoreKind::Setting);
    EXPECT_TRUE(setting) << name << " is no longer a setting";
  }

  // A project reset over work that changed every store of the work: the settings stay as the
  // start took them from the file.
  ResetProjectState();
  const std::string settings = StoresText({StoreKind::Setting});
  for (const ProgramStore& s : ProgramStores())
    if (s.kind == StoreKind::Project) s.change();
  ResetProjectState();
  EXPECT_EQ(StoreTextDifferences(StoresText({StoreKind::Setting}), settings), "");
}

}  // namespace
}  // namespace qv::test
