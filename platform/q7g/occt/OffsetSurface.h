#pragma once

#include "q7g/surfaces/Surface.h"

namespace occt {

// The surface at a distance along the normal of another, at least as far as a face in the box needs it. It is exact
// for elementary surfaces, and else a spline. Null on a failure.
SPtr<MbSurface> OffsetSurface(const MbSurface& surface, double distance, const MbCube& box);

}  // namespace occt
