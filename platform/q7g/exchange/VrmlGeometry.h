#pragma once

#include "q7g/exchange/VrmlScene.h"
#include "q7g/model/Mesh.h"

namespace q7g::vrml {

// The triangles of a geometry node in its own coordinates; none for points, lines and text. Their size is taken from
// the budget. Throws a `FormatError`.
MbGrid MeshGeometry(const Node& geometry, exchange::WorkBudget& budget);

// The turn that four numbers describe, an axis and an angle; the identity for fewer.
MbMatrix3D RotationOf(std::span<const double> numbers);

}  // namespace q7g::vrml
