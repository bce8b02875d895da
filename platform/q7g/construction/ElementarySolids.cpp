/*
 * Makes the sphere, cylinder, cone, block and pyramid from the few points that define them.
 * ElementarySolid checks the points and picks the shape. A round body is a meridian of unit size
 * turned once about its axis, and a block is a unit square extruded; in both, the placement made
 * from the points stretches the unit profile to its true size. A pyramid is put together polygon
 * by polygon.
 */
#include <algorithm>
#include <numeric>

#include "q7g/construction/Construction.h"
#include "q7g/curves/Arc.h"
#include "q7g/curves/Line.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace {

using Points = std::span<const MbCartPoint3D>;

SPtr<MbContour> ClosedContour(const std::vector<SPtr<MbCurve>>& segments) {
  auto contour = MakeSPtr<MbContour>(segments);
  contour->CheckClosed(Math::metricNear);
  return contour;
}

SPtr<MbContour> Polygon(std::vector<MbCartPoint> corners) {
  return ClosedContour({MakeSPtr<MbPolyline>(std::move(corners), true)});
}

// X runs from the centre to the rim and Y to the top, so that the round bodies have meridians of unit size.
MbResultType BodyOfRevolution(const MbCartPoint3D& centre, const MbCartPoint3D& top, const MbCartPoint3D& rim,
                              SPtr<MbContour> meridian, const MbSNameMaker& names, SPtr<MbSolid>& result) {
  const MbVector3D x = rim - centre, y = top - centre;
  // X and Y keep their lengths, so with a radius of 5 and a height of 20 the meridian's corner (1,
  // 1) lands 5 out and 20 up.
  const MbPlacement3D placement(MbMatrix3D(centre, x, y, Cross(x, y).Normalized()));
  RevolutionValues values;
  values.side1 = Math::kTwoPi;
  return RevolutionSolid({placement, std::move(meridian)}, {centre, y}, values, names, result);
}

SPtr<MbContour> HalfDisc() {
  // The arc runs from (0, -1) through (1, 0) to (0, 1), and the segment returns along the axis.
  return ClosedContour({MakeSPtr<MbArc>(MbCartPoint(), MbVector(0, -1), MbVector(1, 0), Math::kPi),
                        MakeSPtr<MbLineSegment>(MbCartPoint(0, 1), MbCartPoint(0, -1))});
}

MbResultType Block(Points points, const MbSNameMaker& names, SPtr<MbSolid>& result) {
  const MbMatrix3D sides(points[0], points[1] - points[0], points[2] - points[0], points[3] - points[0]);
  ExtrusionValues values;
  // The extrusion ignores the length of its direction, so the length of the third side must be
  // given here.
  values.side1 = sides.GetRow(2).Length();
  const MbSweptData base(MbPlacement3D(sides), Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  return ExtrusionSolid(base, sides.GetRow(2), values, names, result);
}

MbResultType Pyramid(Points points, const MbSNameMaker& names, SPtr<MbSolid>& result) {
  const auto apex = static_cast<uint32_t>(points.size() - 1);
  const MbVector3D normal = WindingVector(points.first(apex)).Normalized();
  if (std::abs(Dot(normal, points[apex] - points[0])) <= Math::LengthEps) return rt_ParameterError;

  PolyhedronBuilder builder(points);
  std::vector<uint32_t> base(apex);
  // Filled from the back: four corners give 3, 2, 1, 0. The base then runs along each edge against
  // the side triangle there, 1 to 0 where the triangle runs 0 to 1.
  std::iota(base.rbegin(), base.rend(), 0u);
  builder.AddPolygon(base);
  for (uint32_t i = 0; i < apex; ++i) builder.AddPolygon(MbTriangle{i, (i + 1) % apex, apex});
  SPtr<MbFaceShell> shell = builder.TakeShell();
  if (!shell->CheckClosed()) return rt_ParameterError;
  result = MakeSPtr<MbSolid>(std::move(shell), names);
  return rt_Success;
}

}  // namespace

MbResultType ElementarySolid(Points points, ElementaryShellType type, const MbSNameMaker& names,
                             SPtr<MbSolid>& result) {
  result = nullptr;
  const size_t needed = type == et_Block || type == et_Pyramid ? 4 : 3;
  if (points.size() < needed || !std::ranges::all_of(points, IsFinite<MbCartPoint3D>)) return rt_ParameterError;
  switch (type) {
    case et_Sphere: return BodyOfRevolution(points[0], points[1], points[2], HalfDisc(), names, result);
    case et_Cylinder:
      return BodyOfRevolution(points[0], points[1], points[2], Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), names,
                              result);
    case et_Cone:
      // The centre of the base is the second point here, and the apex serves as the top.
      return BodyOfRevolution(points[1], points[0], points[2], Polygon({{0, 0}, {1, 0}, {0, 1}}), names, result);
    case et_Block: return Block(points, names, result);
    case et_Pyramid: return Pyramid(points, names, result);
  }
  return rt_ParameterError;
}
