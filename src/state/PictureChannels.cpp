#include "state/PictureChannels.h"

#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/MarkerState.h"

namespace qv {

bool PictureSetsChannels() {
  if (OpenWorkingMode || !LoadIntoMode) return true;
  return NCompareMemories == 0 && NMarkers == 0 && !MergedExistFlag;
}

}  // namespace qv
