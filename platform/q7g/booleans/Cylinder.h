#pragma once

#include <optional>

#include "q7g/booleans/Polyhedron.h"
#include "q7g/curves/Arc.h"

class MbSurface;

namespace planar {

// An unbounded cylinder, which may be elliptic and slanted: an affine image of the unit circle drawn along Z.
class Cylinder {
 public:
  // None for any other surface.
  static std::optional<Cylinder> Of(const MbSurface& surface);

  // Where a point lies in the cross section; on the unit circle for a point of the cylinder.
  MbCartPoint Across(const MbCartPoint3D& point) const;
  // The most that a unit of the cross section measures in space.
  double Radius() const { return m_radius; }
  // No less than the distance from the point to the cylinder.
  double Gap(const MbCartPoint3D& point) const { return std::abs(ToVector(Across(point)).Length() - 1) * m_radius; }
  // The angle about the axis from one point to another, from -pi to pi.
  double Turn(const MbCartPoint3D& from, const MbCartPoint3D& to) const;

  // The point of the cylinder on a line, nearest to the line's origin.
  std::optional<MbCartPoint3D> Pierce(const MbCartPoint3D& origin, const MbVector3D& direction) const;
  // The arc in which a plane cuts the cylinder, from the angle of `start` through a turn of either sign.
  // Null for a plane along the axis.
  SPtr<MbArc3D> Section(const Plane& plane, const MbCartPoint3D& start, double turn) const;

 private:
  explicit Cylinder(const MbMatrix3D& frame);

  MbMatrix3D m_frame;
  MbMatrix3D m_into;
  double m_radius;
};

}  // namespace planar
