/*
 * Turns our curves and surfaces into those of Open CASCADE, choosing the simplest kind that still
 * fits. A curve comes with the range of parameters it covers, a surface with a flag that says
 * whether its normal is opposite to ours. Open CASCADE's elementary surfaces have no room for skew
 * or uneven scale, so placements that have them are built in local coordinates and mapped as
 * splines. The box of a face gives finite limits to surfaces that would otherwise go on for ever.
 */
#include "q7g/occt/ToGeometry.h"

#include <GeomConvert.hxx>
#include <GeomFill_Generator.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_ConstructionError.hxx>

#include "q7g/curves/Arc.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SplineSurface.h"
#include "q7g/surfaces/SweptSurfaces.h"

namespace occt {
namespace {

constexpr double kRelativeEpsilon = 1e-10;
// How far, in sizes of its box, a face's surface goes on beyond the face.
constexpr double kMargin = 0.1;

// Open CASCADE wants each knot once, with its multiplicity beside it: 0, 0, 0, 0.5, 1, 1, 1
// becomes the values 0, 0.5, 1 and the repeats 3, 1, 3. The lookup needs sorted knots.
struct DistinctKnots {
  explicit DistinctKnots(const MbKnots& knots) : DistinctKnots(knots, knots.Distinct()) {}
  DistinctKnots(const MbKnots& knots, const std::vector<double>& distinct)
      : values(1, static_cast<int>(distinct.size())), repeats(1, values.Upper()) {
    for (int i = 1; i <= values.Upper(); ++i) {
      values(i) = distinct[i - 1];
      repeats(i) = static_cast<int>(std::ranges::equal_range(knots.values, distinct[i - 1]).size());
    }
  }

