// The windows' part of the radial integration: fills RadialHooks from the pattern window,
// the sample-information window and the distribution window. Called once at start-up;
// each hook finds its window through the global window references at the time it runs.
#pragma once

namespace qv {

void RegisterRadialWindows();

}  // namespace qv
