#pragma once

#include <cstddef>
#include <vector>

#include "ifc/Forward.h"
#include "q7g/model/Mesh.h"
#include "q7g/model/Solid.h"

namespace ZEQ::solid {

// Fills an empty grid. A triangle of the set that refers to a point that does not exist is left out, so `setTriangles`,
// if given, gets for each triangle of the grid the number of its triangle in the set, counted from 0. Normals are taken
// when there is one for each point.
void convTriangulatedFaceSetToGrid(const IfcTriangulatedFaceSet& faceSet, MbExactGrid& grid,
                                   std::vector<std::size_t>* setTriangles = nullptr);

SPtr<MbSolid> convTriangulatedFaceSet(const IfcTriangulatedFaceSet& faceSet);

}  // namespace ZEQ::solid
