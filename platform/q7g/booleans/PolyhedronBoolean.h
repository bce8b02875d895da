#pragma once

#include <optional>

#include "q7g/booleans/Polyhedron.h"

// Booleans of solids with planar faces. What is nearer than a few millionths of the operands' size coincides, so
// rounded coordinates leave no skins, and solids that only touch have nothing in common. A result is closed, has no
// corner inside a side, and has one face for each connected piece of a face of an operand; it may have no faces at all.
// Each function checks its result, and gives none when it is unsure.
namespace planar {

enum class Operation { kUnion, kDifference, kIntersection };

// The distance within which the parts of two solids with these boxes coincide.
double ToleranceFor(const MbCube& first, const MbCube& second);

// The second operand must be closed. The first may be an open shell, except in a union: its faces are trimmed, and
// the result gets none of the second.
std::optional<Polyhedron> Combine(const Polyhedron& first, const Polyhedron& second, Operation operation);

// The cutters may touch and overlap each other.
std::optional<Polyhedron> Subtract(const Polyhedron& solid, std::span<const Polyhedron> cutters);

// A block that stands in for the space below the plane, as far as it concerns a solid with this box.
Polyhedron MakeHalfSpace(const Plane& plane, const MbCube& box, Index source);

}  // namespace planar
