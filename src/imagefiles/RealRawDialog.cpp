#include "imagefiles/RealRawDialog.h"

#include "common/CommonState.h"
#include "common/RecordFile.h"
#include "imagefiles/RealRawImages.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"

namespace qv {

namespace {
int16_t RefuseNumberText(const std::string& status) {
  Plat().Beep();
  Plat().SetStatusText(StatusPanel::Status, status);
  ErrorOccurred = true;
  return 0;
}
}  // namespace

int16_t NonNegativeIntNumberFromString(const std::string& text) {
  ErrorOccurred = false;
  int32_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return RefuseNumberText("Incorrect character. A non-negative integer is anticipated");
    result = result * 10 + (c - '0');
    if (result > 32767) return RefuseNumberText("Number too large. A non-negative integer up to 32767 is anticipated");
  }
  Plat().SetStatusText(StatusPanel::Status, "Status");
  return static_cast<int16_t>(result);
}

void RealRawBoxChanged(RealRawBox box, const std::string& text) {
  if (!ControlEventsEnabled) return;
  const int16_t v = NonNegativeIntNumberFromString(text);
  switch (box) {
    case RealRawBox::Header: RealRawHeader = v; break;
    case RealRawBox::Width: RealRawWidth = v; break;
    case RealRawBox::Height: RealRawHeight = v; break;
  }
}

void SelectRealRawBytes(int bytes) {
  if (!ControlEventsEnabled) return;
  RealRawBytes = static_cast<int16_t>(bytes);
}

int64_t RealRawExpectedLength(int64_t width, int64_t height, int64_t bytes) noexcept { return width * height * bytes; }

bool RealRawReadFile(const std::function<void()>& hideDialog) {
  if (RealRawWidth <= 0 || RealRawHeight <= 0) {
    MsgBox("Please specify image width and height proir to selecting >>Read File<<!");
    return false;
  }
  const std::string& fileName = CurrentPictureInfo.InputFile.FullPathNameAndExt;
  const int64_t expected = RealRawExpectedLength(RealRawWidth, RealRawHeight, RealRawBytes);
  const long long actual = FileLength(fileName);
  if (actual != expected) {
    MsgBox("File : " + fileName + "\n" + "Unexpected: The size of File is " +
           std::to_string(actual < 0 ? 0 : actual) + " while " + std::to_string(expected) + " is expected" + "\n" +
           "Check  image width and height and data depth!");
    return false;
  }
  if (RealRawBytes != 4 && RealRawBytes != 8) {
    MsgBox("Illegal value of Data depth");
    return false;
  }
  auto& info = CurrentPictureInfo;
  info.RescaleBmpFlag = true;
  info.LogDisplayFlag = true;
  info.Size = {RealRawWidth, RealRawHeight};
  if (RealRawBytes == 4)
    Real4DatReader();
  else
    Real8DatReader();
  if (hideDialog) hideDialog();
  return true;
}

}  // namespace qv
