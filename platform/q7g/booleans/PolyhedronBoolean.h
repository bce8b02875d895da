#pragma once

#include <optional>

#include "q7g/booleans/Polyhedron.h"
#include "q7g/occt/ExactBooleans.h"

// Booleans of solids with planar faces. What is nearer than a few millionths of the operands' size coincides, so
// rounded coordinates leave no skins, and solids that only touch have nothing in common. A result is closed, has no
// corner inside a side, and has one face for each connected piece of a face of an operand; it may have no faces at all.
// Each function checks its result, and gives none when it is unsure.
namespace planar {

using occt::Operation;

// The distance within which the parts of two solids with these boxes coincide.
double ToleranceFor(const MbCube& first, const MbCube& second);

// Whether the points of operands that suit no tolerance are put back on the planes of their faces, each by at most some
// tolerances, and the operation is tried once more. A result of settled operands passes the checks, but can lack a
// whole piece that the operation should keep; so settling is only for when every other way has failed.
enum class Settling { kNone, kLastResort };

// Takes the first operand, followed by one more or, for a difference, by any number, which may touch and overlap each
// other. Those that follow must be closed. The first may be an open shell, except in a union: its faces are trimmed,
// and the result gets no others.
std::optional<Polyhedron> Combine(std::span<const Polyhedron> operands, Operation operation,
                                  Settling settling = Settling::kNone);

}  // namespace planar
