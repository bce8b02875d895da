#pragma once

#include <vector>

#include "q7g/model/Solid.h"

class MbPlane;

// Null handles are accepted everywhere. A difference that leaves nothing gives null.
namespace ZEQ {

inline constexpr MbSNameMaker SolidNameMaker{0xdeadbeef};
inline constexpr MbSNameMaker SpineNameMaker{0xbaadf00d};
inline const std::vector<MbSNameMaker> CurveNameMakers;

// A solid and its box in its own coordinates, and its placement in the common ones.
struct TransformedSolid {
  SPtr<MbSolid> solid;
  MbCube box;
  MbMatrix3D placement;
};

MbVector3D GetPlaneNormal(const MbPlane& plane);

SPtr<MbSolid> DuplicateSolid(const MbSolid& solid);
SPtr<MbSolid> DuplicateSolid(const SPtr<MbSolid>& solid);
// A solid that nobody else holds: moved out of the handle if that is its only holder, else a copy.
SPtr<MbSolid> GetDuplicatedSolid(SPtr<MbSolid>&& solid);
// Changes the solid itself only if the handle is its only holder.
SPtr<MbSolid> GetTransformedSolid(SPtr<MbSolid>&& solid, const MbMatrix3D& matrix);
// A transformed copy; for the identity the solid itself.
SPtr<MbSolid> TransformSolid(const SPtr<MbSolid>& solid, const MbMatrix3D& matrix);

bool IsFacePolygon(const MbFace& face);
bool IsSolidPolygonal(const MbSolid& solid);

SPtr<MbSolid> CreateSolidFromFace(SPtr<MbFace> face, bool copy);
// Closed if the faces close up.
SPtr<MbSolid> CreateSolid(std::vector<SPtr<MbFace>> faces);
// As `CreateSolid` for polygons of which each edge is known to have one use in each direction.
SPtr<MbSolid> CreateClosedSolid(std::vector<SPtr<MbFace>> faces);

SPtr<MbSolid> PackSolidsIntoOne(const std::vector<SPtr<MbSolid>>& solids);
// With `extendedUnion`, solids that meet are fused. A list of two or more solids is emptied.
SPtr<MbSolid> GetMergedSolid(std::vector<SPtr<MbSolid>>&& solids, bool extendedUnion);

// An open cutter, and one on which the kernel fails, takes nothing away.
SPtr<MbSolid> GetDifferenceSolid(SPtr<MbSolid>&& solid, SPtr<MbSolid>&& cutter);
SPtr<MbSolid> GetDifferenceSolid(SPtr<MbSolid>&& solid, std::vector<SPtr<MbSolid>>&& cutters, bool extendedUnion);

// A positive tolerance lets boxes that far apart meet; a negative one asks them to overlap by more than that.
bool IntersectOrientedBoxes(const MbCube& boxA, const MbMatrix3D& placementA, const MbCube& boxB,
                            const MbMatrix3D& placementB, double tolerance);

// Takes from each solid the voids that meet it, and empties the list of voids.
void SubtractVoidsOpenings(std::vector<TransformedSolid>& solids, std::vector<TransformedSolid>& voids);
void SubtractVoidsFromOneSolid(TransformedSolid& solid, const std::vector<TransformedSolid>& voids);

}  // namespace ZEQ
