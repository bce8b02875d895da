#pragma once

#include "ifc/Forward.h"
#include "q7g/model/Mesh.h"
#include "q7g/model/Solid.h"

namespace ZEQ::solid {

// Fills an empty grid. Triangle t of the grid is triangle t of the set; one that refers to a point that does not
// exist becomes (0, 0, 0), which has no area. Normals are taken when there is one for each point.
void convTriangulatedFaceSetToGrid(const IfcTriangulatedFaceSet& faceSet, MbExactGrid& grid);

SPtr<MbSolid> convTriangulatedFaceSet(const IfcTriangulatedFaceSet& faceSet);

}  // namespace ZEQ::solid
