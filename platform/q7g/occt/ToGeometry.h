#pragma once

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "q7g/curves/Curve.h"
#include "q7g/surfaces/Surface.h"

// Our curves and surfaces as those of Open CASCADE: analytic where it has a class for them, else splines.
// What cannot be converted throws a `Standard_Failure`.
namespace occt {

inline gp_Pnt ToOcct(const MbCartPoint3D& point) { return {point.x, point.y, point.z}; }
inline gp_Vec ToOcct(const MbVector3D& vector) { return {vector.x, vector.y, vector.z}; }

struct CurvePiece {
  Handle(Geom_Curve) curve;
  double first = 0;
  double last = 0;
};

// Runs the same way. Precondition: a bounded curve.
CurvePiece ToOcct(const MbCurve3D& curve);

struct OrientedSurface {
  Handle(Geom_Surface) surface;
  // Its normal is the opposite of ours.
  bool isFlipped = false;
};

// An unbounded surface that becomes a spline reaches beyond the box.
OrientedSurface ToOcct(const MbSurface& surface, const MbCube& box);

// The parameters of the surface, with an unbounded direction ending beyond the box.
MbRect AreaOver(const Geom_Surface& surface, const MbCube& box);

}  // namespace occt
