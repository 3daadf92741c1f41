#include "background/BackgroundPointFiles.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "background/BackgroundFit.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/DateTimeText.h"
#include "common/FileNames.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string VersionLine() {
  return "[Quorvane_V" + std::to_string(QV_VERSION_MAJOR) + "." + std::to_string(QV_VERSION_MINOR) + "." +
         std::to_string(QV_VERSION_REVISION) + "]";
}

}  // namespace

void WriteBackgroundPointFile(const std::string& path) {
  const long n = std::max<long>(NBKGPoints, 0);
  std::vector<double> q(static_cast<size_t>(n));
  for (long i = 1; i <= n; ++i) q[static_cast<size_t>(i - 1)] = QAxis(static_cast<long>(RoundHalfEven(BKGPointsX(i))));
  RecordWriter w(path);
  w.Write(VersionLine());
  w.Write("[Date : " + NowText().substr(0, 10) + "]");
  w.Write(static_cast<int16_t>(n));
  for (double v : q) w.Write(v);
  w.Commit();
  OldBkgQ.Erase();
  if (n > 0) {
    OldBkgQ.ReDim(1, n);
    for (long i = 1; i <= n; ++i) OldBkgQ(i) = q[static_cast<size_t>(i - 1)];
  }
}

std::vector<double> ReadBackgroundPointFile(const std::string& path) {
  RecordReader r(path);
  r.LineInput();
  r.LineInput();
  const double count = r.ReadDouble();
  if (!(count >= 0) || count != std::floor(count))
    throw BackgroundPointFileRefused("The background-point file " + path + " cannot be loaded: its point count " +
                                     NumText(count) + " is not a number of points.");
  if (count > kBackgroundPointLimit)
    throw BackgroundPointFileRefused("The background-point file " + path + " holds " + NumText(count) +
                                     " points; at most " + std::to_string(kBackgroundPointLimit) +
                                     " background points can be loaded. Nothing was loaded.");
  const int n = static_cast<int>(count);
  std::vector<double> q;
  for (int i = 1; i <= n; ++i) {
    if (r.Eof())
      Raise(ErrInvalidCall, path + " announces " + std::to_string(n) + " points but holds " +
                                std::to_string(q.size()));
    q.push_back(r.ReadDouble());
  }
  return q;
}

void MapBackgroundPointsToChannels(const std::vector<double>& q) {
  const long n = static_cast<long>(q.size());
  NBKGFitPoints = static_cast<int16_t>(n);
  OldBkgQ.Erase();
  OldBKGX.Erase();
  OldBkgY.Erase();
  if (n < 1) return;
  OldBkgQ.ReDim(1, n);
  OldBKGX.ReDim(1, n);
  OldBkgY.ReDim(1, n);
  for (long j = 1; j <= n; ++j) OldBkgQ(j) = q[static_cast<size_t>(j - 1)];
  // A compare memory or the merged distribution gives no height where it holds no data, nor
  // a source that cannot be read (one without Q in common with the channels, "Gross from
  // Corrected" gone with its corrected pattern): 0, and "Recall previous BKG points", which
  // reads the heights afresh, says so.
  std::optional<BackgroundSourceReader> source;
  if (IsBackgroundSourceName(BKGSource)) source.emplace(BKGSource);
  long k = 1;
  for (long j = 1; j <= n; ++j) {
    while (QAxis(k) < OldBkgQ(j) && k < Rdim) ++k;
    OldBKGX(j) = static_cast<double>(k);
    if (source)
      OldBkgY(j) = source->Problem().empty() ? (*source)(static_cast<double>(k)).value_or(0.0) : 0.0;
    else MsgBox("Unexpected value for FitBKGTo = " + BKGSource + "\r\nNo values ar set to OldBkgY()");
    if (k == Rdim && j < n) {
      MsgBox("Loaded BKG points contain such high Q-value that does not exist in the present pattern.\r\n"
             "Too high points are omitted.");
      NBKGFitPoints = static_cast<int16_t>(j);
      break;
    }
  }
}

