/*
 * Turns Open CASCADE's curves and surfaces into ours: an adaptor tells the kind of geometry, and a
 * switch builds the matching class. Lines, conics and elementary surfaces keep their analytic
 * form, swept surfaces send their profile back through the curve conversion, and the remaining
 * kinds end as splines. The area of a face counts where a surface may lack bounds or where ours
 * covers just one part of theirs. Null geometry on the way becomes a `Standard_ConstructionError`.
 */
#include "q7g/occt/FromGeometry.h"

#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SweptSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_ConstructionError.hxx>

#include "q7g/curves/Arc.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SplineSurface.h"
#include "q7g/surfaces/SweptSurfaces.h"

namespace occt {
namespace {

constexpr int kMostFittedSpans = 200;
constexpr int kMostFittedDegree = 8;

template <class T>
SPtr<T> Required(SPtr<T> geometry) {
  if (!geometry) throw Standard_ConstructionError();
  return geometry;
}

MbKnots KnotsOf(int degree, const TColStd_Array1OfReal& sequence) {
  return {static_cast<size_t>(degree), {sequence.begin(), sequence.end()}};
}

template <class Frame>
MbPlacement3D PlacementOf(const Frame& frame) {
  return MbPlacement3D(MbMatrix3D(FromOcct(frame.Location()), FromOcct(frame.XDirection()),
                                  FromOcct(frame.YDirection()), FromOcct(frame.Direction())));
}

SPtr<MbCurve3D> ArcOf(const gp_Elips& ellipse, double first, double last) {
  const MbArc3D whole(PlacementOf(ellipse.Position()), ellipse.MajorRadius(), ellipse.MinorRadius());
  // A sweep within `angleEpsilon` of a full turn, or beyond it, becomes exactly one, so rounding
  // leaves no gap in a closed ellipse.
  const double angle = last - first > Math::kTwoPi - Math::angleEpsilon ? Math::kTwoPi : last - first;
  // The vector to the start and the derivative there serve as the new half-axes, so the arc's own
  // parameter begins at 0. For radii 2 and 1 and `first` at a quarter turn they are (0, 1) and
  // (-2, 0).
  return MakeSPtr<MbArc3D>(whole.GetCentre(), whole.PointOn(first) - whole.GetCentre(), whole.FirstDer(first), angle);
}

// Changes the spline.
SPtr<MbCurve3D> NurbsOf(const Handle(Geom_BSplineCurve) & spline) {
  if (spline.IsNull()) throw Standard_ConstructionError();
  // A periodic spline leaves out the poles that wrap round. Once it is no longer periodic, its
  // knot sequence has as many entries as poles plus degree plus 1.
  if (spline->IsPeriodic()) spline->SetNotPeriodic();
  std::vector<MbCartPoint3D> points;
  std::vector<double> weights;
  for (int i = 1; i <= spline->NbPoles(); ++i) {
    points.push_back(FromOcct(spline->Pole(i)));
    if (spline->IsRational()) weights.push_back(spline->Weight(i));
  }
  return Required(
      MbNurbs3D::Create(KnotsOf(spline->Degree(), spline->KnotSequence()), std::move(points), std::move(weights)));
}

// Changes the spline.
SPtr<MbSurface> SplineOf(const Handle(Geom_BSplineSurface) & spline) {
  if (spline->IsUPeriodic()) spline->SetUNotPeriodic();
  if (spline->IsVPeriodic()) spline->SetVNotPeriodic();
  std::vector<MbCartPoint3D> points;
  std::vector<double> weights;
  for (int i = 1; i <= spline->NbUPoles(); ++i) {
    for (int j = 1; j <= spline->NbVPoles(); ++j) {
      points.push_back(FromOcct(spline->Pole(i, j)));
      if (spline->IsURational() || spline->IsVRational()) weights.push_back(spline->Weight(i, j));
    }
  }
  return Required(MbSplineSurface::Create(KnotsOf(spline->UDegree(), spline->UKnotSequence()),
                                          KnotsOf(spline->VDegree(), spline->VKnotSequence()), std::move(points),
                                          std::move(weights)));
}

// Ours is only that half of the double cone on which the area lies.
SPtr<MbSurface> ConeOf(const gp_Cone& cone, const MbRect& area) {
  // The radius at `v` is the reference radius plus `v` times the sine. With radius 1, a half-angle
  // of 30 degrees and the area's centre at -6 it is -2: the area lies beyond the apex, and
  // changing the sign of radius and slope makes it positive there.
  const double side = cone.RefRadius() + area.GetCentre().y * std::sin(cone.SemiAngle()) < 0 ? -1 : 1;
  return MakeSPtr<MbConeSurface>(PlacementOf(cone.Position()), side * cone.RefRadius(),
                                 side * std::tan(cone.SemiAngle()));
}

SPtr<MbSurface> TorusOf(const gp_Torus& torus, const MbRect& area) {
  const double major = torus.MajorRadius(), minor = torus.MinorRadius();
  if (major >= minor) return MakeSPtr<MbTorusSurface>(PlacementOf(torus.Position()), major, minor);
  // The tube crosses the axis, so the sign of the distance from it picks the part. Radii 1 and 2
  // with the centre at pi give -1, hence false.
  return SpindleTorusPart(PlacementOf(torus.Position()), major, minor,
                          major + minor * std::cos(area.GetCentre().y) > 0);
}

// The curve that a surface sweeps: whole where it is bounded.
SPtr<MbCurve3D> ProfileOf(const GeomAdaptor_Surface& swept, double first, double last) {
  const Handle(Geom_Curve) curve = Handle(Geom_SweptSurface)::DownCast(swept.Surface())->BasisCurve();
  // A line has no ends, so the range of the area limits it; a circle is taken with its full turn.
  if (Precision::IsInfinite(curve->FirstParameter())) return FromOcct(curve, first, last);
  return FromOcct(curve, curve->FirstParameter(), curve->LastParameter());
}

}  // namespace

SPtr<MbCurve3D> FromOcct(const Handle(Geom_Curve) & curve, double first, double last) {
  if (curve.IsNull() || !(first < last)) throw Standard_ConstructionError();
  const GeomAdaptor_Curve piece(curve, first, last);
  switch (piece.GetType()) {
    case GeomAbs_Line: return MakeSPtr<MbLineSegment3D>(FromOcct(piece.Value(first)), FromOcct(piece.Value(last)));
    case GeomAbs_Circle:
      return ArcOf({piece.Circle().Position(), piece.Circle().Radius(), piece.Circle().Radius()}, first, last);
    case GeomAbs_Ellipse: return ArcOf(piece.Ellipse(), first, last);
    default: break;
  }
  if (!piece.Curve()->IsPeriodic()) {
    // A trimmed curve refuses parameters outside a basis that is not periodic, so a range that
    // overshoots a spline's end by rounding is clamped first.
    first = std::max(first, piece.Curve()->FirstParameter());
    last = std::min(last, piece.Curve()->LastParameter());
  }
  const Handle(Geom_Curve) trimmed = new Geom_TrimmedCurve(piece.Curve(), first, last);
  // An offset curve is in general no spline, so it is fitted within `metricNear`. If the fit
  // yields no curve, `NurbsOf` throws.
  if (piece.GetType() != GeomAbs_OffsetCurve) return NurbsOf(GeomConvert::CurveToBSplineCurve(trimmed));
  return NurbsOf(
      GeomConvert_ApproxCurve(trimmed, Math::metricNear, GeomAbs_C1, kMostFittedSpans, kMostFittedDegree).Curve());
}

SPtr<MbSurface> FromOcct(const Handle(Geom_Surface) & surface, const MbRect& area) {
  const GeomAdaptor_Surface basis(surface);
  switch (basis.GetType()) {
    case GeomAbs_Plane: return MakeSPtr<MbPlane>(PlacementOf(basis.Plane().Position()));
    case GeomAbs_Cylinder:
      return MakeSPtr<MbCylinderSurface>(PlacementOf(basis.Cylinder().Position()), basis.Cylinder().Radius());
    case GeomAbs_Cone: return ConeOf(basis.Cone(), area);
    case GeomAbs_Sphere:
      return MakeSPtr<MbSphereSurface>(PlacementOf(basis.Sphere().Position()), basis.Sphere().Radius());
    case GeomAbs_Torus: return TorusOf(basis.Torus(), area);
    case GeomAbs_SurfaceOfExtrusion:
      return MakeSPtr<MbExtrusionSurface>(ProfileOf(basis, area.pmin.x, area.pmax.x), FromOcct(basis.Direction()));
    // Here `u` is the angle and `v` runs along the profile, so the range comes from `y`, unlike an
    // extrusion's.
    case GeomAbs_SurfaceOfRevolution:
      return MakeSPtr<MbRevolutionSurface>(
          ProfileOf(basis, area.pmin.y, area.pmax.y),
          MbAxis3D(FromOcct(basis.AxeOfRevolution().Location()), FromOcct(basis.AxeOfRevolution().Direction())));
    case GeomAbs_BSplineSurface:
    case GeomAbs_BezierSurface: return SplineOf(GeomConvert::SurfaceToBSplineSurface(basis.Surface()));
    default:
      // Other kinds, such as offsets, may be unbounded, and a spline needs finite ranges, so the
      // area is cut out first.
      return SplineOf(GeomConvert::SurfaceToBSplineSurface(
          new Geom_RectangularTrimmedSurface(basis.Surface(), area.pmin.x, area.pmax.x, area.pmin.y, area.pmax.y)));
  }
}

}  // namespace occt
