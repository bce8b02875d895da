/*
 * Builds curves, edges and surfaces from the geometric entities of a STEP file. `Edge` and
 * `Surface` first peel off the trims, offsets and surface curves around a basis entity, adding up
 * how often its sense is turned, then have the basis made and apply the ends, sense and offset.
 * `Curve` keeps what it made by entity id, `SurfaceOfBasis` does so for splines. `m_units` brings
 * lengths to millimetres and angles to radians on reading. Curves given in the parameters of a
 * surface are read by a second `Geometry` in parameter plane mode and laid on the surface by
 * `CurveOnSurface`.
 */
#include "q7g/exchange/StepGeometry.h"

#include <algorithm>

#include "q7g/curves/Arc.h"
#include "q7g/curves/Contour.h"
#include "q7g/curves/DerivedCurves.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/curves/PlaneCurves.h"
#include "q7g/exchange/StepKnots.h"
#include "q7g/occt/OffsetSurface.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SplineSurface.h"
#include "q7g/surfaces/SurfaceCurve.h"
#include "q7g/surfaces/SweptSurfaces.h"

namespace q7g::step {
namespace {

constexpr double kMillimetresPerMetre = 1000;
constexpr std::pair<std::string_view, double> kPrefixes[] = {{"KILO", 1e3},   {"HECTO", 1e2},  {"DECA", 1e1},
                                                             {"DECI", 1e-1},  {"CENTI", 1e-2}, {"MILLI", 1e-3},
                                                             {"MICRO", 1e-6}, {"NANO", 1e-9}};
// A vertex is taken for the end of its curve within this share of the curve's size.
constexpr double kEndReach = 1e-4;

// In metres or radians.
double SizeOfUnit(File& file, Entity unit) {
  double size = 1;
  // A unit may be defined by another, so the factors multiply: an inch of 25.4 millimetres gives
  // 25.4 * 0.001 = 0.0254. Definitions that run in a circle end when the work budget of the file
  // is spent.
  while (unit.Is("CONVERSION_BASED_UNIT")) {
    const Entity measure = file.Get(unit.Own("CONVERSION_BASED_UNIT", 1)[1]);
    const Attributes own = measure.Own("MEASURE_WITH_UNIT", 0);
    size *= own[0].Number();
    unit = file.Get(own[1]);
  }
  if (const Value& prefix = unit.Own("SI_UNIT", 1)[0]; !prefix.IsNull()) {
    const auto* known = std::ranges::find(kPrefixes, prefix.Text(), &std::pair<std::string_view, double>::first);
    // A prefix that is not in the table makes the size 0, which the test below refuses.
    size *= known == std::end(kPrefixes) ? 0 : known->second;
  }
  // The size must lie between 1e-12 and 1e12. The second test is negated so that NaN fails as well
  // as zero and negative sizes.
  if (!exchange::IsPlausible(size) || !(size * exchange::kLargestNumber >= 1)) unit.Fail("is no usable unit");
  return size;
}

// `kind` is "CURVE" or "SURFACE".
bool IsSpline(const Entity& entity, const std::string& kind) {
  return entity.Is("B_SPLINE_" + kind + "_WITH_KNOTS") || entity.Is("QUASI_UNIFORM_" + kind) ||
         entity.Is("UNIFORM_" + kind) || entity.Is("BEZIER_" + kind);
}

// In a parameter plane, the third is 0.
MbVector3D TripleOf(const Entity& owner, bool isParameterPlane) {
  const std::span<const Value> numbers = owner[1].Members();
  if (isParameterPlane && numbers.size() == 2) return {numbers[0].Number(), numbers[1].Number(), 0};
  if (numbers.size() != 3) owner.Fail("does not have three coordinates");
  return {numbers[0].Number(), numbers[1].Number(), numbers[2].Number()};
}

bool IsSurfaceCurve(const Entity& entity) {
  return entity.Is("SURFACE_CURVE") || entity.Is("SEAM_CURVE") || entity.Is("INTERSECTION_CURVE");
}

bool IsComposite(const Entity& entity) {
  return entity.Is("COMPOSITE_CURVE") || entity.Is("COMPOSITE_CURVE_ON_SURFACE") || entity.Is("BOUNDARY_CURVE") ||
         entity.Is("OUTER_BOUNDARY_CURVE");
}

bool IsTorus(const Entity& entity) { return entity.Is("TOROIDAL_SURFACE") || entity.Is("DEGENERATE_TOROIDAL_SURFACE"); }

// The parameter line takes the parameters of the ends from its surface, nearest to where it starts. Where the ends
// meet, it runs once around the surface, if it runs along a closed direction.
SPtr<MbCurve3D> LineBetween(const MbCurve3D& line, const MbSurface& surface, const std::vector<MbCartPoint3D>& ends) {
  if (ends.size() != 2) return nullptr;
  // On a closed surface a point has many parameters, a period apart. The search starts where the
  // line does, and the second end is sought from the first, so both stay on the same turn.
  MbCartPoint near(line.PointOn(0).x, line.PointOn(0).y);
  std::vector<double> params;
  for (const MbCartPoint3D& end : ends) {
    near = surface.NearestParams(end, near);
    params.push_back(line.NearestParam({near.x, near.y, 0}));
  }
  // The order of the ends is lost here: the piece runs the way of the line, and `Edge` compares
  // its ends with the vertices in the order that the sense asks for.
  const double t1 = std::min(params[0], params[1]);
  double t2 = std::max(params[0], params[1]);
  const MbVector3D along = line.FirstDer(0);
  for (const int axis : {MbSurface::kU, MbSurface::kV}) {
    // The line runs along this axis if its other component is negligible.
    const bool isAlong = along[axis] != 0 && std::abs(along[1 - axis]) <= Math::kNullLength * std::abs(along[axis]);
    if (ends[0] == ends[1] && surface.GetPeriod(axis) > 0 && isAlong) {
      // One turn is the period divided by the speed of the line: with a period of 2 pi and a speed
      // of 0.5 the parameter grows by 4 pi.
      t2 = t1 + surface.GetPeriod(axis) / std::abs(along[axis]);
    }
  }
  return t2 > t1 ? line.Trimmed(t1, t2) : nullptr;
}

std::vector<double> WeightsOf(const Entity& spline, std::string_view rationalType) {
  return spline.Is(rationalType) ? NumbersOf(spline.Own(rationalType, 0)[0]) : std::vector<double>();
}

bool RunsBetween(const MbCurve3D& curve, const MbCartPoint3D& from, const MbCartPoint3D& to) {
  // For a curve whose box has a diagonal of 200, the ends may miss the points by 0.02.
  const double reach = kEndReach * curve.GetBox().GetDiagonal();
  return Distance(curve.GetStartPoint(), from) <= reach && Distance(curve.GetEndPoint(), to) <= reach;
}

// The part of a line that sweeps all heights of the box when it turns about the axis.
SPtr<MbCurve3D> PartAtHeightsOf(const MbCurve3D& line, const MbAxis3D& axis, const MbCube& box) {
  double least = Math::kHuge, most = -Math::kHuge;
  for (int corner = 0; corner < 1 << 3; ++corner) {
    // Solves for the parameter at which the line is as high along the axis as the corner. The line
    // must not be perpendicular to the axis, or this divides by zero; `Revolution` has such lines
    // made into planes before.
    const double t =
        Dot(box.GetCorner(corner) - line.PointOn(0), axis.direction) / Dot(line.FirstDer(0), axis.direction);
    least = std::min(least, t);
    most = std::max(most, t);
  }
  return box.IsEmpty() ? nullptr : line.Trimmed(least, most);
}

// The half of a double cone on which the face lies.
SPtr<MbSurface> NappeOf(const Geometry::FaceExtent& face, const MbPlacement3D& placement, double radius, double slope) {
  double sumOfRadii = 0;
  for (const MbCartPoint3D& point : face.points) sumOfRadii += radius + slope * placement.GetPointInto(point).z;
  // Negative radii mean the other half of the cone. Turning the sign of both radius and slope
  // makes them positive there: with radius 5 and slope 1, a point at height -10 has the radius -5,
  // and with -5 and -1 it has -5 + 10 = 5. A face without points keeps the half as given.
  const double side = sumOfRadii < 0 ? -1 : 1;
  return MakeSPtr<MbConeSurface>(placement, side * radius, side * slope);
}

double DistanceOf(const Geometry::FaceExtent& face, const MbSurface& surface) {
  double sum = 0;
  for (const MbCartPoint3D& point : face.points) sum += surface.DistanceToPoint(point);
  return sum;
}

// The plane, cylinder or cone of a line that lies in one plane with the axis; else null.
SPtr<MbSurface> SurfaceOfMeridianLine(const MbCurve3D& line, const MbAxis3D& axis, const Geometry::FaceExtent& face) {
  const MbVector3D along = line.Tangent(0);
  // The part of the way from the axis to the point that is perpendicular to the axis; its length
  // is the radius there.
  const auto armOf = [&](const MbCartPoint3D& point) {
    return point - axis.origin - axis.direction * Dot(point - axis.origin, axis.direction);
  };
  // A point on the axis has no outward direction, so another one further along the line is taken.
  const MbCartPoint3D start = armOf(line.PointOn(0)).Length() > Math::metricNear
                                  ? line.PointOn(0)
                                  : line.PointOn(0) + along * std::max(1.0, face.box.GetDiagonal());
  const MbVector3D outward = armOf(start).Normalized(), around = Cross(axis.direction, outward);
  const double rise = Dot(along, axis.direction);
  // A line perpendicular to the axis stays at one height when it turns.
  if (std::abs(rise) < Math::angleEpsilon) return MakeSPtr<MbPlane>(start, around, along);
  // A line that passes the axis askew sweeps no elementary surface, and one that lies on the axis
  // sweeps none at all.
  if (std::abs(Dot(along, around)) > Math::metricPrecision || around.Length() < Math::metricNear) return nullptr;
  // The origin is the foot of `start` on the axis, and the third direction is the one in which the
  // line rises, so the height grows along the line.
  const MbPlacement3D placement(
      MbMatrix3D(start - armOf(start), outward, around, axis.direction * (rise > 0 ? 1 : -1)));
  // How much the radius grows per unit of height: a line that goes 0.6 outward and 0.8 up has the
  // slope 0.75.
  const double slope = Dot(along, outward) / std::abs(rise);
  if (std::abs(slope) < Math::angleEpsilon) return MakeSPtr<MbCylinderSurface>(placement, armOf(start).Length());
  return NappeOf(face, placement, armOf(start).Length(), slope);
}

// The offset of a surface with its parameters, at least where the curve of parameters runs; null where the offset
// that is made takes other parameters.
SPtr<MbSurface> OffsetAlong(const SPtr<MbSurface>& surface, const SPtr<MbCurve>& curve, double distance) {
  constexpr int kChecks = 8;
  MbCube box = MbSurfaceCurve(surface, curve).GetBox();
  const MbVector3D margin(std::abs(distance), std::abs(distance), std::abs(distance));
  // The offset surface lies up to `distance` outside the box of the curve.
  box = {box.pmin - margin, box.pmax + margin};
  const SPtr<MbSurface> offset = occt::OffsetSurface(*surface, distance, box);
  for (int i = 0; offset && i <= kChecks; ++i) {
    // Nine points from end to end of the curve are compared with the surface moved along its
    // normal. The same parameters must lead to the same place, or the curve would lie elsewhere on
    // the offset.
    const MbCartPoint uv = curve->PointOn(curve->GetTMin() + curve->GetSpan() * i / kChecks);
    const MbCartPoint3D expected = surface->PointOn(uv) + surface->Normal(uv) * distance;
    if (Distance(offset->PointOn(uv), expected) > kEndReach * box.GetDiagonal()) return nullptr;
  }
  return offset;
}

}  // namespace

Units UnitsOfContext(File& file, const Value& context) {
  Units units;
  const Entity entity = file.Get(context);
  if (!entity.Is("GLOBAL_UNIT_ASSIGNED_CONTEXT")) return units;
  for (const Value& reference : entity.Own("GLOBAL_UNIT_ASSIGNED_CONTEXT", 2)[0].Members()) {
    const Entity unit = file.Get(reference);
    // The inch of 0.0254 metres becomes 25.4. A kind of unit that the context does not list keeps
    // its default.
    if (unit.Is("LENGTH_UNIT")) units.length = SizeOfUnit(file, unit) * kMillimetresPerMetre;
    if (unit.Is("PLANE_ANGLE_UNIT")) units.angle = SizeOfUnit(file, unit);
  }
  return units;
}

double Geometry::Radius(const Entity& owner, size_t attribute) const {
  const double radius = std::abs(Length(owner[attribute]));
  // The sign is dropped, but a radius near zero would give a curve or surface without extent.
  if (radius < Math::LengthEps) owner.Fail("has no radius");
  return radius;
}

MbCartPoint3D Geometry::Point(const Value& reference) {
  return ToPoint(TripleOf(m_file.Get(reference, "CARTESIAN_POINT"), m_isParameterPlane) * m_units.length);
}

std::vector<MbCartPoint3D> Geometry::Points(const Value& list) {
  std::vector<MbCartPoint3D> points;
  for (const Value& reference : list.Members()) points.push_back(Point(reference));
  return points;
}

MbVector3D Geometry::Direction(const Value& reference, const MbVector3D& otherwise) {
  // An absent direction and one too short to be normalized are both replaced by `otherwise`.
  if (reference.IsNull()) return otherwise;
  const MbVector3D direction = TripleOf(m_file.Get(reference, "DIRECTION"), m_isParameterPlane);
  return direction.Length() < Math::kNullLength ? otherwise : direction.Normalized();
}

// Its length only scales parameters, which are not used.
MbVector3D Geometry::Vector(const Value& reference) { return Direction(m_file.Get(reference, "VECTOR")[1]); }

MbMatrix3D Geometry::Matrix(const Value& reference) {
  const Entity entity = m_file.Get(reference);
  if (entity.Is("AXIS2_PLACEMENT_3D")) {
    return MbPlacement3D(Point(entity[1]), Direction(entity[2]), Direction(entity[3], {1, 0, 0})).GetMatrixFrom();
  }
  if (entity.Is("AXIS2_PLACEMENT_2D") && m_isParameterPlane) {
    return MbPlacement3D(Point(entity[1]), {0, 0, 1}, Direction(entity[2], {1, 0, 0})).GetMatrixFrom();
  }
  if (!entity.Is("CARTESIAN_TRANSFORMATION_OPERATOR_3D")) entity.FailAsUnknown("a placement");
  // Writers disagree on how many names come first.
  constexpr size_t kOperands = 5;
  const Attributes all = entity.Own(entity.Type(), 0);
  // The five operands are the last attributes, so all before them are skipped: two of seven. An
  // entity with fewer than five skips none and fails at the first index that it lacks.
  const Attributes operands = entity.Own(entity.Type(), all.values.size() - std::min(kOperands, all.values.size()));
  const MbPlacement3D right(Point(operands[2]), Direction(operands[4]), Direction(operands[0], {1, 0, 0}));
  MbMatrix3D matrix = right.GetMatrixFrom();
  // The placement is right-handed. If the second axis of the file points against its Y axis, the
  // operator mirrors, which a placement cannot express.
  if (Dot(Direction(operands[1], right.GetAxisY()), right.GetAxisY()) < 0) matrix.ScaleY(-1);
  // Without a scale the size stays as it is.
  if (!operands[3].IsNull()) matrix.Scale(operands[3].Number());
  if (matrix.IsSingular()) entity.Fail("has no scale");
  return matrix;
}

MbAxis3D Geometry::AxisOf(const Value& reference) {
  const Entity placement = m_file.Get(reference, "AXIS1_PLACEMENT");
  return {Point(placement[1]), Direction(placement[2])};
}

Geometry::BasisCurve Geometry::BasisOf(const Value& reference) {
  BasisCurve basis{m_file.Get(reference)};
  // Trims and surface curves may wrap each other in any order. A circle of references ends when
  // the work budget of the file is spent.
  for (;;) {
    const Entity& entity = basis.entity;
    if (entity.Is("TRIMMED_CURVE")) {
      // Two reversals cancel out: false compared with false gives true.
      basis = {m_file.Get(entity[1]), basis.sameSense == entity[4].Flag()};
    } else if (IsSurfaceCurve(entity)) {
      const Value& curve = entity.Own("SURFACE_CURVE", 1)[0];
      // Where the curve in space is left out, the one on a surface stands in for it.
      basis.entity = curve.IsNull() ? PcurveOf(entity) : m_file.Get(curve);
    } else {
      return basis;
    }
  }
}

SPtr<MbCurve3D> Geometry::Spline(const Entity& entity) {
  std::vector<MbCartPoint3D> points = Points(entity.Own("B_SPLINE_CURVE", 1)[1]);
  // The knots need the number of points, so they are made before the points are moved away.
  MbKnots knots = KnotsOfCurve(entity, points.size());
  return MbNurbs3D::Create(std::move(knots), std::move(points), WeightsOf(entity, "RATIONAL_B_SPLINE_CURVE"));
}

SPtr<MbCurve3D> Geometry::NewCurve(const Entity& entity) {
  if (entity.Is("LINE")) return MakeSPtr<MbLine3D>(Point(entity[1]), Vector(entity[2]));
  if (entity.Is("CIRCLE")) return MakeSPtr<MbArc3D>(Placement(entity[1]), Radius(entity, 2), Radius(entity, 2));
  if (entity.Is("ELLIPSE")) return MakeSPtr<MbArc3D>(Placement(entity[1]), Radius(entity, 2), Radius(entity, 3));
  if (entity.Is("POLYLINE")) return MbPolyline3D::Through(Points(entity[1]));
  if (IsComposite(entity)) return Composite(entity);
  // No ends are known here, so an unbounded line of parameters fails. Within a parameter plane
  // such a curve is refused as unknown.
  if (entity.Is("PCURVE") && !m_isParameterPlane) return CurveOnSurface(entity, {});
  if (!IsSpline(entity, "CURVE")) entity.FailAsUnknown("a curve");
  return Spline(entity);
}

SPtr<MbCurve3D> Geometry::Curve(const Entity& entity) {
  // The reference is held while `NewCurve` may add the segments of a composite curve, so
  // `m_curves` must be a container that keeps its references valid when it grows.
  SPtr<MbCurve3D>& curve = m_curves[entity.GetId()];
  if (!curve) curve = NewCurve(entity);
  if (!curve) entity.Fail("is no valid curve");
  return curve;
}

// Any piece of a parabola or a hyperbola is one quadratic span.
SPtr<MbCurve3D> Geometry::OpenConic(const Entity& entity, const MbCartPoint3D& from, const MbCartPoint3D& to) {
  const MbPlacement3D placement = Placement(entity[1]);
  const double y1 = placement.GetPointInto(from).y, y2 = placement.GetPointInto(to).y;
  // The middle control point is where the tangents at both ends meet. For a parabola with y * y =
  // 4 * f * x, f = 1 and ends at y = -2 and 2, it is (-1, 0). The sign of the focal distance
  // decides to which side the parabola opens.
  MbCartPoint control(y1 * y2 / (4 * std::copysign(Radius(entity, 2), entity[2].Number())), (y1 + y2) / 2);
  double weight = 1;
  if (entity.Is("HYPERBOLA")) {
    const double a = Radius(entity, 2), b = Radius(entity, 3);
    // The parameters of the ends follow from y = b * sinh(t) alone, so both are taken to lie on
    // the branch with positive x. With a = b = 1 and t from -1 to 1 the weight is cosh(1) = 1.543
    // and the control point (0.648, 0).
    const double t1 = std::asinh(y1 / b), t2 = std::asinh(y2 / b);
    weight = std::cosh((t2 - t1) / 2);
    control = {a * std::cosh((t1 + t2) / 2) / weight, b * std::sinh((t1 + t2) / 2) / weight};
  }
  return MbNurbs3D::Create(MbKnots::Uniform(2, 3), {from, placement.GetPointFrom(control), to}, {1, weight, 1});
}

// The first curve on a surface whose parameters are read, else the first.
Entity Geometry::PcurveOf(const Entity& surfaceCurve) {
  std::optional<Entity> first;
  for (const Value& reference : surfaceCurve.Own("SURFACE_CURVE", 1)[1].Members()) {
    Entity candidate = m_file.Get(reference);
    // The list may hold bare surfaces too, which have no curve to offer.
    if (!candidate.Is("PCURVE")) continue;
    if (ParameterMap(BasisSurfaceOf(candidate[1]).entity)) return candidate;
    // If no parameters can be read, this one is still returned, so that `CurveOnSurface` can name
    // the reason for the failure.
    if (!first) first = std::move(candidate);
  }
  if (!first) surfaceCurve.Fail("has no curve in space nor on a surface");
  return *first;
}

// What a parameter of a curve in the file is multiplied by to give ours; null where ours are not in proportion.
std::optional<double> Geometry::ParameterUnitOf(const Entity& curve) {
  // Our lines run by length along a unit direction, those of the file by multiples of their
  // vector. A vector of length 2 in a file in metres gives 2000.
  if (curve.Is("LINE")) return Length(m_file.Get(curve[2], "VECTOR")[2]);
  if (curve.Is("CIRCLE") || curve.Is("ELLIPSE")) return m_units.angle;
  if (IsSpline(curve, "CURVE")) return 1;
  return std::nullopt;
}

// From the parameters of a basis surface in the file to those of its `ParameterSurface`; null where they are not read.
std::optional<MbMatrix3D> Geometry::ParameterMap(const Entity& surface) {
  const double length = m_units.length, angle = m_units.angle;
  std::optional<MbMatrix3D> map;
  if (surface.Is("PLANE")) map = MbMatrix3D::Scaling(length, length, 1);
  // The first parameter is an angle and the second a height, so each has a unit of its own.
  if (surface.Is("CYLINDRICAL_SURFACE") || surface.Is("CONICAL_SURFACE")) map = MbMatrix3D::Scaling(angle, length, 1);
  if (surface.Is("SPHERICAL_SURFACE") || IsTorus(surface)) map = MbMatrix3D::Scaling(angle, angle, 1);
  if (IsSpline(surface, "SURFACE")) map = MbMatrix3D();
  if (surface.Is("SURFACE_OF_LINEAR_EXTRUSION") || surface.Is("SURFACE_OF_REVOLUTION")) {
    const BasisCurve swept = BasisOf(surface[1]);
    // A reversed swept curve would need a map that also turns its parameters about, so it counts
    // as not read.
    const std::optional<double> along = swept.sameSense ? ParameterUnitOf(swept.entity) : std::nullopt;
    // Ours turn the swept curve about the axis by u, and the file's by v.
    if (along && surface.Is("SURFACE_OF_LINEAR_EXTRUSION")) map = MbMatrix3D::Scaling(*along, 1, 1);
    // The map swaps the two: with degrees and a factor of 1 along the curve, (3, 90) in the file
    // becomes (pi / 2, 3). The swap also turns the parameters over, which `CurveOnSurface` takes
    // into account for offsets.
    if (along && surface.Is("SURFACE_OF_REVOLUTION")) map = MbMatrix3D({}, {0, *along, 0}, {angle, 0, 0}, {0, 0, 1});
  }
  // A swept line whose vector has no length gives a singular map.
  return map && !map->IsSingular() ? map : std::nullopt;
}

// A curve that a surface sweeps, with the parameters of the file. An unbounded one reaches far beyond any face.
SPtr<MbCurve3D> Geometry::SweptCurve(const Value& reference) {
  constexpr double kReach = 1e8;
  // The sense is dropped, since `ParameterMap` has refused reversed curves before this is asked
  // for.
  const SPtr<MbCurve3D> curve = Curve(BasisOf(reference).entity);
  if (curve->IsBounded()) return curve;
  // The trimmed piece is given the range from -1e8 to 1e8 again, so each parameter still means the
  // same point of the line.
  return MakeSPtr<MbReparamCurve3D>(curve->Trimmed(-kReach, kReach), -kReach, kReach);
}

// A basis surface with the parameters of the file, after `ParameterMap`. A torus that ours cannot hold whole, since
// its tube passes through the axis or its major radius is negative, is its tube turned about the axis.
Geometry::OrientedSurface Geometry::ParameterSurface(const Entity& entity) {
  if (entity.Is("SURFACE_OF_LINEAR_EXTRUSION")) {
    const Entity vector = m_file.Get(entity[2], "VECTOR");
    // The direction carries the length of its vector, which is why `ParameterMap` leaves the
    // second parameter as it is.
    return {MakeSPtr<MbExtrusionSurface>(SweptCurve(entity[1]), Direction(vector[1]) * Length(vector[2]))};
  }
  if (entity.Is("SURFACE_OF_REVOLUTION")) {
    return {MakeSPtr<MbRevolutionSurface>(SweptCurve(entity[1]), AxisOf(entity[2]))};
  }
  // The signed major radius is compared, so each negative one comes here too.
  if (IsTorus(entity) && Length(entity[2]) < Radius(entity, 3)) {
    const MbPlacement3D placement = Placement(entity[1]);
    const double minor = Radius(entity, 3);
    // The arc starts on the side away from the axis and goes up along it first, as the tube of a
    // torus does. Its centre lies across the axis if the major radius is negative.
    const auto tube = MakeSPtr<MbArc3D>(placement.GetOrigin() + placement.GetAxisX() * Length(entity[2]),
                                        placement.GetAxisX() * minor, placement.GetAxisZ() * minor);
    return {MakeSPtr<MbRevolutionSurface>(tube, MbAxis3D(placement.GetOrigin(), placement.GetNormal()))};
  }
  return SurfaceOfBasis(entity, {});
}

// The ends bound a line of parameters.
SPtr<MbCurve3D> Geometry::CurveOnSurface(const Entity& pcurve, const std::vector<MbCartPoint3D>& ends) {
  const BasisSurface basis = BasisSurfaceOf(pcurve[1]);
  const std::optional<MbMatrix3D> map = ParameterMap(basis.entity);
  // This comes before the surface is made, since `ParameterSurface` relies on a map having been
  // found.
  if (!map) pcurve.Fail("lies on a surface whose parameters are not read");
  const auto [surface, sameSense] = ParameterSurface(basis.entity);
  const Entity representation = m_file.Get(pcurve[2], "DEFINITIONAL_REPRESENTATION");
  const std::span<const Value> items = representation.Own("REPRESENTATION", 0)[1].Members();
  if (items.empty()) pcurve.Fail("has no curve");
  // Lengths stay as they are in the file because `map` scales them afterwards; scaling here too
  // would do it twice. Angles are still needed for the trims of arcs.
  Geometry parameters(m_file, {.length = 1, .angle = m_units.angle}, true);
  SPtr<MbCurve3D> flat = parameters.Bounded(m_file.Get(items[0]));
  // The map goes first: `LineBetween` compares the line with parameters of our surface.
  if (flat) flat = flat->Transformed(*map);
  if (flat && !flat->IsBounded()) flat = LineBetween(*flat, *surface, ends);
  SPtr<MbCurve> curve = flat ? Flatten(*flat, {}) : nullptr;
  if (!curve) pcurve.Fail("has no bounded curve");
  // Without an offset the sense of the surface does not matter. With one, a reversed surface and a
  // map that mirrors each turn the normal over, and both together leave it as it is.
  if (basis.offset == 0) return MakeSPtr<MbSurfaceCurve>(surface, std::move(curve));
  // The normal of ours is that of the file's where the map keeps the turn of the parameters.
  const double offset = sameSense == map->IsLeft() ? -basis.offset : basis.offset;
  SPtr<MbSurface> offsetSurface = OffsetAlong(surface, curve, offset);
  if (!offsetSurface) pcurve.Fail("lies on an offset surface whose parameters are not read");
  return MakeSPtr<MbSurfaceCurve>(std::move(offsetSurface), std::move(curve));
}

// The segments follow each other within a small share of the size of the chain.
SPtr<MbCurve3D> Geometry::Composite(const Entity& entity) {
  auto chain = MakeSPtr<MbContour3D>();
  for (const Value& reference : entity.Own("COMPOSITE_CURVE", 1)[0].Members()) {
    const Entity segment = m_file.Get(reference);
    if (!segment.Is("COMPOSITE_CURVE_SEGMENT") && !segment.Is("REPARAMETRISED_COMPOSITE_CURVE_SEGMENT")) {
      segment.FailAsUnknown("the segment of a curve");
    }
    // A composite curve that contains itself comes back to `Bounded` from here, where the depth is
    // counted.
    SPtr<MbCurve3D> piece = Bounded(m_file.Get(segment[2]));
    if (piece && !segment[1].Flag()) piece = piece->Reversed();
    // A piece without extent is left out, and its neighbours must then meet by themselves.
    if (piece && !chain->AddSegment(piece)) segment.Fail("is unbounded");
  }
  // A chain of size 500 may have gaps of 0.05. An empty one has no box to measure, so it is told
  // apart first.
  const double reach = chain->IsEmpty() ? 0 : kEndReach * chain->GetBox().GetDiagonal();
  if (chain->IsEmpty() || !chain->CheckConnection(reach)) entity.Fail("is no chain of connected curves");
  chain->CheckClosed(reach);
  return chain;
}

// Null for a piece without extent.
SPtr<MbCurve3D> Geometry::Bounded(const Entity& entity) {
  // Counts the calls that are open at once, not all that were made, hence the decrement at the
  // end.
  if (++m_nesting > exchange::kMostNesting) entity.Fail("is a part of itself, or nests too deeply");
  SPtr<MbCurve3D> bounded;
  if (IsSurfaceCurve(entity)) {
    const Value& curve = entity.Own("SURFACE_CURVE", 1)[0];
    bounded = Bounded(curve.IsNull() ? PcurveOf(entity) : m_file.Get(curve));
  } else if (entity.Is("TRIMMED_CURVE")) {
    const Entity basis = m_file.Get(entity[1]);
    const SPtr<MbCurve3D> curve = Curve(basis);
    // The parameters are read against the same basis that is trimmed. With a false sense the curve
    // runs from the first trim to the second against its own direction.
    bounded = curve->Trimmed(ParameterAt(basis, *curve, entity[2]), ParameterAt(basis, *curve, entity[3]),
                             entity[4].Flag() ? 1 : -1);
  } else {
    bounded = Curve(entity);
  }
  --m_nesting;
  return bounded;
}

SPtr<MbCurveEdge> Geometry::Edge(const Value& reference, SPtr<MbVertex> begin, SPtr<MbVertex> end, bool sameSense) {
  const auto [entity, basisSense] = BasisOf(reference);
  const MbCartPoint3D from = begin->GetCartPoint(), to = end->GetCartPoint();
  // The edge runs along the basis curve if neither or both of the two senses are reversed.
  const bool isAlong = sameSense == basisSense;
  SPtr<MbCurve3D> piece;
  if (entity.Is("PARABOLA") || entity.Is("HYPERBOLA")) {
    // This piece is built from one vertex to the other, so it needs no sense.
    piece = OpenConic(entity, from, to);
  } else if (!entity.Is("LINE")) {
    const SPtr<MbCurve3D> curve = entity.Is("PCURVE") ? CurveOnSurface(entity, {from, to}) : Curve(entity);
    // A curve that already ends at the vertices is shared as a whole, without a copy. A closed one
    // is shared only if the edge starts and ends at one place; between two different points it
    // must be cut.
    if ((from == to || !curve->IsClosed()) && RunsBetween(*curve, isAlong ? from : to, isAlong ? to : from)) {
      return MakeSPtr<MbCurveEdge>(std::move(begin), std::move(end), curve, isAlong);
    }
    // The sense picks one of the two ways around a closed curve.
    piece = curve->Trimmed(curve->NearestParam(from), curve->NearestParam(to), isAlong ? 1 : -1);
  }
  if (piece) return MakeSPtr<MbCurveEdge>(std::move(begin), std::move(end), std::move(piece));
  // A line needs no curve, since its vertices say all. An edge that starts and ends at the same
  // vertex without any piece has no extent and gives null.
  return begin == end ? nullptr : MakeSPtr<MbCurveEdge>(std::move(begin), std::move(end));
}

// A trim is a point, a parameter or both. A line's parameter counts lengths of its vector, a conic's angles.
double Geometry::ParameterAt(const Entity& basis, const MbCurve3D& curve, const Value& trim) {
  const std::span<const Value> choices = trim.Members();
  // A point wins over a parameter, since it does not depend on how the curve is parametrized.
  const auto point = std::ranges::find_if(choices, &Value::IsReference);
  if (point != choices.end()) return curve.NearestParam(Point(*point));
  const double parameter = choices.empty() ? 0 : choices.front().Number();
  // On a circle in a file in degrees, 90 becomes pi / 2. An empty trim counts as 0.
  return parameter * ParameterUnitOf(basis).value_or(1);
}

// Only arcs keep their trims: the rest of a circle may lie across the axis about which it is turned.
SPtr<MbCurve3D> Geometry::Profile(const Value& reference) {
  const auto [entity, sameSense] = BasisOf(reference);
  const SPtr<MbCurve3D> curve = Curve(entity);
  // The trims are those of the outermost entity, while `sameSense` holds the senses of all the
  // trims around the basis.
  if (const Entity trimmed = m_file.Get(reference); trimmed.Is("TRIMMED_CURVE") && curve->As<MbArc3D>()) {
    return curve->Trimmed(ParameterAt(entity, *curve, trimmed[2]), ParameterAt(entity, *curve, trimmed[3]),
                          sameSense ? 1 : -1);
  }
  // The direction of the profile decides the side to which the swept surface faces, so a reversed
  // one has to be turned.
  return sameSense ? curve : curve->Reversed();
}

SPtr<MbSurface> Geometry::Cone(const Entity& entity, const FaceExtent& face) {
  const double slope = std::tan(entity[3].Number() * m_units.angle);
  // A half angle of almost zero makes a cylinder, which needs a radius. A true cone may have the
  // radius 0 at its placement, so `Length` is used for it below.
  if (std::abs(slope) < Math::angleEpsilon) return MakeSPtr<MbCylinderSurface>(Placement(entity[1]), Radius(entity, 2));
  return NappeOf(face, Placement(entity[1]), Length(entity[2]), slope);
}

SPtr<MbSurface> Geometry::Extrusion(const Entity& entity) {
  const SPtr<MbCurve3D> profile = Profile(entity[1]);
  if (!profile) return nullptr;
  if (profile->IsBounded()) return MakeSPtr<MbExtrusionSurface>(profile, Vector(entity[2]));
  // An unbounded profile is a straight line, and moving it along the vector sweeps a plane.
  return MakeSPtr<MbPlane>(profile->PointOn(0), profile->FirstDer(0), Vector(entity[2]));
}

SPtr<MbSurface> Geometry::Revolution(const Entity& entity, const FaceExtent& face) {
  const MbAxis3D axis = AxisOf(entity[2]);
  SPtr<MbCurve3D> profile = Profile(entity[1]);
  if (profile && !profile->IsBounded()) {
    // Planes, cylinders and cones are preferred, as they need no cut profile.
    if (SPtr<MbSurface> elementary = SurfaceOfMeridianLine(*profile, axis, face)) return elementary;
    // What is left passes the axis askew. The face's box bounds it, so a face with an empty box
    // gives null, which the caller reports.
    profile = PartAtHeightsOf(*profile, axis, face.box);
  }
  return profile ? MakeSPtr<MbRevolutionSurface>(profile, axis) : nullptr;
}

SPtr<MbSurface> Geometry::SplineSurface(const Entity& entity) {
  const std::span<const Value> rows = entity.Own("B_SPLINE_SURFACE", 1)[2].Members();
  std::vector<MbCartPoint3D> points;
  for (const Value& row : rows) {
    // The points go into one flat list, where a shorter row would shift all that follow.
    if (row.Members().size() != rows.front().Members().size()) entity.Fail("has rows of different lengths");
    for (const Value& reference : row.Members()) points.push_back(Point(reference));
  }
  MbKnots uKnots = KnotsOfSurface(entity, MbSurface::kU, rows.size());
  // Twelve points in four rows give three along v. The counts are taken before the points are
  // moved away.
  MbKnots vKnots = KnotsOfSurface(entity, MbSurface::kV, points.size() / rows.size());
  return MbSplineSurface::Create(std::move(uKnots), std::move(vKnots), std::move(points),
                                 WeightsOf(entity, "RATIONAL_B_SPLINE_SURFACE"));
}

// Where the tube passes through the axis, a face lies on the outer or on the inner part. A degenerate torus names its
// part, and so does a negative major radius; the inner part then faces outward.
Geometry::OrientedSurface Geometry::Torus(const Entity& entity, const FaceExtent& face) {
  const MbPlacement3D placement = Placement(entity[1]);
  const double major = std::abs(Length(entity[2])), minor = Radius(entity, 3);
  // A negative major radius turns the normal over, which the second value reports while the torus
  // itself is made with the positive one.
  if (major >= minor) return {MakeSPtr<MbTorusSurface>(placement, major, minor), entity[2].Number() > 0};
  const SPtr<MbSurface> outer = SpindleTorusPart(placement, major, minor, true);
  const SPtr<MbSurface> inner = SpindleTorusPart(placement, major, minor, false);
  if (entity.Is("DEGENERATE_TOROIDAL_SURFACE")) return {entity[4].Flag() ? outer : inner, entity[4].Flag()};
  // With major 2 and minor 5 the tube crosses the axis, and the part with the smaller sum of
  // distances to the points of the face wins. A face without points has the sum 0 for both and
  // gets the outer part.
  return {DistanceOf(face, *inner) < DistanceOf(face, *outer) ? inner : outer, entity[2].Number() >= 0};
}

Geometry::OrientedSurface Geometry::NewSurface(const Entity& entity, const FaceExtent& face) {
  if (entity.Is("PLANE")) return {MakeSPtr<MbPlane>(Placement(entity[1]))};
  if (entity.Is("CYLINDRICAL_SURFACE")) return {MakeSPtr<MbCylinderSurface>(Placement(entity[1]), Radius(entity, 2))};
  // Cones, tori and surfaces of revolution look at the face, because the entity alone may leave
  // open which part is meant.
  if (entity.Is("CONICAL_SURFACE")) return {Cone(entity, face)};
  if (entity.Is("SPHERICAL_SURFACE")) return {MakeSPtr<MbSphereSurface>(Placement(entity[1]), Radius(entity, 2))};
  if (IsTorus(entity)) return Torus(entity, face);
  if (entity.Is("SURFACE_OF_LINEAR_EXTRUSION")) return {Extrusion(entity)};
  if (entity.Is("SURFACE_OF_REVOLUTION")) return {Revolution(entity, face)};
  if (!IsSpline(entity, "SURFACE")) entity.FailAsUnknown("a surface");
  return {SplineSurface(entity)};
}

Geometry::BasisSurface Geometry::BasisSurfaceOf(const Value& reference) {
  BasisSurface basis{m_file.Get(reference)};
  for (;;) {
    const Entity& entity = basis.entity;
    // Reversing one parameter turns the normal over, reversing both leaves it.
    if (entity.Is("RECTANGULAR_TRIMMED_SURFACE") && entity[6].Flag() != entity[7].Flag()) {
      basis.sameSense = !basis.sameSense;
    }
    // The distance is signed by the turns met so far. An offset of 2 inside one turning trim is
    // added as -2 and becomes 2 at the end; an offset of 2 around such a trim ends as -2. The sum
    // is thus measured along the normal of the basis.
    if (entity.Is("OFFSET_SURFACE")) basis.offset += basis.sameSense ? Length(entity[2]) : -Length(entity[2]);
    if (!entity.Is("RECTANGULAR_TRIMMED_SURFACE") && !entity.Is("CURVE_BOUNDED_SURFACE") &&
        !entity.Is("OFFSET_SURFACE")) {
      // Each offset was taken along the normal as it is outside of it; a trim within turns that normal too.
      if (!basis.sameSense) basis.offset = -basis.offset;
      return basis;
    }
    // In all three kinds the surface inside is attribute 1.
    basis.entity = m_file.Get(entity[1]);
  }
}

// Other kinds than splines are cheap to make again, and may depend on the face.
Geometry::OrientedSurface Geometry::SurfaceOfBasis(const Entity& entity, const FaceExtent& face) {
  if (const auto known = m_surfaces.find(entity.GetId()); known != m_surfaces.end()) return known->second;
  OrientedSurface made = NewSurface(entity, face);
  if (!made.surface) entity.Fail("is no valid surface");
  if (IsSpline(entity, "SURFACE")) m_surfaces.emplace(entity.GetId(), made);
  return made;
}

Geometry::OrientedSurface Geometry::Surface(const Value& reference, const FaceExtent& face) {
  const auto [entity, sameSense, offset] = BasisSurfaceOf(reference);
  auto [surface, basisSense] = SurfaceOfBasis(entity, face);
  // The offset is given along the normal of the file's basis; where ours faces the other way, its
  // sign changes.
  if (offset != 0) surface = occt::OffsetSurface(*surface, basisSense ? offset : -offset, face.box);
  if (!surface) entity.Fail("is no valid surface");
  // The result faces as the file's surface does if neither or both of the wrappers and our basis
  // are reversed.
  return {surface, sameSense == basisSense};
}

}  // namespace q7g::step
