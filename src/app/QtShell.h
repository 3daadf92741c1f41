// The procedures of the application shell that work with windows: the program's
// start (Main), the project reset with the binding of the tool windows, the menus of an
// empty project, the quit road, and the small openers used by many windows.
#pragma once
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QVariant>

#include "app/QtChildWindow.h"

namespace qv {

// The program's entry: main frame, project reset, tables, version, splash, check of
// the data locations (the options window opens when one is invalid).
void Main();

// Returns the workbench to an empty project.
void ResetProject();
// Hides and re-binds the tool windows; closes the calculators. The pattern window is
// hidden when it showed a picture (by default: when the picture record says so).
void InitForms();
void InitForms(bool patternWindowInUse);
void ResetSAEDMenusToEmptyProject();
void ResetChartMenusToEmpryProject();

// The one orderly end of the program. Asks, offers to save settings and project,
// closes every window and ends the program. A refusal sets cancel to 2 and returns
// (the calling window stays open).
void FinishAll(int16_t& cancel);
// How the program ends once every window is closed; QCoreApplication::quit when unset
// (tests put their own here).
inline std::function<void()> EndProgramAction;

// Destroys every window without its closing handlers, as the end of the process does,
// and clears the window references and lists and the flags that say a window is loaded.
void DestroyAllWindows();

// Shows the sample-information window with the present values, in front.
void SampleS();
// Creates the next single-crystal calculator and its record.
void CreateNewCrystCalc();
// Shows the about box without waiting: as the splash at the start, else for a Help command
// of the window in use, to which its closing gives the front back.
void ShowAbout(bool splash = false);
// "&New Document" of the pattern, distribution and sample-information windows.
void NewDocumentCommand();
// Enables or disables those three commands.
void EnableNewDocumentCommands(bool enabled);

// Binds a global window reference to the single instance of its window (creating it
// when none exists); the reference is cleared when that window unloads.
template <class W>
void Bind(W*& ref) {
  W* w = TheInstance<W>();
  ref = w;
  // One watch per window and reference, however often the reset binds them.
  const QByteArray key = "qvBoundTo" + QByteArray::number(reinterpret_cast<quintptr>(&ref));
  if (!w->property(key.constData()).toBool()) {
    w->setProperty(key.constData(), true);
    QObject::connect(w, &QtChildWindow::Closed, w, [&ref, w] {
      if (ref == w) ref = nullptr;
    });
  }
}

}  // namespace qv
