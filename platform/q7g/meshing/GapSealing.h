#pragma once

#include "q7g/meshing/FaceBoundary.h"
#include "q7g/model/Mesh.h"

namespace q7g {

// Where two edges meet at a sharp tip their chords may cross, and the rim of the grid then strays from the boundary.
// This fills such thin gaps with triangles. Points that it adds have a null normal.
void SealThinGaps(const FaceBoundary& boundary, MbGrid& grid);

}  // namespace q7g
