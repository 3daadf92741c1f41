// The program-wide state every test starts from. A test program keeps one process for all
// its tests, so whatever one test leaves in the program's globals (a flag that says a window
// is open, a count of documents or structures, a fit option) would reach the next one and
// make the result depend on the order the tests run in. Before each test, the test main puts
// that state back to what the process held before the first test ran.
#pragma once

namespace qv::test {

// Notes the start-up settings as the process holds them before any test runs.
void KeepProgramStateAtStart();
// Puts the program-wide state back: the new-project reset of the program, the start-up
// settings as noted, and the flags and counts that outlive a project reset.
void ResetProgramState();

}  // namespace qv::test
