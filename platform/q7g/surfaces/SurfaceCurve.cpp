/*
 * Carries curves drawn in the parameters of a surface into space, and finds such a curve for a
 * given space curve. Points and derivatives pass through the parameter curve first and the surface
 * second. When the surface is a plane, Lifted replaces the pair by a plain space curve, and the
 * pieces, the NURBS form and the samples are taken from that. ProjectCurve goes the opposite way,
 * following the space curve point by point with NearestParams.
 */
#include "q7g/surfaces/SurfaceCurve.h"

#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/curves/PlaneCurves.h"
#include "q7g/curves/Sampling.h"
#include "q7g/surfaces/ElementarySurfaces.h"

MbSurfaceCurve::MbSurfaceCurve(MbeCurveType type, SPtr<MbSurface> surface, SPtr<MbCurve> curve)
    : MbCurve3D(type), m_surface(std::move(surface)), m_curve(std::move(curve)) {
  const auto pointAt = [this](const MbCartPoint& uv) { return m_surface->PointOn(uv); };
  // A curve may close in space though not in its parameters: a line from u = 0 to u = 2 pi around
  // a cylinder ends where it began. Boundedness is tested first, as only a bounded curve has end
  // points to compare.
  m_closed = m_curve->IsClosed() ||
             (m_curve->IsBounded() &&
              Coincide(pointAt(m_curve->GetStartPoint()), pointAt(m_curve->GetEndPoint()), Math::metricPrecision));
}

MbCartPoint3D MbSurfaceCurve::PointOn(double t) const { return m_surface->PointOn(m_curve->PointOn(IntoRange(t))); }

MbVector3D MbSurfaceCurve::FirstDer(double t) const {
  t = IntoRange(t);
  const MbSurface::Derivatives slopes = m_surface->DerivativesOn(m_curve->PointOn(t));
  const MbVector rate = m_curve->FirstDer(t);
  // The chain rule: with du = (2, 0, 0), dv = (0, 0, 1) and a rate of (3, 4), the derivative is
  // (6, 0, 4).
  return slopes.du * rate.x + slopes.dv * rate.y;
}

SPtr<MbCurve3D> MbSurfaceCurve::Transformed(const Matrix& matrix) const {
  // The parameter curve is shared unchanged, because a transformed surface has the image of each
  // point at the same parameters.
  return MakeSPtr<MbSurfaceCurve>(m_surface->Transformed(matrix), m_curve);
}

SPtr<MbCurve3D> MbSurfaceCurve::Reversed() const { return MakeSPtr<MbSurfaceCurve>(m_surface, m_curve->Reversed()); }

SPtr<MbCurve3D> MbSurfaceCurve::Lifted() const {
  // Asking the basis surface lets a curve-bounded piece of a plane count as a plane too.
  const auto* plane = m_surface->GetBasisSurface().As<MbPlane>();
  return plane ? Lift(*m_curve, plane->GetPlacement()) : nullptr;
}

void MbSurfaceCurve::AppendSmoothPieces(std::vector<Ptr>& pieces) const {
  if (const Ptr lifted = Lifted()) return lifted->AppendSmoothPieces(pieces);
  for (SPtr<MbCurve>& piece : m_curve->SmoothPieces()) {
    pieces.push_back(MakeSPtr<MbSurfaceCurve>(m_surface, std::move(piece)));
  }
}

SPtr<MbNurbs3D> MbSurfaceCurve::NurbsCurve() const {
  const Ptr lifted = Lifted();
  // The base class is named explicitly, since a plain call would come back to this override.
  return lifted ? lifted->NurbsCurve() : MbCurve3D::NurbsCurve();
}

std::vector<double> MbSurfaceCurve::Sample(const MbStepData& step) const {
  if (const Ptr lifted = Lifted()) return lifted->Sample(step);
  // A step over whole turns of the surface would look straight.
  const auto turnsFar = [this](double from, double to) {
    const MbVector move = m_curve->PointOn(to) - m_curve->PointOn(from);
    return std::ranges::any_of(std::array{MbSurface::kU, MbSurface::kV}, [&](int axis) {
      return m_surface->IsPeriodic(axis) && std::abs(move[axis]) > m_surface->GetPeriod(axis) / 2;
    });
  };
  // First the parameter curve is sampled coarsely, then steps that move more than half a period
  // are split, and last the steps are refined in space. A line three turns around a cylinder has
  // its ends above each other, so without the middle stage it could pass for a straight line.
  return Refine(q7g::RefineSteps(m_curve->Sample(q7g::StepsOfAngle(Math::kHalfPi)), step, turnsFar), step);
}

SPtr<MbCurve3D> MbSurfaceCurve::Part(double t1, double t2) const {
  SPtr<MbCurve> part = m_curve->Trimmed(t1, t2);
  return part ? MakeSPtr<MbSurfaceCurve>(m_surface, std::move(part)) : nullptr;
}

MbSurfaceIntersectionCurve::MbSurfaceIntersectionCurve(SPtr<MbSurface> surface, SPtr<MbCurve> curve,
                                                       SPtr<MbSurface> secondSurface, SPtr<MbCurve> secondCurve,
                                                       int buildType)
    : MbSurfaceCurve(kType, std::move(surface), std::move(curve)),
      m_secondSurface(std::move(secondSurface)),
      m_secondCurve(std::move(secondCurve)),
      m_buildType(buildType) {}

SPtr<MbCurve3D> MbSurfaceIntersectionCurve::Transformed(const Matrix& matrix) const {
  return MakeSPtr<MbSurfaceIntersectionCurve>(GetSurface()->Transformed(matrix), GetCurve(),
                                              m_secondSurface->Transformed(matrix), m_secondCurve, m_buildType);
}

SPtr<MbCurve3D> MbSurfaceIntersectionCurve::Reversed() const {
  // Both parameter curves turn round together, so that they keep running the same way.
  return MakeSPtr<MbSurfaceIntersectionCurve>(GetSurface(), GetCurve()->Reversed(), m_secondSurface,
                                              m_secondCurve->Reversed(), m_buildType);
}

SPtr<MbCurve> ProjectCurve(const MbSurface& surface, const MbCurve3D& curve) {
  constexpr double kFineTurn = Math::kPi / 60;
  constexpr size_t kStepsOnStraightPiece = 4;
  // Written as a negation so that a span that is not a number is refused along with an empty one.
  if (!curve.IsBounded() || !(curve.GetSpan() > 0)) return nullptr;
  if (const auto* plane = surface.GetBasisSurface().As<MbPlane>()) return Flatten(curve, plane->GetPlacement());

  // Sampling at 12 degrees and cutting each step in four gives turns of about 3 degrees. A
  // straight curve, sampled at its two ends, still gets 5 points, because its image in the
  // parameters of a curved surface may bend.
  const std::vector<double> params =
      q7g::Subdivided(curve.Sample(q7g::StepsOfAngle(kFineTurn * kStepsOnStraightPiece)), kStepsOnStraightPiece);
  // The second point settles the period, and the open parameter should the first lie in a pole.
  MbCartPoint last = surface.NearestParams(curve.PointOn(params[1]));
  std::vector<MbCartPoint> points;
  for (const double t : params) {
    // Each result is the guess for the next point, so the parameters run on across a seam: two
    // turns around a cylinder cover 4 pi instead of jumping back after the first.
    last = surface.NearestParams(curve.PointOn(t), last);
    points.push_back(last);
  }
  return MbPolyline::Through(std::move(points));
}
