#include "radial/AngularPeak.h"

#include <cmath>
#include <exception>
#include <functional>
#include <optional>

#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/Fits.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "radial/Sectors.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/PolarState.h"
#include "state/RadialState.h"

namespace qv {

std::vector<AngularPeakPoint> FitSectorMaxima(double channel, double halfWidth, std::vector<int>& noMaximum,
                                              std::vector<int>& withoutCounts) {
  const long lo = static_cast<long>(std::nearbyint(channel - halfWidth));
  const long hi = static_cast<long>(std::nearbyint(channel + halfWidth));
  const auto n = static_cast<int16_t>(hi - lo + 1);
  if (n < 3) Raise(ErrInvalidCall);
  std::vector<AngularPeakPoint> points;
  VbArray<double> x(1, n), y(1, n), coef(0, 2);
  for (int i = 1; i <= NumberOfSectors; ++i) {
    // The parabola is fitted to the logarithm of the counts: a channel without counts (a
    // pattern corrected for a background at or above its floor holds 0 and less beside its
    // rings) has none and is left out of the fit; a sector keeping fewer than three channels
    // has nothing to fit, which is told apart from a fit without a maximum.
    int16_t used = 0;
    for (long ch = lo; ch <= hi; ++ch) {
      double v = SectorDistr(i, ch);
      if (v <= 1) v = GrossFromCorrected(ch);  // for the fit only
      if (!(v > 0) || !std::isfinite(v)) continue;
      ++used;
      x(used) = static_cast<double>(ch);
      y(used) = std::log(v);
    }
    if (used < 3) {
      withoutCounts.push_back(i);
      continue;
    }
    ErrorOccurred = false;
    PolynomialFit(x, y, 2, used, coef);
    if (ErrorOccurred) Raise(ErrDivisionByZero);
    // A fit has failed when its parabola has no maximum, or one outside the channels it
    // was fitted over. A maximum right on the chosen channel is a good result, and kept.
    const double top = coef(2) < 0 ? -coef(1) / (2 * coef(2)) : std::nan("");
    if (!std::isfinite(top) || top < static_cast<double>(lo) || top > static_cast<double>(hi)) {
      noMaximum.push_back(i);
      continue;
    }
    points.push_back({(i - 0.5) * SectorWidth + SectorStartAngle, top});
  }
  return points;
}

std::string AngularFileDefaultName(double channel, size_t n) {
  std::string name = PatternTitle + "_Angular_Peak_Max_" + NumText(channel) + "_" + std::to_string(n);
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  for (size_t at; (at = name.find("..")) != std::string::npos;) name.replace(at, 2, "_");
  // One dot only, before the extension: a channel of 240.5 is written 240p5.
  return BareNameWithoutDots(name) + ".dat";
}

namespace {

void SwitchWindows(bool on) {
  const auto& h = RadialHooks;
  CallRadialHook(on ? h.EnableSAED : h.DisableSAED);
  CallRadialHook(on ? h.EnableChart : h.DisableChart);
  CallRadialHook(on ? h.EnableInfo : h.DisableInfo);
}

bool EndsWithDat(const std::string& s) {
  if (s.size() < 4) return false;
  const std::string tail = s.substr(s.size() - 4);
  return tail == ".dat" || tail == ".DAT";
}

}  // namespace

bool SaveArrayToAngularFile(const std::vector<AngularPeakPoint>& points, double channel) {
  SwitchWindows(false);
  struct Back {
    ~Back() {
      SwitchWindows(true);
      CallRadialHook(RadialHooks.BringChartToFront);
    }
  } back;
  FileDialogRequest req;
  req.save = true;
  req.title = "Save as ... ";
  req.filter = "All Files (*.*)|*.*|Data Files(*.dat)|*.dat";
  req.filterIndex = 2;
  req.overwritePrompt = true;
  req.fileName = AngularFileDefaultName(channel, points.size());
  req.initDir = Drive_distribution + Path_distribution;
  if (!req.initDir.empty() && !FolderExists(req.initDir)) {
    MsgBox("Select Drive and Path for distributions. Last saved default: " + Drive_distribution + Path_distribution +
           " seems NOT to exist");
    req.initDir.clear();
  }
  std::string full;
  for (;;) {
    const FileDialogResult r = Plat().FileDialog(req);
    if (r.cancelled || r.fileName.empty()) return false;
    std::string drive, path, name, ext, kind;
    ParseName(r.fileName, drive, path, name, ext, kind);
    // A name refused opens the dialog again in its own folder; the folder of the settings
    // follows only the file written.
    req.initDir = drive + path;
    if (EndsWithDat(name)) {
      // The extension typed twice: offered again, corrected, rather than written unasked.
      name.resize(name.size() - 4);
      req.fileName = drive + path + name + ext;
      continue;
    }
    if (name.find('.') != std::string::npos) {
      // Nothing is written under a refused name: the dialog opens again with the dots gone.
      const std::string proposed = drive + path + BareNameWithoutDots(name) + (ext.empty() ? ".dat" : ext);
      MsgBox("A dot can only be used to separate Extension in the Filename. Please correct!" +
             DotsNotSavedText(r.fileName, proposed));
      req.fileName = proposed;
      continue;
    }
    if (ext == ".dat" || ext == ".DAT") {
      full = r.fileName;
      break;
    }
    MsgBox("DAT can only be accepted here as extension => extension modified to DAT");
    req.fileName = drive + path + name + ".dat";
  }
  try {
    RecordWriter w(full);
    w.Write(static_cast<int>(points.size()));
    for (const AngularPeakPoint& p : points) w.Write(p.Angle, p.Position);
    w.Commit();
    FollowFolderOf(full, Drive_distribution, Path_distribution);
    return true;
  } catch (const std::exception& e) {
    MsgBox("Error in saving file: " + full + " from SaveArrayToAngularFile\r\n Error " + std::to_string(ErrNumber(e)) +
           ErrDescription(e) + " " + InformDeveloperText);
    return false;
  }
}

void mnuProcessPolarAngularMax_Click() {
  std::function<void()> putBack;
  try {
    if (!PolarExistFlag) {
      MsgBox("This operation needs Polar. Please select menu >>Process<< / >>Re-Map to Polar coordinates<< first!");
      return;
    }
    UserAbort = false;
    // Ended without its file, the command leaves the sectors as it found them.
    putBack = KeepTheSectors();
    const std::optional<bool> define = DefineSectorsAnew(
        "Currently  " + std::to_string(NumberOfSectors) + "  Sectors exist. Do you want to change the present sectors?");
    if (!define) return;  // the question cancelled
    if (*define) {
      if (!DefineSectors(false)) return;
      bool complete = false;
      {
        LongOperation op("Converting to Polar coordinates", NumberOfSectors);
        complete = ComputeSectorDistributions(true, &op);
      }
      if (!complete) {
        putBack();
        Plat().SetStatusText(StatusPanel::Status, "Operation aborted by User");
        return;
      }
    }
    const double w = PeakWidth;
    const double lo = w + 1, hi = Rdim - w - 1;
    double channel = 0;
    const std::string label = "Select Channel number for the Peak-maximum you want to follow around the circle [" +
                              NumText(lo) + " - " + NumText(hi) + "]";
    for (;;) {
      const std::optional<std::string> answer = Plat().InputBox(label + " ", "Angular dependence of the Peak Position", "");
      if (!answer) {
        putBack();
        return;
      }
      // A text that is no number is refused naming the box, a channel out of range as such.
      if (!answer->empty()) {
        channel = DecNumberFromBox(*answer, label);
        if (ErrorOccurred) continue;
        if (channel >= lo && channel <= hi) break;
      }
      MsgBox("Illegal value for index to show. Please Re-select!");
    }
    std::vector<int> noMaximum, withoutCounts;
    const std::vector<AngularPeakPoint> points = FitSectorMaxima(channel, w, noMaximum, withoutCounts);
    const auto listed = [](const std::vector<int>& sectors) {
      std::string list;
      for (int i : sectors) list += (list.empty() ? "" : ", ") + std::to_string(i);
      return list;
    };
    const std::string nearChannel = " near channel " + NumText(channel);
    const std::string fewCounts =
        "Fewer than three channels" + nearChannel + " hold counts in sector(s) " + listed(withoutCounts);
    if (points.empty()) {
      // Each sector left out for its own cause: no maximum, or too few channels with counts.
      const std::string why =
          noMaximum.empty() ? fewCounts
                            : "No sector has a maximum" + nearChannel +
                                  (withoutCounts.empty() ? "" : " (in sector(s) " + listed(withoutCounts) +
                                                                    " fewer than three channels hold counts)");
      MsgBox(why + ": no angular peak file was written. Choose the channel of a peak.");
      putBack();
      return;
    }
    if (!noMaximum.empty())
      MsgBox("No maximum" + nearChannel + " in sector(s) " + listed(noMaximum) +
             ": these sectors are left out of the file.");
    if (!withoutCounts.empty()) MsgBox(fewCounts + ": these sectors are left out of the file.");
    if (!SaveArrayToAngularFile(points, channel)) putBack();
  } catch (const std::exception& e) {
    if (putBack) putBack();
    ShowError("mnuProcessPolarAngularMax_Click", ": ", e);
  }
}

}  // namespace qv
