/*
 * Arcs are evaluated, measured, cut and converted from a centre and two vectors `u` and `v`, with
 * the angle as parameter. Moving, reversing and cutting build a new arc with other vectors and
 * leave the old one as it is. Where `IsCircular` holds, length and nearest parameter have closed
 * forms; otherwise the base curve supplies them. `NurbsCurve` takes its piece ends from `Sample`,
 * which sizes steps by the major axis.
 */
#include "q7g/curves/Arc.h"

#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/curves/Sampling.h"

namespace {

// Three points whose chords meet at a smaller angle lie on a line; the centre would be too far away to compute with.
constexpr double kCollinearSine = 1e-7;
// Relative to the squared length of `u`: at length 10 the squares may differ by 1e-7.
constexpr double kRoundness = 1e-9;

double CrossLength2(const MbVector& a, const MbVector& b) { return Cross(a, b) * Cross(a, b); }
double CrossLength2(const MbVector3D& a, const MbVector3D& b) { return Cross(a, b).Length2(); }

double PositiveAngle(double angle) { return angle < 0 ? angle + Math::kTwoPi : angle; }

}  // namespace

// An angle within the tolerance of a full turn becomes exactly `kTwoPi`, because `IsClosed`
// compares for equality.
template <int Dim>
MbArcT<Dim>::MbArcT(const Point& centre, const Vector& u, const Vector& v, double angle)
    : MbCurveT<Dim>(kType),
      m_centre(centre),
      m_u(u),
      m_v(v),
      m_angle(angle < Math::kTwoPi - Math::angleEpsilon ? angle : Math::kTwoPi) {}

template <int Dim>
auto MbArcT<Dim>::Through(const Point& start, const Point& via, const Point& end) -> Ptr {
  const Vector a = via - start;
  const Vector b = end - start;
  if (Dim == 2 && Coincide(start, end) && !Coincide(start, via)) {
    return MakeSPtr<MbArcT>(start + a / 2, -a / 2, (-a / 2).Perpendicular());
  }
  const double aa = a.Length2();
  const double bb = b.Length2();
  const double area2 = CrossLength2(a, b);
  // Negated so that NaN and chords without length also end up as a segment, before anything is
  // divided by them.
  if (!(area2 > kCollinearSine * kCollinearSine * aa * bb) || Coincide(start, via) || Coincide(via, end)) {
    return MakeSPtr<MbLineSegmentT<Dim>>(start, end);
  }
  const Vector toCentre = (a * (bb * Dot(a, a - b)) + b * (aa * Dot(b, b - a))) / (2 * area2);
  // The tangent at `start` makes half the arc's angle with the chord `b`. From (1, 0) through (0,
  // 1) to (-1, 0) it is (0, 1), at 90 degrees to the chord, so the arc spans 180.
  const Vector tangent = (a / aa - b / bb).Normalized();
  return MakeSPtr<MbArcT>(start + toCentre, -toCentre, tangent * toCentre.Length(), 2 * Angle(tangent, b));
}

template <int Dim>
bool MbArcT<Dim>::IsCircular() const {
  const double tolerance = kRoundness * m_u.Length2();
  return std::abs(m_u.Length2() - m_v.Length2()) <= tolerance && std::abs(Dot(m_u, m_v)) <= tolerance;
}

template <int Dim>
auto MbArcT<Dim>::GetPrincipalAxes() const -> PrincipalAxes {
  if (IsCircular()) return {m_u, m_v, 0};
  // The squared length of `Arm(t)` peaks at this angle, so `major` is the longer axis. With u =
  // (1, 0) and v = (0, 2) it is a quarter turn, which gives major (0, 2) and minor (-1, 0).
  const double vertex = std::atan2(2 * Dot(m_u, m_v), m_u.Length2() - m_v.Length2()) / 2;
  return {Arm(vertex), FirstDer(vertex), -vertex};
}

template <int Dim>
auto MbArcT<Dim>::PointOn(double t) const -> Point {
  // Rounding in the sine of a full turn would otherwise keep the ends of a closed arc from being
  // equal.
  return m_centre + (t == 0 || t == Math::kTwoPi ? m_u : Arm(t));
}

