// Refinement of the integration centre: the centre is moved to the point about which the
// picture is point-symmetric (radial/SymmetryCentre.h), as a diffraction pattern is about its
// beam whatever the ellipse of its rings; the view of the pattern window is moved so that the
// final full integration takes the refined centre.
//
// The search starts twice: from the most symmetric centre of the whole picture and from the
// centre in hand, and keeps the more symmetric end. The end is judged against the start by the
// same measure of symmetry, which does not depend on the rings or the distribution the search
// went by: an end no more symmetric than the start is not taken, and a start kept because no
// centre could be found is told in words, with what to do.
#pragma once

namespace qv {

// The search and its result; the final integration runs through ShowBest. Both roads (the
// distribution's distinct maximum after "Calculate Distribution", and "Refine center" of the
// peak and valley pick) end here.
void RefineNew();

// The pattern window shown at the present view centre, then the full integration there.
void ShowBest();

}  // namespace qv
