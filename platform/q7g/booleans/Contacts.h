#pragma once

#include <array>

#include "q7g/booleans/BoxSearch.h"

namespace planar {

// A point that lies on a face, on its sides or inside it.
struct Incidence {
  Index point;
  Index face;

  auto operator<=>(const Incidence&) const = default;
};

// One of two polyhedra, over the points that they share.
struct ContactOperand {
  // The faces in their old order, with a corner wherever the other operand meets a side.
  IndexedFaces shape;
  // The points that lie on the other operand too, each with every face of this one that it lies on.
  std::vector<Incidence> incidences;
  // The boxes of the faces, enlarged by the tolerance.
  BoxSearch faceSearch;
  MbCube box;
};

struct Contacts {
  // The points of the first operand, those of the second, and those in which the two cross.
  Points points;
  std::array<ContactOperand, 2> operands;
};

// Finds where a corner or an edge of one polyhedron meets the other. Each such place is one point of both, and is
// decided once: corners go before edges and edges before faces, so that all faces around it agree. What is nearer
// than the tolerance meets. An operand that may touch itself, with an edge lying in a face, takes a longer search.
Contacts FindContacts(const Polyhedron& first, const Polyhedron& second, double tolerance, bool mayTouchItself);

}  // namespace planar
