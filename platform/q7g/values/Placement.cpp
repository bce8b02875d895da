/*
 * Builds orthonormal frames from directions that may be null, not finite or parallel, putting a
 * fallback in place of each one that cannot be used.
 */
#include "q7g/values/Placement.h"

#include <initializer_list>

namespace {

template <class Vector>
Vector DirectionOr(const Vector& vector, const Vector& fallback) {
  const double length = vector.Length();
  return length >= Math::kNullLength && std::isfinite(length) ? vector / length : fallback;
}

MbVector3D AxisAcross(const MbVector3D& unitZ, const MbVector3D& wanted) {
  // The double cross product keeps the part of the candidate at right angles to Z: for Z (0, 0, 1)
  // and wanted (1, 0, 1) it gives (1, 0, 0).
  for (const MbVector3D& candidate : {wanted.Normalized(), MbVector3D(1, 0, 0)}) {
    const MbVector3D side = Cross(unitZ, candidate);
    if (side.Length() > Math::angleEpsilon) return Cross(side, unitZ).Normalized();
  }
  // Reached when Z runs almost along the global X, so Y cannot be parallel to it too.
  return Cross(Cross(unitZ, {0, 1, 0}), unitZ).Normalized();
}

}  // namespace

constinit const MbPlacement3D MbPlacement3D::global;

MbPlacement::MbPlacement(const MbCartPoint& origin, const MbVector& axisX, bool left) {
  const MbVector x = DirectionOr(axisX, {1, 0});
  m_from = {origin, x, left ? -x.Perpendicular() : x.Perpendicular()};
}

MbPlacement3D::MbPlacement3D(const MbCartPoint3D& origin, const MbVector3D& axisZ, const MbVector3D& axisX, bool left) {
  const MbVector3D z = DirectionOr(axisZ, {0, 0, 1});
  const MbVector3D x = AxisAcross(z, axisX);
  m_from = {origin, x, left ? Cross(x, z) : Cross(z, x), z};
}
