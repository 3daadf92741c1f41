#include "state/ProjectSaveQuestion.h"

#include <sstream>
#include <tuple>

#include "common/StoreText.h"
#include "platform/Platform.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/ShellServices.h"

namespace qv {

namespace {

constexpr const char* kLineBreak = "\r\n";

std::string Text(const auto& values) {
  std::ostringstream o;
  WriteStoreText(o, values);
  return o.str();
}
auto MaskOf(const PictureInfo& p) {
  return std::tie(p.MaskCountA, p.MaskPartsA, p.MaskCountB, p.MaskPartsB, p.BrimWidth, p.MaskApplied);
}
auto CorrectionOf(const PictureInfo& p) { return std::tie(p.CorrectedPatternFlag, p.BKGCorrectedFlag); }
// The elliptical distortion of the rings (the centre is the distribution's, which stays).
auto EllipseOf(const PictureInfo& p) { return std::tie(p.EllipseFlag, p.EllipseRatio, p.NumEcc, p.EllipseAlpha); }

}  // namespace

bool MayReplaceProjectInHand(const std::string& replaced) {
  if (!ProjectChanged) return true;
  const std::string question = replaced.empty() ? kSaveProjectQuestion : replaced + kLineBreak + kSaveProjectQuestion;
  const MsgResult answer = MsgBox(question, MsgButtons::YesNoCancel, MsgIcon::Question);
  if (answer == MsgResult::Cancel) return false;
  if (answer == MsgResult::No) return true;
  // Yes: the work goes on only once it is on disk.
  return ShellServices.SaveTextQVEnvironment && ShellServices.SaveTextQVEnvironment();
}

std::array<std::string, 3> PictureWorkTexts() {
  const PictureInfo& p = CurrentPictureInfo;
  return {Text(MaskOf(p)), Text(CorrectionOf(p)), Text(EllipseOf(p))};
}

std::string UnsavedPictureWork() {
  static const char* const kParts[3] = {"mask", "corrected pattern", "ellipse"};
  const auto now = PictureWorkTexts();
  std::string parts;
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i] != PictureWorkOnRecord[i]) parts += (parts.empty() ? "" : ", ") + std::string(kParts[i]);
  return parts;
}

bool MayReplacePictureInHand() {
  if (!ProjectChanged) return true;
  const std::string unsaved = UnsavedPictureWork();
  if (unsaved.empty()) return true;
  const std::string name = CurrentPictureInfo.InputFile.Name + CurrentPictureInfo.InputFile.Ext;
  return MayReplaceProjectInHand("The picture in hand (" + name +
                                 ") is replaced by the new one, and with it its unsaved " + unsaved + ".");
}

void NoteProjectOnRecord() {
  ProjectChanged = false;
  PictureWorkOnRecord = PictureWorkTexts();
}

}  // namespace qv
