// The fonts the tests run with. A test that measures text or a layout measures it in fonts
// committed with the tests (tests/data/fonts), never in whatever fonts the machine has:
// before the application starts, the test main points fontconfig at one set of them, so
// that the platform's default font, and every family a window names (Arial, Courier New),
// is a font of that set. QV_TEST_FONTS chooses the set:
//   (unset) or dejavu   DejaVu Sans, the font of a minimal Debian machine
//   nimbus              Nimbus Sans (the metric stand-in for Arial and Helvetica: taller
//                       ascent and descent, and a line gap)
//   lato                Lato (narrow, short letters with a line gap)
//   gothic              URW Gothic (wide lowercase, tall lines: wraps captions the others
//                       keep on one line)
//   <folder>            the fonts in that folder
//   system              the machine's own fonts as fontconfig finds them (FONTCONFIG_FILE
//                       chooses another configuration)
#pragma once
#include <QString>
#include <string>
#include <vector>

namespace qv::test {

// Points fontconfig at the chosen set; call before the application is made. On a name or
// folder that holds no font, says so on stderr and returns false.
bool UseTestFontSet();

// The name of the set in force ("dejavu", "nimbus", "lato", "gothic", "system" or a folder).
std::string TestFontSetName();

// A set of fonts committed with the tests, loaded into the running program beside the set
// in force.
struct TestFontSet {
  const char* name;    // for a test's trace
  const char* folder;  // below tests/data/fonts ("" for a file in that folder itself)
  std::vector<const char*> files;
};
// Every committed set: DejaVu Sans, Nimbus Sans, Lato, URW Gothic, and, last, the wide test
// font (boxes wider and taller than the usual stand-ins for Arial).
const std::vector<TestFontSet>& CommittedFontSets();
// Loads a set's files as application fonts and gives its family (empty when a file does
// not load). The fonts stay loaded for the rest of the process.
QString LoadFontSet(const TestFontSet& set);

}  // namespace qv::test
