#pragma once

#include "q7g/booleans/Contacts.h"
#include "q7g/booleans/FaceRegions.h"

namespace planar {

// A stretch along which the other operand crosses or touches the inside of a face.
struct Cut {
  Index face;
  Side side;

  auto operator<=>(const Cut&) const = default;
};

// A face of the other operand that lies flat on a face.
struct Overlay {
  Index face;
  Index otherFace;

  auto operator<=>(const Overlay&) const = default;
};

// What the other operand leaves on the faces of one, sorted by face.
struct Imprint {
  std::vector<Cut> cuts;
  std::vector<Overlay> overlays;
};

// Joins the points that two faces have in common. It makes no new points, so the cuts of both operands match.
std::array<Imprint, 2> FindImprints(const Contacts& contacts, double tolerance);

}  // namespace planar
