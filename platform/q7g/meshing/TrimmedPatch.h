#pragma once

#include "q7g/meshing/ParameterOutline.h"
#include "q7g/model/Mesh.h"

namespace q7g {

// Meshes any part of a surface into an empty grid, by a Delaunay triangulation of the outline and of the grid nodes
// inside it. It adds no point to the boundary, and none at all where the surface is straight in one direction.
void MeshTrimmedPatch(const MbSurface& surface, ParameterOutline outline, const MbStepData& step, MbGrid& grid);

}  // namespace q7g