std::string BackgroundFileSaveName(std::string name, bool& reopen) {
  reopen = false;
  std::string drive, path, bare, ext, cls;
  ParseName(name, drive, path, bare, ext, cls);
  while (cls == kMultipleDots && (EndsWith(bare, ".dat") || EndsWith(bare, ".DAT"))) {
    bare.resize(bare.size() - 4);
    name.resize(name.size() - 4);
    ParseName(name, drive, path, bare, ext, cls);
  }
  if (cls == kMultipleDots) {
    // Nothing is written under a refused name: the dialog opens again with the dots gone.
    const std::string proposed = drive + path + BareNameWithoutDots(bare) + (ext.empty() ? ".dat" : ext);
    MsgBox("A single dot can only be used to separate Extension in the Filename. Please correct!" +
           DotsNotSavedText(name, proposed));
    reopen = true;
    return proposed;
  }
  if (ext == ".dat" || ext == ".DAT") return name;
  MsgBox("DAT can only be accepted here as extension => extension modified to DAT");
  reopen = true;
  return drive + path + bare + ".dat";
}

void mnuFileSaveBKG_Click() {
  if (!QAxisValidFlag) {
    MsgBox("This command needs calibrated data. Please calibrate your pattern first then return to this menu point!");
    return;
  }
  if (NBKGPoints < 1 || (NBKGPoints == 1 && BKGPointsX(1) <= 1)) {
    MsgBox("There are no background points to save. Select points first!");
    return;
  }
  FileDialogRequest rq;
  rq.save = true;
  rq.title = "Save as ... ";
  rq.filter = "All Files (*.*)|*.*|Data Files(*.dat)|*.dat";
  rq.filterIndex = 2;
  rq.overwritePrompt = true;
  rq.fileName = BareNameWithoutDots(PatternTitle) + "_BKGQ.dat";
  const std::string folder = Drive_distribution + Path_distribution;
  if (!folder.empty() && !FolderExists(folder))
    MsgBox("Select Drive and Path for BKGQ. Last saved default: " + folder + " seems NOT to exist");
  else rq.initDir = folder;
  std::string name;
  // A name refused opens the dialog again in its own folder; the folder of the settings
  // follows only the file written.
  for (int round = 0; round < 100; ++round) {
    const FileDialogResult r = Plat().FileDialog(rq);
    if (r.cancelled) break;
    bool reopen = false;
    name = BackgroundFileSaveName(r.fileName, reopen);
    if (!reopen) break;
    rq.fileName = name;
    rq.initDir = FolderOfFile(name);
    name.clear();
  }
  if (name.empty()) return;
  try {
    WriteBackgroundPointFile(name);
    FollowFolderOf(name, Drive_distribution, Path_distribution);
  } catch (const std::exception& e) {
    MsgBox("Error in saving file in mnuFileSaveBKG : " + name + " Error " + e.what() + " " + InformDeveloperText);
  }
}

void mnuFileLoadBKG_Click() {
  try {
    if (!QAxisValidFlag) {
      MsgBox("Saved BKG data need a calibrated pattern. Please calibrate your pattern first and come back to Load BKG!");
      return;
    }
    if (MsgBox("Have you checked the good calibration of your pattern?", MsgButtons::YesNo) != MsgResult::Yes) return;
    FileDialogRequest rq;
    rq.title = "Open ... ";
    rq.filter = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*|";
    rq.filterIndex = 1;
    rq.fileMustExist = true;
    const std::string folder = Drive_distribution + Path_distribution;
    if (folder.empty() || FolderExists(folder)) rq.initDir = folder;
    const FileDialogResult r = Plat().FileDialog(rq);
    if (r.cancelled) return;
    // Read whole before the previous point list changes: a bad file leaves it as it was, and
    // a selection of background points still open waiting with its points. Read, the file
    // ends that selection as its Cancel does before its points take the place of the list.
    const std::vector<double> q = ReadBackgroundPointFile(r.fileName);
    if (EndBackgroundSelection) EndBackgroundSelection();
    MapBackgroundPointsToChannels(q);
    MsgBox("Apply the reloaded BKGQ data by selecting menu Process/Calculate Background and then click >>Recall "
           "previous BKG points<<!");
  } catch (const BackgroundPointFileRefused& e) {
    MsgBox(e.what());
  } catch (const std::exception& e) {
    ShowError("mnuFileLoadBKG_Click", e);
  }
}

}  // namespace qv
