/*
 * Copies, moves, builds, joins and cuts kernel solids that are held through counted handles. The
 * use count decides the cost and the side effects: a solid with one holder may be changed or
 * released in place, while a shared one is copied or left alone. Cutting voids ties the parts
 * together: a box test picks the voids that matter, each is brought into the solid's own
 * coordinates, and the difference is taken there. When the kernel fails on a difference, the solid
 * is handed back uncut.
 */
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"

#include <algorithm>
#include <array>

#include "ZEQKernel/Diagnostics.h"
#include "ZEQKernel/Tolerances.h"
#include "q7g/booleans/Booleans.h"
#include "q7g/surfaces/ElementarySurfaces.h"

namespace ZEQ {
namespace {

using Solids = std::vector<SPtr<MbSolid>>;

// Compared with a squared length, so axes of up to 1e-8 are skipped.
constexpr double kShortestAxis2 = 1e-16;
// A void must reach this far into a solid's box to be cut from it.
constexpr double kLeastVoidOverlap = 1e-4;

// Reports a failure and returns false, so that the caller can go on with its fallback.
bool Succeeded(MbResultType code, const char* function, const char* operation) {
  if (code == rt_Success) return true;
  const std::string message = std::string(function) + ": " + operation + " failed with code " + std::to_string(code);
  AssertError("err == rt_Success", function, __FILE__, __LINE__, message.c_str());
  return false;
}

// A plain `return` of an rvalue-reference parameter would empty the caller's handle.
SPtr<MbSolid> Shared(const SPtr<MbSolid>& solid) { return solid; }

// A box in the common coordinates. Points multiply the matrix from the left, so its rows are the
// images of the box's axes, and each half side is a row scaled by half the size.
struct OrientedBox {
  OrientedBox(const MbCube& box, const MbMatrix3D& placement) : centre(box.GetCentre() * placement) {
    for (int i = 0; i < 3; ++i) halfSides[i] = placement.GetRow(i) * (box.GetSize()[i] / 2);
  }
  // Half the extent of the box along the axis, multiplied by the axis length. Half sides of 2, 1
  // and 1 along x, y and z give 3 for the axis (1, 1, 0), though the true reach is 3 / sqrt(2).
  double ReachAlong(const MbVector3D& axis) const {
    return std::abs(Dot(halfSides[0], axis)) + std::abs(Dot(halfSides[1], axis)) + std::abs(Dot(halfSides[2], axis));
  }