template <int Dim>
double MbArcT<Dim>::NearestParam(const Point& point) const {
  if (!IsCircular()) return MbCurveT<Dim>::NearestParam(point);
  const double t = PositiveAngle(std::atan2(Dot(point - m_centre, m_v), Dot(point - m_centre, m_u)));
  if (t <= m_angle) return t;
  // In the gap beyond the arc the end nearer by angle wins: for a quarter arc, 170 degrees is 80
  // past the end but 190 short of the start.
  return t - m_angle < Math::kTwoPi - t ? m_angle : 0;
}

template <int Dim>
double MbArcT<Dim>::GetMetricLength() const {
  return IsCircular() ? GetRadius() * m_angle : MbCurveT<Dim>::GetMetricLength();
}

template <int Dim>
MbBox<Dim> MbArcT<Dim>::GetBox() const {
  MbBox<Dim> box;
  box.Add(PointOn(0));
  box.Add(PointOn(m_angle));
  for (int axis = 0; axis < Dim; ++axis) {
    const double reach = std::hypot(m_u[axis], m_v[axis]);
    // A coordinate peaks at atan2(v, u) and is lowest half a turn on; each counts only if the arc
    // gets there. Otherwise the ends already bound the box.
    if (PositiveAngle(std::atan2(m_v[axis], m_u[axis])) <= m_angle) box.pmax[axis] = m_centre[axis] + reach;
    if (PositiveAngle(std::atan2(-m_v[axis], -m_u[axis])) <= m_angle) box.pmin[axis] = m_centre[axis] - reach;
  }
  return box;
}

template <int Dim>
auto MbArcT<Dim>::Transformed(const Matrix& matrix) const -> Ptr {
  return MakeSPtr<MbArcT>(m_centre * matrix, m_u * matrix, m_v * matrix, m_angle);
}

template <int Dim>
auto MbArcT<Dim>::Reversed() const -> Ptr {
  if (IsClosed()) return MakeSPtr<MbArcT>(m_centre, m_u, -m_v);
  // Swaps t for angle - t, so the new arc starts at the old end and heads back.
  return MakeSPtr<MbArcT>(m_centre, Arm(m_angle), -FirstDer(m_angle), m_angle);
}

template <int Dim>
SPtr<MbNurbsT<Dim>> MbArcT<Dim>::NurbsCurve() const {
  constexpr size_t kQuadratic = 2;
  const std::vector<double> ends = Sample(q7g::StepsOfAngle(Math::kHalfPi));
  MbKnots knots{kQuadratic, {0, 0, 0}};
  std::vector<Point> points{PointOn(0)};
  std::vector<double> weights{1};
  for (size_t i = 1; i < ends.size(); ++i) {
    // A quarter step has weight cos 45° = 0.707, and its middle control point lies where the end
    // tangents meet. Doubled inner knots make the pieces join at points on the arc.
    const double weight = std::cos((ends[i] - ends[i - 1]) / 2);
    points.insert(points.end(), {m_centre + Arm((ends[i - 1] + ends[i]) / 2) / weight, PointOn(ends[i])});
    weights.insert(weights.end(), {weight, 1});
    knots.values.insert(knots.values.end(), kQuadratic, ends[i]);
  }
  knots.values.push_back(m_angle);
  return MbNurbsT<Dim>::Create(std::move(knots), std::move(points), std::move(weights));
}

template <int Dim>
std::vector<double> MbArcT<Dim>::Sample(const MbStepData& step) const {
  return q7g::EqualSteps(0, m_angle, step.StepsOnArc(GetPrincipalAxes().major.Length(), m_angle));
}

template <int Dim>
auto MbArcT<Dim>::Part(double t1, double t2) const -> Ptr {
  return MakeSPtr<MbArcT>(m_centre, Arm(t1), FirstDer(t1), t2 - t1);
}

template class MbArcT<2>;
template class MbArcT<3>;

SPtr<MbArc3D> ArcAbout(const MbAxis3D& axis, const MbCartPoint3D& start, double angle) {
  const MbCartPoint3D centre = axis.origin + axis.direction * Dot(start - axis.origin, axis.direction);
  // As long as the arm only if the axis direction has unit length; the path is a circle on that
  // condition.
  const MbVector3D ahead = Cross(axis.direction, start - centre);
  return MakeSPtr<MbArc3D>(centre, start - centre, angle < 0 ? -ahead : ahead, std::abs(angle));
}