  // Must stay before `repeats`, whose size is taken from it during construction.
  TColStd_Array1OfReal values;
  TColStd_Array1OfInteger repeats;
};

Handle(Geom_BSplineCurve) SplineOf(const SPtr<MbNurbs3D>& nurbs) {
  if (!nurbs) throw Standard_ConstructionError();
  const int count = static_cast<int>(nurbs->GetPoints().size());
  TColgp_Array1OfPnt poles(1, count);
  TColStd_Array1OfReal weights(1, count);
  for (int i = 0; i < count; ++i) {
    poles(i + 1) = ToOcct(nurbs->GetPoints()[i]);
    // No weights means a spline that is not rational, which equals one with all weights 1.
    weights(i + 1) = nurbs->GetWeights().empty() ? 1 : nurbs->GetWeights()[i];
  }
  const DistinctKnots knots(nurbs->GetKnots());
  return new Geom_BSplineCurve(poles, weights, knots.values, knots.repeats, static_cast<int>(nurbs->GetDegree()));
}

CurvePiece ConicOf(const MbArc3D& arc) {
  const auto frame = [&](const MbVector3D& x, const MbVector3D& y) {
    return gp_Ax2(ToOcct(arc.GetCentre()), ToOcct(Cross(x, y).Normalized()), ToOcct(x));
  };
  if (arc.IsCircular()) return {new Geom_Circle(frame(arc.GetU(), arc.GetV()), arc.GetRadius()), 0, arc.GetAngle()};
  auto [major, minor, start] = arc.GetPrincipalAxes();
  if (major.Length() < minor.Length()) {
    // `Geom_Ellipse` refuses a major radius below the minor one. Swapping the axes with one sign
    // changed is a quarter turn, so the start moves back by as much: a start of 0 becomes -pi/2,
    // which the next step takes to 3 pi/2.
    minor = -std::exchange(major, minor);
    start -= Math::kHalfPi;
  }
  // Open CASCADE misses the sections of an elliptic edge that starts at a negative parameter.
  start -= Math::kTwoPi * std::floor(start / Math::kTwoPi);
  return {new Geom_Ellipse(frame(major, minor), major.Length(), minor.Length()), start, start + arc.GetAngle()};
}

Handle(Geom_Curve) BoundedCurveOf(const MbCurve3D& curve) {
  const CurvePiece piece = ToOcct(curve);
  // A line or an open arc would otherwise be swept along its whole infinite line or full circle.
  if (curve.IsClosed() || piece.curve->IsKind(STANDARD_TYPE(Geom_BoundedCurve))) return piece.curve;
  return new Geom_TrimmedCurve(piece.curve, piece.first, piece.last);
}

// Splines are the one kind of surface that every affine map keeps.
OrientedSurface Mapped(const Handle(Geom_Surface) & bounded, const MbMatrix3D& matrix) {
  const Handle(Geom_BSplineSurface) spline = GeomConvert::SurfaceToBSplineSurface(bounded);
  for (int i = 1; i <= spline->NbUPoles(); ++i) {
    for (int j = 1; j <= spline->NbVPoles(); ++j) {
      const gp_Pnt& pole = spline->Pole(i, j);
      // Moving the poles is enough: an affine map leaves the weights of a rational surface as they
      // are.
      spline->SetPole(i, j, ToOcct(MbCartPoint3D(pole.X(), pole.Y(), pole.Z()) * matrix));
    }
  }
  return {Handle(Geom_Surface)(spline)};
}

OrientedSurface PlaneOf(const MbCartPoint3D& origin, const MbVector3D& x, const MbVector3D& y) {
  return {new Geom_Plane(gp_Ax3(ToOcct(origin), ToOcct(Cross(x, y).Normalized()), ToOcct(x)))};
}

// A cylinder wherever the curve looks like a circle from the direction, as the mitred end of a pipe does.
OrientedSurface ExtrusionOf(const MbCurve3D& curve, const MbVector3D& direction) {
  if (curve.IsStraight()) return PlaneOf(curve.PointOn(0), curve.FirstDer(0), direction);
  const MbVector3D axis = direction.Normalized();
  if (const auto* arc = curve.As<MbArc3D>()) {
    const auto across = [&](const MbVector3D& vector) { return vector - axis * Dot(vector, axis); };
    // The arc is projected along the axis. A pipe of radius 5 mitred at 45 degrees ends in an
    // ellipse with half-axes 5 and 7.07, whose shadow is a circle of radius 5 again.
    const MbArc3D shadow(arc->GetCentre(), across(arc->GetU()), across(arc->GetV()));
    if (shadow.IsCircular()) {
      const gp_Ax3 frame(ToOcct(shadow.GetCentre()), ToOcct(axis), ToOcct(shadow.GetU()));
      // The normal of their cylinder points outwards. Ours follows the direction of the curve, so
      // an arc that runs clockwise about the axis needs the flag.
      return {new Geom_CylindricalSurface(frame, shadow.GetRadius()),
              Dot(Cross(shadow.GetU(), shadow.GetV()), axis) < 0};
    }
  }
  return {new Geom_SurfaceOfLinearExtrusion(BoundedCurveOf(curve), ToOcct(axis))};
}

bool KeepsCirclesAboutZ(const MbPlacement3D& placement) {
  // Gives Z the length of X, so that a stretch along the axis does not count. Axes of lengths 2, 2
  // and 5 pass if they are square to each other; 2, 3 and 5 do not.
  const MbVector3D axisZ = placement.GetAxisZ().Normalized() * placement.GetAxisX().Length();
  return MbMatrix3D({}, placement.GetAxisX(), placement.GetAxisY(), axisZ).IsSimilarity();
}

// Keeps directions only: callers put the lengths into the radii. The frame is right-handed even
// for a left-handed placement, which is why they pass on `IsLeft` as the flag.
gp_Ax3 FrameOf(const MbPlacement3D& placement) {
  return {ToOcct(placement.GetOrigin()), ToOcct(placement.GetAxisZ()), ToOcct(placement.GetAxisX())};
}

OrientedSurface CylinderOf(const MbCylinderSurface& cylinder) {
  const MbPlacement3D& placement = cylinder.GetPlacement();
  // Going by way of the extrusion lets an uneven placement still give a true cylinder where its
  // section is circular, and a swept ellipse elsewhere.
  return ExtrusionOf(MbArc3D(placement, cylinder.GetRadius(), cylinder.GetRadius()), placement.GetAxisZ());
}

OrientedSurface ConeOf(const MbConeSurface& cone, MbCube box) {
  const MbPlacement3D& placement = cone.GetPlacement();
  if (cone.GetRadius() < 0) {
    // `Geom_ConicalSurface` takes no negative radius, so the origin moves to the apex. Radius -2
    // with slope 0.5 reaches 0 at height 4; the second call then has radius 0 and goes no deeper.
    const MbMatrix3D toApex = MbMatrix3D::Translation(placement.GetAxisZ() * (-cone.GetRadius() / cone.GetSlope()));
    return ConeOf(MbConeSurface(placement * toApex, 0, cone.GetSlope()), box);
  }
  if (KeepsCirclesAboutZ(placement)) {
    const double widening = placement.GetAxisX().Length();
    // The scales across and along the axis both change the slope: 0.5 with lengths 2 and 4 becomes
    // 0.25.
    const double halfAngle = std::atan(cone.GetSlope() * widening / placement.GetAxisZ().Length());
    return {new Geom_ConicalSurface(FrameOf(placement), halfAngle, cone.GetRadius() * widening), placement.IsLeft()};
  }
  // Enlarged while still in outer coordinates, where the margin is measured, and then taken into
  // the cone's own.
  box.Enlarge(kMargin * box.GetDiagonal());
  box.Transform(placement.GetMatrixInto());
  const MbRect range = cone.GetRange();
  // Open CASCADE measures `v` along the slant, not the axis. A slope of 0.75 gives 1.25 per unit
  // of height, so height 4 is at `v` 5.
  const double slantPerHeight = std::hypot(1, cone.GetSlope());
  const Handle(Geom_Surface) local = new Geom_ConicalSurface({}, std::atan(cone.GetSlope()), cone.GetRadius());
  return Mapped(new Geom_RectangularTrimmedSurface(local, std::max(range.pmin.y, box.pmin.z) * slantPerHeight,
                                                   std::min(range.pmax.y, box.pmax.z) * slantPerHeight, false),
                placement.GetMatrixFrom());
}

// `make` gives the surface for a frame and a scale.
template <class Make>
OrientedSurface RoundSurfaceOf(const MbPlacement3D& placement, const Make& make) {
  // Without a similarity the surface is made in a plain frame at scale 1, and the whole placement
  // is applied to its poles.
  if (!placement.GetMatrixFrom().IsSimilarity()) return Mapped(make(gp_Ax3(), 1), placement.GetMatrixFrom());
  return {make(FrameOf(placement), placement.GetAxisX().Length()), placement.IsLeft()};
}

OrientedSurface SphereOf(const MbSphereSurface& sphere) {
  return RoundSurfaceOf(sphere.GetPlacement(), [&](const gp_Ax3& frame, double scale) {
    return new Geom_SphericalSurface(frame, sphere.GetRadius() * scale);
  });
}

OrientedSurface TorusOf(const MbTorusSurface& torus) {
  return RoundSurfaceOf(torus.GetPlacement(), [&](const gp_Ax3& frame, double scale) {
    return new Geom_ToroidalSurface(frame, torus.GetMajorRadius() * scale, torus.GetMinorRadius() * scale);
  });
}

// Files lose the ends of an arc, and the whole of one that reaches the axis would sweep two surfaces.
Handle(Geom_Curve) ProfileOf(const MbRevolutionSurface& revolution) {
  if (const auto* arc = revolution.GetCurve()->As<MbArc3D>()) {
    const MbAxis3D& axis = revolution.GetAxis();
    const double distance = Cross(arc->GetCentre() - axis.origin, axis.direction).Length();
    // With its centre 3 from the axis and a half-axis of 5, the full circle could cross the axis;
    // a spline holds just the arc.
    if (!arc->IsClosed() && distance < arc->GetPrincipalAxes().major.Length()) return SplineOf(arc->NurbsCurve());
  }
  return BoundedCurveOf(*revolution.GetCurve());
}

OrientedSurface RevolutionOf(const MbRevolutionSurface& revolution) {
  const gp_Ax1 axis(ToOcct(revolution.GetAxis().origin), ToOcct(revolution.GetAxis().direction));
  const Handle(Geom_Surface) surface = new Geom_SurfaceOfRevolution(ProfileOf(revolution), axis);
  // `Mapped` always gives a spline, so the surface of revolution is kept where the matrix changes
  // nothing within the tolerance.
  if (revolution.GetMatrix().IsSingleEps(kRelativeEpsilon)) return {surface};
  return Mapped(surface, revolution.GetMatrix());
}

OrientedSurface RuledOf(const MbRuledSurface& ruled) {
  GeomFill_Generator generator;
  for (const SPtr<MbCurve3D>& curve : {ruled.GetFirstCurve(), ruled.GetSecondCurve()}) {
    const SPtr<MbNurbs3D> nurbs = curve->NurbsCurve();
    // Both curves get the range 0 to 1, so that the rulings join equal parameters. A missing
    // spline makes `SplineOf` throw.
    generator.AddCurve(SplineOf(nurbs ? nurbs->WithRange(0, 1) : nullptr));
  }
  generator.Perform(Math::paramEpsilon);
  return {generator.Surface()};
}

OrientedSurface SplineOf(const MbSplineSurface& spline) {
  const MbKnots& u = spline.GetKnots(MbSurface::kU);
  const MbKnots& v = spline.GetKnots(MbSurface::kV);
  const int rows = static_cast<int>(u.PointCount());
  const int columns = static_cast<int>(v.PointCount());
  TColgp_Array2OfPnt poles(1, rows, 1, columns);
  TColStd_Array2OfReal weights(1, rows, 1, columns);
  for (int i = 0; i < rows * columns; ++i) {
    // Our points are stored row by row: with four columns, index 6 is pole (2, 3).
    poles(i / columns + 1, i % columns + 1) = ToOcct(spline.GetPoints()[i]);
    weights(i / columns + 1, i % columns + 1) = spline.GetWeights().empty() ? 1 : spline.GetWeights()[i];
  }
  const DistinctKnots uKnots(u), vKnots(v);
  return {new Geom_BSplineSurface(poles, weights, uKnots.values, vKnots.values, uKnots.repeats, vKnots.repeats,
                                  static_cast<int>(u.degree), static_cast<int>(v.degree))};
}

}  // namespace

CurvePiece ToOcct(const MbCurve3D& curve) {
  if (curve.IsStraight()) {
    // The line's parameter is a length, because its direction has unit size.
    const MbVector3D way = curve.GetEndPoint() - curve.GetStartPoint();
    return {new Geom_Line(ToOcct(curve.GetStartPoint()), ToOcct(way)), 0, way.Length()};
  }
  if (const auto* arc = curve.As<MbArc3D>()) return ConicOf(*arc);
  // A curve of another class that amounts to a single arc is sent round again as that arc, and so
  // stays a conic.
  if (const auto pieces = curve.SmoothPieces(); pieces.size() == 1 && pieces.front()->As<MbArc3D>()) {
    return ToOcct(*pieces.front());
  }
  const Handle(Geom_BSplineCurve) spline = SplineOf(curve.NurbsCurve());
  return {Handle(Geom_Curve)(spline), spline->FirstParameter(), spline->LastParameter()};
}

OrientedSurface ToOcct(const MbSurface& surface, const MbCube& box) {
  const MbSurface& basis = surface.GetBasisSurface();
  if (const auto* plane = basis.As<MbPlane>()) {
    // Any point of the plane may be its origin; one near the face keeps the parameters there
    // small.
    const MbCartPoint3D nearFace = plane->PointOn(plane->NearestParams(box.GetCentre()));
    return PlaneOf(nearFace, plane->GetAxisX(), plane->GetAxisY());
  }
  if (const auto* cylinder = basis.As<MbCylinderSurface>()) return CylinderOf(*cylinder);
  if (const auto* cone = basis.As<MbConeSurface>()) return ConeOf(*cone, box);
  if (const auto* sphere = basis.As<MbSphereSurface>()) return SphereOf(*sphere);
  if (const auto* torus = basis.As<MbTorusSurface>()) return TorusOf(*torus);
  if (const auto* sweep = basis.As<MbExtrusionSurface>()) return ExtrusionOf(*sweep->GetCurve(), sweep->GetDirection());
  if (const auto* revolution = basis.As<MbRevolutionSurface>()) return RevolutionOf(*revolution);
  if (const auto* ruled = basis.As<MbRuledSurface>()) return RuledOf(*ruled);
  if (const auto* spline = basis.As<MbSplineSurface>()) return SplineOf(*spline);
  // `OffsetSurface` turns this into a null result.
  throw Standard_ConstructionError();
}

MbRect AreaOver(const Geom_Surface& surface, const MbCube& box) {
  MbRect area;
  surface.Bounds(area.pmin.x, area.pmax.x, area.pmin.y, area.pmax.y);
  // Zero is clamped into the bounds, so a range from 2 to 5 starts at 2.
  const gp_Pnt start =
      surface.Value(std::clamp(0.0, area.pmin.x, area.pmax.x), std::clamp(0.0, area.pmin.y, area.pmax.y));
  // The box lies within this sum of the start, and doubling it leaves room. A diagonal of 10 at a
  // distance of 30 gives 80, which replaces just the infinite bounds.
  const double reach = 2 * (box.GetDiagonal() + start.Distance(ToOcct(box.GetCentre())));
  for (const int axis : {MbSurface::kU, MbSurface::kV}) {
    if (Precision::IsInfinite(area.pmin[axis])) area.pmin[axis] = -reach;
    if (Precision::IsInfinite(area.pmax[axis])) area.pmax[axis] = reach;
  }
  return area;
}

}  // namespace occt
