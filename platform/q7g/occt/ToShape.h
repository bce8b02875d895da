#pragma once

#include <Geom_Surface.hxx>
#include <TopoDS_Shape.hxx>
#include <unordered_map>

#include "q7g/topology/FaceShell.h"

namespace occt {

// The face of ours that a surface of Open CASCADE was made for. The pieces of a face keep its surface object.
struct FaceOrigin {
  const MbFace* face = nullptr;
  // The normals of the two surfaces are opposite.
  bool isFlipped = false;
  // Keeps the key in use.
  Handle(Geom_Surface) surface;
};
using FaceOrigins = std::unordered_map<const Geom_Surface*, FaceOrigin>;

// The image of a shell under a regular map, with the parameter curves and seams that Open CASCADE needs: a solid for
// a closed shell, else a compound of shells. Adds the origins of its faces. A failure throws a `Standard_Failure`.
TopoDS_Shape ToShape(const MbFaceShell& shell, const MbMatrix3D& matrix, FaceOrigins& origins);

}  // namespace occt
