#pragma once

#include <array>
#include <vector>

#include "q7g/surfaces/Surface.h"

namespace q7g {

// No face gets more inner points than this, whatever the step data ask for.
inline constexpr size_t kMostGridNodes = 1 << 16;

// For u and v, ascending values from one end of an area to the other.
using GridLines = std::array<std::vector<double>, 2>;

// A grid whose cells follow the bends and the twist of the surface. The area must have an extent on both axes.
GridLines DivideArea(const MbSurface& surface, const MbRect& area, const MbStepData& step);

// Straight along v and not twisted: triangles that span the surface from rim to rim follow it.
bool IsDevelopable(const MbSurface& surface);

}  // namespace q7g
