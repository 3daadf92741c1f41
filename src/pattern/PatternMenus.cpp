#include "pattern/PatternMenus.h"

#include <string>

#include "imagefiles/ImageFilesCommon.h"
#include "pattern/CompositeMask.h"
#include "pattern/PatternTools.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/KikuchiState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

void Repaint() { CallHook(ImageFilesHooks.ReDrawSAED); }

void KikuchiSwitch(const char* item, bool& flag) {
  if (NTotalKikuchiSolutions <= 0) {
    MsgBox(std::string("Solution does NOT exists") + kCrLf + "Solve the pattern first!");
    return;
  }
  if (!CurrentPictureInfo.BmpVersionReadyFlag) return;
  const bool on = !MenuChecked(item);
  CheckMenu(item, on);
  flag = on;
  Repaint();
}

}  // namespace

void mnuOverlayMask_Click() {
  if (MenuChecked("mnuOverlayMask")) {
    CheckMenu("mnuOverlayMask", false);
    OverlayMaskFlag = false;
  } else if (!MaskHasParts(CurrentPictureInfo)) {
    MsgBox("Mask does not exist. => No action");
  } else {
    CheckMenu("mnuOverlayMask", true);
    OverlayMaskFlag = true;
  }
  Repaint();
}

void mnuOverlayKikuchi_Click() { KikuchiSwitch("mnuOverlayKikuchi", OverlayKikuchiFlag); }

void mnuOverlayBeam_Click() { KikuchiSwitch("mnuOverlayBeam", OverlayBeamFlag); }

void mnuOverlaySingleCrystalIndices_Click() {
  if (!CurrentPictureInfo.BmpVersionReadyFlag) return;
  const bool on = !MenuChecked("mnuOverlaySingleCrystalIndices");
  CheckMenu("mnuOverlaySingleCrystalIndices", on);
  OverlaySingleCrystalIndicesFlag = on;
  Repaint();
}

}  // namespace qv
