#include "pattern/PrintPage.h"

#include <filesystem>

#include "common/FileNames.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "pattern/PatternView.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

// A length on the film or detector, to a tenth of a millimetre (51.2, not "51.").
std::string Mm(double v) { return FormatNumber(v, "####0.0"); }

// "<head>X = x [pixels]      Y = y [pixels]", with the millimetres when the resolution
// is known.
std::string PairLine(const std::string& head, double x, double y, const char* pixelFormat) {
  const float ppi = CurrentPictureInfo.ScannerResolution;
  std::string s = head + "X = " + FormatNumber(x, pixelFormat) + " [pixels]      Y = " + FormatNumber(y, pixelFormat);
  if (ppi > 0)
    s += " [pixels]. With the specified pixel size it is : X = " + Mm(x / ppi * 25.4) + " [mm]      Y = " +
         Mm(y / ppi * 25.4) + " [mm]";
  else
    s += " [pixels]";
  return s;
}

// The file name of a full name without its folder, "name.ext".
std::string FileNameOnly(const std::string& full) {
  std::string drive, path, name, ext, kind;
  ParseName(full, drive, path, name, ext, kind);
  if (!ext.empty() && ext[0] != '.') ext = "." + ext;
  return name + ext;
}

// A rendering the program writes for itself and the user never names or sees.
bool IsTemporaryRendering(const std::string& full) {
  const std::string file = std::filesystem::path(full).filename().string();
  return file == kTempWorkingCopy || file == kTempCorrectedCopy;
}

}  // namespace

std::vector<std::string> PrintHeaderLines() {
  const auto& info = CurrentPictureInfo;
  std::vector<std::string> lines;
  // The file the picture is known by: the rendering shown where the user named it (a BMP
  // opened, a rendering kept, a sum or a crop saved), the pattern's own file where the
  // rendering is one of the program's temporary copies.
  const std::string& input = info.InputFile.FullPathNameAndExt;
  if (!FNameBmpOut.empty() && IsTemporaryRendering(FNameBmpOut) && !input.empty()) {
    lines.push_back(FileNameOnly(input));
  } else if (!FNameBmpOut.empty()) {
    lines.push_back(FileNameOnly(FNameBmpOut));
  } else {
    if (PatternTitle.size() < 4) Raise(ErrInvalidCall);
    lines.push_back(PatternTitle.substr(0, PatternTitle.size() - 4) + "." + ExtReturned);
  }
  lines.push_back(PairLine("Original size : ", info.Size[0], info.Size[1], "####00"));
  if (info.CentreX > 0) {
    lines.push_back(PairLine("Center is at : ", info.CentreX, info.CentreY, "####0.00"));
    if (info.NumEcc > 0)
      lines.push_back("Numerical Eccentricity : " + FormatNumber(info.NumEcc, "0.000") + "    Orientation: " +
                      FormatNumber(info.EllipseAlpha * 180 / 3.14159265358979, "##0.0") + " [degrees]");
  }
  return lines;
}

}  // namespace qv
