#pragma once

#include <span>
#include <vector>

#include "q7g/topology/Face.h"

namespace ZEQ::brep {

// What the directions of a face's loops say about the side to which the face is turned.
struct LoopSenses {
  // For each loop, 1 if the face that lies to its left has the surface's normal, -1 if it has the opposite one, and 0
  // if the loop does not tell.
  std::vector<int> ofLoop;
  // The loop that encloses the others, where one does.
  size_t outerLoop = 0;
  // False on a closed surface where the rest of it could be meant as well. The senses then stand for the smaller part.
  bool isCertain = true;
  // False when the two parts are about equally large: only the relation between the senses means anything.
  bool isLikely = true;
};

// `apexes` are the points of the face's vertex loops.
LoopSenses FindLoopSenses(const MbSurface& surface, std::span<const MbLoop> loops,
                          std::span<const MbCartPoint3D> apexes);

}  // namespace ZEQ::brep
