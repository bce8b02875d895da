#pragma once

#include <vector>

#include "q7g/topology/Face.h"

namespace ZEQ::brep {

// A face as a file describes it. Its sense and the direction of each loop may be wrong.
struct FaceDraft {
  SPtr<MbSurface> surface;
  bool sameSense = true;
  std::vector<MbLoop> loops;
  // The points of its vertex loops.
  std::vector<MbCartPoint3D> apexes;
};

// Orders and turns the edges of a loop until each starts where the one before it ends. False, and nothing changes,
// when they form no single chain.
bool ChainEdges(MbLoop& loop);

// Turns the fewest loops that make neighbours run against each other along their edges and holes against their outer
// loops, puts the outer loops first, and gives each face the sense that lays it to the left of its loops.
void OrientFaces(std::vector<FaceDraft>& faces);

}  // namespace ZEQ::brep
