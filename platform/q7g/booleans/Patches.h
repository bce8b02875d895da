#pragma once

#include <functional>
#include <optional>

#include "q7g/booleans/Polyhedron.h"

namespace planar {

// One side of the rim of a patch, from `point` to the point of the next one.
struct RimSide {
  Index point;
  // The source of the face on its other hand.
  Index neighbour;
};

// Faces that have one source and hang together.
struct Patch {
  Source source;
  std::vector<std::vector<RimSide>> rims;
};

// The patches of a closed polyhedron, in the order of their first faces. Faces of a source that is not `isFaceted` stay
// apart and keep their loops. None when more than two faces meet in an edge.
std::optional<std::vector<Patch>> FindPatches(const Polyhedron& shape, const std::function<bool(Index)>& isFaceted);

}  // namespace planar
