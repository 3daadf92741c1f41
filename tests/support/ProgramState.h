// The program-wide state every test starts from. A test program keeps one process for all
// its tests, so whatever one test leaves in the program's globals (a flag that says a window
// is open, a count of documents or structures, a fit option) would reach the next one and
// make the result depend on the order the tests run in. Before each test, the test main
// runs the program's own project reset, after putting back what only a fresh start holds.
#pragma once
#include <initializer_list>
#include <string>

namespace qv::test {

// Puts the program-wide state back: no window, the settings, services, start-up tables
// and guards as the process was loaded with them, then the program's project reset. The
// first call notes every store of the work as a fresh process holds it after the reset.
void ResetProgramState();
// The same reset, then the stores of the work that differ from that first note; empty when
// none does.
std::string StoresDifferingFromAFreshStart();
// The text of the stores of the work (app/ProgramStores.h StoresText) but the lines of
// `names`: by default the outcome flags that a command answered Cancel or refused sets.
std::string WorkStoresBut(std::initializer_list<const char*> names = {"ErrorOccurred", "UserAbort", "MsgBoxAnswer"});
// The lines of two texts of the stores (app/ProgramStores.h StoresText) that differ, up to
// five, as "name = value instead of value"; empty when they are the same.
std::string StoreTextDifferences(const std::string& now, const std::string& expected);

}  // namespace qv::test
