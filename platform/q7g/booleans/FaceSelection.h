#pragma once

#include "q7g/booleans/Imprints.h"

namespace planar {

// Where a piece of a face lies in relation to the other operand. These are bits, so that they can be combined.
enum Position : uint8_t {
  kUnsure = 0,
  kOutside = 1,
  kInside = 2,
  // On a face of the other operand that looks the same way, or the opposite way.
  kAlong = 4,
  kAgainst = 8,
};

// Adds to `selected` the pieces of the faces of one operand that are in one of the `wanted` positions; neighbouring
// pieces of a face come as one. The other operand must be closed. False when the pieces or their positions are unsure.
bool SelectFaces(Contacts& contacts, int side, const Imprint& imprint, int wanted, double tolerance,
                 IndexedFaces& selected);

}  // namespace planar
