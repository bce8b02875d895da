#pragma once

#include "q7g/meshing/FaceBoundary.h"
#include "q7g/model/Mesh.h"

namespace q7g {

// Meshes a face of four edges as rows of quadrangles between the points of opposite edges; on a developable surface
// that is one strip. False when the face is not of that kind; the grid's content is then undefined.
bool MeshRegularPatch(const MbSurface& surface, bool sameSense, const FaceBoundary& boundary, const MbStepData& step,
                      MbGrid& grid);

}  // namespace q7g
