#include "pattern/MaskFile.h"

#include <cmath>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/PatternOpening.h"
#include "pattern/CompositeMask.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"

namespace qv {

namespace {

std::string ProjectFolder() {
  const auto& f = CurrentPictureInfo.EnvironmentFile;
  return f.Drive + f.Path;
}

// Reads one number; false at the end of the file (the value keeps what it had).
bool Next(RecordReader& in, double& v) {
  if (in.Eof()) return false;
  try {
    v = in.ReadDouble();
    return true;
  } catch (const RuntimeError& e) {
    if (e.Number() == ErrInputPastEnd) return false;
    throw;
  }
}

// The number of rectangles or circles: a whole number from 0 up to what the mask keeps.
int16_t Count(double v, const std::string& path, const char* parts) {
  if (!(v >= 0) || v != std::floor(v))
    RaiseDamaged(std::string("the number of ") + parts + " is " + NumText(v) + ", not a count");
  if (v > kMaskPartLimit)
    throw MaskFileRefused("The mask file " + path + " holds " + NumText(v) + " " + parts + "; a mask keeps at most " +
                          std::to_string(kMaskPartLimit) + " " + parts + ". Nothing was loaded.");
  return static_cast<int16_t>(v);
}

// A whole 16-bit value of the file (brim width, picture size).
int16_t Whole16(double v, const std::string& what) {
  const double r = std::nearbyint(v);
  if (!(r >= -32768 && r <= 32767)) RaiseDamaged("the " + what + " is " + NumText(v) + ", beyond 16 bits");
  return static_cast<int16_t>(r);
}

// Coordinates and sizes are picture pixels; no picture has more than 32767 on a side, so a
// value beyond this cannot describe a part of one (and would overflow the pixel indices).
constexpr double kMaskValueLimit = 1e6;

// Reads one coordinate or size; false at the end of the file.
bool NextCoordinate(RecordReader& in, double& v, const std::string& what) {
  if (!Next(in, v)) return false;
  if (!(std::fabs(v) <= kMaskValueLimit))
    RaiseDamaged("the " + what + " is " + NumText(v) + "; mask coordinates and sizes lie between -" +
                 NumText(kMaskValueLimit) + " and " + NumText(kMaskValueLimit));
  return true;
}

// Clips columns lo .. lo + len - 1 to 1 .. limit; false when nothing is left.
bool Clip(double& lo, double& len, int limit) {
  if (lo < 1) {
    len -= 1 - lo;
    lo = 1;
  }
  if (lo + len - 1 > limit) len = limit - lo + 1;
  return len > 0;
}

// One axis of a rectangle that touches a brim of the stored picture: it stays on the
// brim (or both brims) that it touched.
void KeepOnBrim(double& lo, double& len, bool first, bool last, int limit) {
  if (first && last) {
    lo = 1;
    len = limit;
  } else if (last) {
    lo = limit - len + 1;
  } else if (first) {
    lo = 1;
  }
}

}  // namespace

MaskFileContents CurrentMask() {
  const auto& info = CurrentPictureInfo;
  MaskFileContents m;
  for (long i = 1; i <= info.MaskCountA; ++i) m.Rectangles.push_back(info.MaskPartsA(i));
  for (long i = 1; i <= info.MaskCountB; ++i) m.Circles.push_back(info.MaskPartsB(i));
  m.BrimWidth = info.BrimWidth;
  m.HasCentre = true;
  // The centre the elements were drawn about; a mask without elements stands on the
  // present centre.
  const bool recorded = (info.MaskCountA > 0 || info.MaskCountB > 0) && (info.MaskCentreX != 0 || info.MaskCentreY != 0);
  m.CentreX = recorded ? info.MaskCentreX : info.CentreX;
  m.CentreY = recorded ? info.MaskCentreY : info.CentreY;
  m.Width = info.Size[0];
  m.Height = info.Size[1];
  return m;
}

void WriteMaskFile(const std::string& path, const MaskFileContents& m) {
  RecordWriter out(path);
  out.Write(static_cast<int>(m.Rectangles.size()));
  for (const auto& r : m.Rectangles) {
    out.Write(r.X);
    out.Write(r.Width);
    out.Write(r.Y);
    out.Write(r.Height);
  }
  out.Write(static_cast<int>(m.Circles.size()));
  for (const auto& c : m.Circles) {
    out.Write(c.X);
    out.Write(c.Y);
    out.Write(c.Radius);
  }
  out.Write(m.BrimWidth);
  out.Write(m.CentreX);
  out.Write(m.CentreY);
  out.Write(m.Width);
  out.Write(m.Height);
  out.Commit();
}

MaskFileContents ReadMaskFile(const std::string& path) {
  RecordReader in(path);
  MaskFileContents m;
  double v = 0;
  if (!Next(in, v)) return m;
  m.Rectangles.resize(static_cast<size_t>(Count(v, path, "rectangles")));
  for (size_t i = 0; i < m.Rectangles.size(); ++i) {
    auto& r = m.Rectangles[i];
    const std::string n = " of rectangle " + std::to_string(i + 1);
    if (!NextCoordinate(in, r.X, "X" + n) || !NextCoordinate(in, r.Width, "Width" + n) ||
        !NextCoordinate(in, r.Y, "Y" + n) || !NextCoordinate(in, r.Height, "Height" + n))
      return m;
  }
  v = 0;
  if (!Next(in, v)) return m;
  m.Circles.resize(static_cast<size_t>(Count(v, path, "circles")));
  for (size_t i = 0; i < m.Circles.size(); ++i) {
    auto& c = m.Circles[i];
    const std::string n = " of circle " + std::to_string(i + 1);
    if (!NextCoordinate(in, c.X, "X" + n) || !NextCoordinate(in, c.Y, "Y" + n) ||
        !NextCoordinate(in, c.Radius, "Radius" + n))
      return m;
  }
  if (!Next(in, v)) return m;
  m.BrimWidth = Whole16(v, "brim width");
  double cx = 0, cy = 0;
  if (!NextCoordinate(in, cx, "reference centre X")) return m;
  m.CentreX = cx;
  m.HasCentre = true;
  if (!NextCoordinate(in, cy, "reference centre Y")) return m;
  m.CentreY = cy;
  if (!Next(in, v)) return m;
  m.Width = Whole16(v, "picture width");
  if (!Next(in, v)) return m;
  m.Height = Whole16(v, "picture height");
  return m;
}

void ShiftMask(MaskFileContents& m, double dx, double dy, int width, int height) {
  const bool storedSize = m.Width != 0 || m.Height != 0;
  std::vector<MaskRectangle> kept;
  for (MaskRectangle r : m.Rectangles) {
    if (storedSize && RectangularIsTouchingBrim(m.Width, m.Height, r.X, r.Y, r.Width, r.Height)) {
      KeepOnBrim(r.X, r.Width, r.X <= 1, r.X + r.Width >= m.Width, width);
      KeepOnBrim(r.Y, r.Height, r.Y <= 1, r.Y + r.Height >= m.Height, height);
    } else {
      r.X += dx;
      r.Y += dy;
    }
    if (Clip(r.X, r.Width, width) && Clip(r.Y, r.Height, height)) kept.push_back(r);
  }
  m.Rectangles = std::move(kept);
  for (auto& c : m.Circles) {
    c.X += dx;
    c.Y += dy;
  }
}

void mnuFileSaveMask_Click() {
  try {
    FileDialogRequest rq;
    rq.save = true;
    rq.title = "Save ... ";
    rq.filter = kMaskFilter;
    rq.filterIndex = 1;
    rq.initDir = ProjectFolder();
    rq.fileName = PatternTitle + ".msk";
    const FileDialogResult res = Plat().FileDialog(rq);
    if (res.cancelled) return;
    if (FileExists(res.fileName) &&
        MsgBox(res.fileName + " already exists." + kCrLf + "Do you want to replace it?", MsgButtons::YesNo,
               MsgIcon::Exclamation) != MsgResult::Yes)
      return;
    WriteMaskFile(res.fileName, CurrentMask());
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuFileSaveMask_Click", ": ", ErrNumber(e), ErrDescription(e), false) + " : " +
           InformDeveloperText);
  }
}

