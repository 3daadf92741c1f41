// Which channels a picture read gives the distributions.
#pragma once

namespace qv {

// Whether a picture read gives the distributions its own channels (SetRdimForNewPicture): a
// new picture does, and so does the picture of a project, whose distribution, when it holds
// one, brings its channels afterwards. A picture loaded into the project in hand leaves them
// to the project while the distribution window stays in use for what the project keeps
// (compare memories, markers, a merged distribution).
bool PictureSetsChannels();

}  // namespace qv
