/*
 * Builds contours and sweeps them into solids. BoxSolid and CylinderSolid choose a placement and a
 * contour in its plane, and Extruded does the sweep for both.
 */
#pragma once

#include "q7g/construction/Construction.h"
#include "q7g/curves/Arc.h"
#include "q7g/curves/Line.h"

// Short ways to the kernel shapes that tests start from.

inline SPtr<MbContour> ClosedContour(const std::vector<SPtr<MbCurve>>& segments) {
  auto contour = MakeSPtr<MbContour>(segments);
  contour->CheckClosed(Math::metricNear);
  return contour;
}

// Leave out a repeat of the first corner: RectangleContour passes four corners for four sides.
inline SPtr<MbContour> PolygonContour(std::vector<MbCartPoint> corners) {
  return ClosedContour({MakeSPtr<MbPolyline>(std::move(corners), true)});
}

inline SPtr<MbContour> RectangleContour(const MbCartPoint& low, const MbCartPoint& high) {
  return PolygonContour({low, {high.x, low.y}, high, {low.x, high.y}});
}

inline SPtr<MbContour> CircleContour(const MbCartPoint& centre, double radius) {
  return ClosedContour({MakeSPtr<MbArc>(centre, MbVector(radius, 0), MbVector(0, radius))});
}

// The length of `way` is the depth, so it need not be a unit vector. The result is null unless
// ExtrusionSolid fills it.
inline SPtr<MbSolid> Extruded(const MbSweptData& section, const MbVector3D& way) {
  ExtrusionValues values;
  values.side1 = way.Length();
  SPtr<MbSolid> solid;
  ExtrusionSolid(section, way, values, {}, solid);
  return solid;
}

// From (0, 0, 1) to (2, 3, 5) this is a 2 by 3 rectangle at z = 1, swept up by 4.
inline SPtr<MbSolid> BoxSolid(const MbCartPoint3D& low, const MbCartPoint3D& high) {
  return Extruded({MbPlacement3D(MbCartPoint3D(0, 0, low.z)), RectangleContour({low.x, low.y}, {high.x, high.y})},
                  {0, 0, high.z - low.z});
}

inline SPtr<MbSolid> CylinderSolid(const MbCartPoint3D& base, const MbVector3D& axis, double radius) {
  return Extruded({MbPlacement3D(base, axis), CircleContour({}, radius)}, axis);
}