  MbCartPoint3D centre;
  std::array<MbVector3D, 3> halfSides;
};

}  // namespace

MbVector3D GetPlaneNormal(const MbPlane& plane) { return plane.GetNormal(); }

SPtr<MbSolid> DuplicateSolid(const MbSolid& solid) { return solid.Duplicate(); }

SPtr<MbSolid> DuplicateSolid(const SPtr<MbSolid>& solid) { return solid ? solid->Duplicate() : nullptr; }

SPtr<MbSolid> GetDuplicatedSolid(SPtr<MbSolid>&& solid) {
  if (solid && solid->GetUseCount() < 2) return std::move(solid);
  // Here the caller's handle keeps the shared solid. A null handle also ends up here and gives
  // null.
  return DuplicateSolid(solid);
}

SPtr<MbSolid> GetTransformedSolid(SPtr<MbSolid>&& solid, const MbMatrix3D& matrix) {
  // The solid is passed on as it is, even when others hold it, so the result may be shared.
  if (!solid || matrix.IsSingleEps(Equal)) return std::move(solid);
  if (solid->GetUseCount() >= 2) return solid->Transformed(matrix);
  solid->Transform(matrix);
  return std::move(solid);
}

SPtr<MbSolid> TransformSolid(const SPtr<MbSolid>& solid, const MbMatrix3D& matrix) {
  // The extra handle raises the use count to at least 2, which steers `GetTransformedSolid` away
  // from changing the caller's solid in place.
  return GetTransformedSolid(Shared(solid), matrix);
}

bool IsFacePolygon(const MbFace& face) { return face.IsPolygon(); }

bool IsSolidPolygonal(const MbSolid& solid) { return !solid.GetShell() || solid.GetShell()->IsPolygonal(); }

SPtr<MbSolid> CreateSolidFromFace(SPtr<MbFace> face, bool copy) {
  if (!face) return nullptr;
  // Without `copy` the solid takes the given face itself, which other holders then share with it.
  return MakeSPtr<MbSolid>(MakeSPtr<MbFaceShell>(std::vector{copy ? face->Duplicate() : std::move(face)}));
}

SPtr<MbSolid> CreateSolid(std::vector<SPtr<MbFace>> faces) {
  std::erase(faces, nullptr);
  auto shell = MakeSPtr<MbFaceShell>(std::move(faces));
  // Whether the solid is closed matters later: `GetDifferenceSolid` ignores an open cutter and
  // treats an open solid differently.
  shell->CheckClosed();
  return MakeSPtr<MbSolid>(std::move(shell));
}

SPtr<MbSolid> CreateClosedSolid(std::vector<SPtr<MbFace>> faces) {
  std::erase(faces, nullptr);
  auto shell = MakeSPtr<MbFaceShell>(std::move(faces));
  shell->CloseAgreeingPolygons();
  return MakeSPtr<MbSolid>(std::move(shell));
}

SPtr<MbSolid> PackSolidsIntoOne(const Solids& solids) {
  const auto first = std::ranges::find_if(solids, [](const SPtr<MbSolid>& solid) { return solid != nullptr; });
  if (first == solids.end()) return nullptr;
  SPtr<MbSolid> packed;
  const MbResultType error = UnionSolid(solids, (*first)->GetYourNameMaker(), packed);
  return ZEQ_ASSERT(error == rt_Success) ? packed : nullptr;
}

SPtr<MbSolid> GetMergedSolid(Solids&& solids, bool extendedUnion) {
  std::erase(solids, nullptr);
  if (solids.size() < 2) return solids.empty() ? nullptr : solids.front();
  SPtr<MbSolid> merged;
  // Copied before the list is moved into the union, as the first solid may be gone by then.
  const MbSNameMaker names = solids.front()->GetYourNameMaker();
  const MbResultType code = UnionSolid(std::move(solids), extendedUnion, names, merged);
  return Succeeded(code, __func__, "UnionSolid") ? merged : nullptr;
}

SPtr<MbSolid> GetDifferenceSolid(SPtr<MbSolid>&& solid, SPtr<MbSolid>&& cutter) {
  if (!solid || !cutter || !cutter->IsClosed()) return Shared(solid);
  SPtr<MbSolid> rest;
  const MbResultType code = BooleanResult(*solid, *cutter, bo_Difference, solid->GetYourNameMaker(), rest);
  if (!Succeeded(code, __func__, "BooleanResult")) return Shared(solid);
  for (SPtr<MbSolid>* operand : {&solid, &cutter}) {
    // Runs after the result exists, and releases an operand early if this handle is its last
    // holder. The null test is needed because both parameters may refer to the same handle, which
    // the first pass may have emptied.
    if (*operand && (*operand)->GetUseCount() < 2) operand->reset();
  }
  return rest;
}

SPtr<MbSolid> GetDifferenceSolid(SPtr<MbSolid>&& solid, Solids&& cutters, bool extendedUnion) {
  // The count of nulls equals the size for an empty list too, so no cutters at all also returns
  // the solid unchanged.
  if (!solid || std::ranges::count(cutters, nullptr, &SPtr<MbSolid>::get) == std::ssize(cutters)) return Shared(solid);
  // For an open solid the cutters are merged into one first. This is the one path that uses
  // `extendedUnion`. If the merge fails, the null cutter leaves the solid whole.
  if (!solid->IsClosed())
    return GetDifferenceSolid(std::move(solid), GetMergedSolid(std::move(cutters), extendedUnion));

  SPtr<MbSolid> rest;
  if (Succeeded(UnionResult(*solid, cutters, bo_Difference, solid->GetYourNameMaker(), rest), __func__,
                "UnionResult")) {
    if (solid->GetUseCount() < 2) solid.reset();
    return rest;
  }
  // The joint cut failed, so the cutters are tried one at a time: one that fails again is skipped
  // and the others still take effect. If nothing is left midway, the remaining calls pass the null
  // on.
  rest = std::move(solid);
  for (SPtr<MbSolid>& cutter : cutters) rest = GetDifferenceSolid(Shared(rest), std::move(cutter));
  cutters.clear();
  return rest;
}

// Looks for an axis on which the projections of the boxes lie apart: three directions of each box
// and the nine cross products of them. One such axis settles it; if none of the 15 separates, the
// boxes meet.
bool IntersectOrientedBoxes(const MbCube& boxA, const MbMatrix3D& placementA, const MbCube& boxB,
                            const MbMatrix3D& placementB, double tolerance) {
  if (boxA.IsEmpty() || boxB.IsEmpty()) return false;
  const OrientedBox a(boxA, placementA), b(boxB, placementB);
  const auto separates = [&](const MbVector3D& axis) {
    // Parallel edges have a zero cross product. Its gap would be 0, which counts as separation
    // under a negative tolerance, so aligned boxes would never meet.
    if (axis.Length2() <= kShortestAxis2) return false;
    const double gap = std::abs(Dot(a.centre - b.centre, axis)) - a.ReachAlong(axis) - b.ReachAlong(axis);
    // `gap` carries the axis length, so the tolerance is scaled by it as well; squaring avoids a
    // root.
    const bool near = gap * gap <= axis.Length2() * tolerance * tolerance;
    // Take unit cubes side by side. At a tolerance of 0.001 and centres 1.0005 apart, the gap of
    // 0.0005 is near and does not separate. At -0.0001 and centres 0.99995 apart, they overlap by
    // just 0.00005, which is near and does separate.
    return tolerance >= 0 ? gap >= 0 && !near : gap >= 0 || near;
  };
  for (int i = 0; i < 3; ++i) {
    if (separates(placementA.GetRow(i)) || separates(placementB.GetRow(i))) return false;
    for (int j = 0; j < 3; ++j) {
      if (separates(Cross(placementA.GetRow(i), placementB.GetRow(j)))) return false;
    }
  }
  return true;
}

void SubtractVoidsOpenings(std::vector<TransformedSolid>& solids, std::vector<TransformedSolid>& voids) {
  for (TransformedSolid& solid : solids) SubtractVoidsFromOneSolid(solid, voids);
  // Cleared after the loop, since each solid is tested against the full list.
  voids.clear();
}

void SubtractVoidsFromOneSolid(TransformedSolid& solid, const std::vector<TransformedSolid>& voids) {
  MbMatrix3D intoSolid;
  // `intoSolid` leads from the common coordinates back to the solid's own. If the placement cannot
  // be inverted, the solid stays as it is.
  if (!solid.solid || !solid.placement.Div(intoSolid)) return;
  Solids cutters;
  for (const TransformedSolid& opening : voids) {
    // The negative tolerance leaves out voids that merely touch the solid or overlap it by no more
    // than 1e-4.
    if (IntersectOrientedBoxes(solid.box, solid.placement, opening.box, opening.placement, -kLeastVoidOverlap)) {
      // Applied left to right: the void's own coordinates, the common ones, then the solid's. With
      // the solid shifted by 10 along x and the void by 12, the void is placed at 2. The void in
      // the list stays unchanged for the next solid.
      cutters.push_back(TransformSolid(opening.solid, opening.placement * intoSolid));
    }
  }
  // Becomes null if the voids consume the whole solid. The box is not recomputed; it still
  // encloses what is left, because a cut only removes material.
  solid.solid = GetDifferenceSolid(Shared(solid.solid), std::move(cutters), true);
}

}  // namespace ZEQ
