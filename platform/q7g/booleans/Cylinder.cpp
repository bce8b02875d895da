/*
 * Treats cylindrical surfaces and extruded arcs as an affine image of the unit circle drawn along
 * the third axis, and does its geometry in that local space. The frame takes row vectors from
 * local space to real space, and its inverse takes them back. Both are set once, from a frame
 * already found to be invertible, so the queries need no order of calls.
 */
#include "q7g/booleans/Cylinder.h"

#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SweptSurfaces.h"

namespace planar {
namespace {

std::optional<MbMatrix3D> FrameOf(const MbSurface& surface) {
  if (const auto* cylinder = surface.As<MbCylinderSurface>()) {
    const double radius = cylinder->GetRadius();
    // Scaling the third axis too does no harm, since the cross section drops the coordinate along
    // it.
    return MbMatrix3D::Scaling(radius, radius, radius) * cylinder->GetPlacement().GetMatrixFrom();
  }
  const auto* extrusion = surface.As<MbExtrusionSurface>();
  const auto* arc = extrusion ? extrusion->GetCurve()->As<MbArc3D>() : nullptr;
  if (!arc) return std::nullopt;
  return MbMatrix3D(arc->GetCentre(), arc->GetU(), arc->GetV(), extrusion->GetDirection());
}

// The larger semi-axis of the ellipse u cos t + v sin t.
double MajorRadius(const MbVector3D& u, const MbVector3D& v) {
  // The larger eigenvalue of the Gram matrix of u and v, under a root. For perpendicular u and v
  // of lengths 3 and 1, the mean is 5 and the hypot 4, which gives 3.
  const double mean = (u.Length2() + v.Length2()) / 2;
  return std::sqrt(mean + std::hypot(u.Length2() - mean, Dot(u, v)));
}

}  // namespace

std::optional<Cylinder> Cylinder::Of(const MbSurface& surface) {
  const std::optional<MbMatrix3D> frame = FrameOf(surface);
  if (!frame || frame->IsSingular()) return std::nullopt;
  return Cylinder(*frame);
}

Cylinder::Cylinder(const MbMatrix3D& frame)
    : m_frame(frame), m_into(frame.Inverse()), m_radius(MajorRadius(frame.GetRow(0), frame.GetRow(1))) {}

MbCartPoint Cylinder::Across(const MbCartPoint3D& point) const {
  const MbVector3D local = (point - m_frame.GetOrigin()) * m_into;
  return {local.x, local.y};
}

double Cylinder::Turn(const MbCartPoint3D& from, const MbCartPoint3D& to) const {
  const MbVector before = ToVector(Across(from));
  const MbVector after = ToVector(Across(to));
  return std::atan2(Cross(before, after), Dot(before, after));
}

std::optional<MbCartPoint3D> Cylinder::Pierce(const MbCartPoint3D& origin, const MbVector3D& direction) const {
  const MbVector start = ToVector(Across(origin));
  const MbVector3D local = direction * m_into;
  const MbVector step(local.x, local.y);
  const double half = Dot(start, step);
  const double excess = start.Length2() - 1;
  const double discriminant = half * half - step.Length2() * excess;
  // A tangent line ends here, and so does a line along the axis, whose step is zero.
  if (!(discriminant > 0)) return std::nullopt;
  // Takes the root of smaller size without subtracting nearly equal numbers. For start (2, 0) and
  // step (1, 0), half is 2, excess 3 and the discriminant 1, so the point moves by -3 / (2 + 1) =
  // -1 steps.
  return origin - direction * (excess / (half + std::copysign(std::sqrt(discriminant), half)));
}

SPtr<MbArc3D> Cylinder::Section(const Plane& plane, const MbCartPoint3D& start, double turn) const {
  const MbVector3D& axis = m_frame.GetRow(2);
  const double rise = Dot(axis, plane.normal);
  if (std::abs(rise) <= Math::angleEpsilon * axis.Length()) return nullptr;
  const auto inPlane = [&](const MbVector& across) {
    const MbVector3D arm = MbVector3D(across.x, across.y, 0) * m_frame;
    // A shift along the axis brings the arm into the plane and leaves its place in the cross
    // section as it was.
    return arm - axis * (Dot(arm, plane.normal) / rise);
  };
  const MbVector first = ToVector(Across(start)).Normalized();
  // The sign goes into the second arm, so that the arc can run through a positive angle whichever
  // way it turns.
  const MbVector second = first.Perpendicular() * std::copysign(1.0, turn);
  const MbCartPoint3D centre = m_frame.GetOrigin() - axis * (plane.Height(m_frame.GetOrigin()) / rise);
  return MakeSPtr<MbArc3D>(centre, inPlane(first), inPlane(second), std::abs(turn));
}

}  // namespace planar