void mnuFileLoadMask_Click() {
  auto& info = CurrentPictureInfo;
  try {
    FileDialogRequest rq;
    rq.title = "Open ... ";
    rq.filter = kMaskFilter;
    rq.filterIndex = 1;
    rq.initDir = ProjectFolder();
    rq.fileMustExist = true;
    const FileDialogResult res = Plat().FileDialog(rq);
    // A cancelled dialog keeps the mask and the corrected pattern.
    if (res.cancelled) return;
    // The whole file is read before anything changes.
    MaskFileContents m;
    try {
      m = ReadMaskFile(res.fileName);
    } catch (const DamagedFile& d) {
      MsgBox(DamagedFileMessage(res.fileName, d.what()));
      return;
    } catch (const MaskFileRefused& r) {
      MsgBox(r.what());
      return;
    }

    // The loaded mask replaces the mask definition only: the corrected pattern and the
    // rest of the work stay. A mask too far from the present centre is not taken, and
    // the mask in hand stays as it was.
    double centreX = info.MaskCentreX, centreY = info.MaskCentreY;
    if (m.HasCentre) {
      centreX = m.CentreX;
      centreY = m.CentreY;
    }
    // The present centre is the centre fixed on the shown pattern (by an integration, "Fix
    // center here", the ellipse fit, the refinement, the mirror spots or its project). While
    // none has been fixed on it there is nothing to compare with: the mask keeps the place it
    // was drawn at on its picture, whether the pattern has been integrated or not. The
    // integration centre in hand may be an earlier pattern's (it outlives a reset), and the
    // reference circle stands wherever the view put it.
    const double presentX = info.CentreX, presentY = info.CentreY;
    if (centreX > 0 && centreY > 0 && presentX > 0 && presentY > 0) {
      const double dx = presentX - centreX;
      const double dy = presentY - centreY;
      const std::string shift = "dx=" + NumText(dx) + "         dy=" + NumText(dy);
      const bool moved = std::fabs(dx) > 0.001 || std::fabs(dy) > 0.001;
      if ((m.Width != 0 || m.Height != 0) && (std::fabs(dx) > m.Width / 20.0 || std::fabs(dy) > m.Height / 20.0)) {
        MsgBox(std::string("Loaded Mask is shifted too much as compared to present center.") + kCrLf +
               "Mask is discarded." + kCrLf + shift);
        return;
      }
      if (moved) {
        MsgBox(std::string("Loaded Mask is shifted as compared to present center.") + kCrLf +
               "We are correcting for shift here." + kCrLf + shift);
        ShiftMask(m, dx, dy, info.Size[0], info.Size[1]);
        // The shifted elements stand on the present centre.
        centreX += dx;
        centreY += dy;
      }
    }
    const auto nA = static_cast<int16_t>(m.Rectangles.size()), nB = static_cast<int16_t>(m.Circles.size());
    info.MaskPartsA.ReDim(0, nA);
    for (int i = 1; i <= nA; ++i) info.MaskPartsA(i) = m.Rectangles[static_cast<size_t>(i - 1)];
    info.MaskCountA = nA;
    info.MaskPartsB.ReDim(0, nB);
    for (int i = 1; i <= nB; ++i) info.MaskPartsB(i) = m.Circles[static_cast<size_t>(i - 1)];
    info.MaskCountB = nB;
    info.BrimWidth = m.BrimWidth;
    info.MaskCentreX = nA + nB > 0 ? centreX : 0;
    info.MaskCentreY = nA + nB > 0 ? centreY : 0;
    ProjectChanged = true;
    SetMenuCaption("mnuEditMaskNeglectBrims", BrimMenuCaption(m.BrimWidth));
    CallHook(ImageFilesHooks.RefreshSAEDMenus);
    ShowMask();
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuFileLoadMask_Click", ": ", ErrNumber(e), ErrDescription(e), false) + " : " +
           InformDeveloperText);
  }
}

}  // namespace qv
