#include "support/ProgramState.h"

#include <sstream>
#include <string>

#include "app/ProgramStores.h"
#include "app/ProjectReset.h"
#include "app/QtShell.h"
#include "state/ResultDocuments.h"
#include "state/StartupSettings.h"

namespace qv::test {
namespace {

std::string& FreshProjectText() {
  static std::string text;
  return text;
}

}  // namespace

void ResetProgramState() {
  // What a started program holds before its first project and no project reset gives
  // back: no window, the settings as they stood before the first test, the services no
  // window has installed yet, the tables as the start left them, the code's own guards.
  DestroyAllWindows();
  SetDocumentWindows(nullptr);
  RestoreStores({StoreKind::Window, StoreKind::Setting, StoreKind::Service, StoreKind::Startup, StoreKind::Run});
  ForgetStartupSettingsInForce();
  // Then the program's own reset of the work.
  ResetProjectState();
  if (FreshProjectText().empty()) FreshProjectText() = StoresText({StoreKind::Project});
}

std::string StoresDifferingFromAFreshStart() {
  ResetProgramState();
  return StoreTextDifferences(StoresText({StoreKind::Project}), FreshProjectText());
}

std::string WorkStoresBut(std::initializer_list<const char*> names) {
  std::istringstream all(StoresText({StoreKind::Project}));
  std::string kept;
  for (std::string line; std::getline(all, line);) {
    const std::string name = line.substr(0, line.find(" = "));
    bool left = false;
    for (const char* n : names) left = left || name == n;
    if (!left) kept += line + "\n";
  }
  return kept;
}

std::string StoreTextDifferences(const std::string& now, const std::string& expected) {
  if (now == expected) return {};
  std::istringstream a(now), b(expected);
  std::string x, y, differing;
  int shown = 0;
  while (std::getline(a, x) && std::getline(b, y)) {
    if (x == y) continue;
    if (++shown > 5) break;
    // A long value is shown about its first difference.
    size_t at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
    const std::string name = x.substr(0, x.find(" = "));
    const size_t from = at > 80 ? at - 80 : 0;
    const auto part = [&](const std::string& t) { return (from > 0 ? "..." : "") + t.substr(from, 200); };
    differing += "  " + name + ": " + part(x) + "\n    instead of " + part(y) + "\n";
  }
  return differing;
}

}  // namespace qv::test
