// Every store of the program: each global variable that holds state, by name, with what it
// is for the project reset and how to put it back to the value a freshly started program
// holds. The value of each store as the program was loaded (before main) is kept when the
// program starts; the project reset puts every store of the work back to it, so that no
// store is forgotten by a list of its own. What survives a reset, and why, is said in
// docs/ARCHITECTURE.md.
#pragma once
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qv {

enum class StoreKind {
  Project,  // the work in hand and every mode and choice made on it: the reset gives it back
  Setting,  // the user's start-up settings (loaded once per run, saved on request), and the
            // hint the user has been shown once in the run
  Window,   // a window's binding or the flag that a window is loaded: the windows' own steps
  Service,  // a service that the windows and later subsystems install at the start
  Startup,  // read or built once at the start from the program's files: tables, the title
  Run,      // how the code runs, not what it works on (the event guard, kernels, threads)
};

struct ProgramStore {
  const char* name;
  StoreKind kind;
  std::function<void()> restore;                  // back to the value the program was loaded with
  std::function<void(std::ostream&)> writeText;  // its value as text (common/StoreText.h)
  std::function<void()> change;  // gives it another value (for the checks that a reset reaches it)
  // Moves its value aside (without a copy) and gives it the value the program was loaded
  // with; what it returns moves the value set aside back.
  std::function<std::function<void()>()> setAside;
};

// Every store the core can reach, in the order of the headers that declare them.
const std::vector<ProgramStore>& ProgramStores();
// The stores declared by window headers, which the core does not include: all of them
// survive a project reset (a window's service or its binding).
const std::vector<std::pair<const char*, StoreKind>>& WindowHeaderStores();

// Puts every store of the given kinds back to the value the program was loaded with.
void RestoreStores(std::initializer_list<StoreKind> kinds);
// While one lives, every store of the given kinds holds the value the program was loaded
// with; the values they held are moved aside, and go back when it ends.
class StoresSetAside {
 public:
  explicit StoresSetAside(std::initializer_list<StoreKind> kinds);
  ~StoresSetAside();
  StoresSetAside(const StoresSetAside&) = delete;
  StoresSetAside& operator=(const StoresSetAside&) = delete;

 private:
  std::vector<std::function<void()>> putBack_;
};

// One line "name = text" per store of the given kinds.
std::string StoresText(std::initializer_list<StoreKind> kinds);

}  // namespace qv
