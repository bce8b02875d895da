/*
 * Implements lines, segments and polylines, whose points, nearest parameters and parts follow
 * directly from their stored points. A segment runs over 0 to 1, and side i of a polyline over i
 * to i + 1, so the whole part of a parameter picks the side and the rest the place on it. Cutting
 * a line or a segment gives a segment, while a cut polyline goes through `Through`, which also
 * decides whether the result is closed.
 */
#include "q7g/curves/Line.h"

#include "q7g/curves/Nurbs.h"
#include "q7g/curves/Sampling.h"

template <int Dim>
double MbLineT<Dim>::NearestParam(const Point& point) const {
  // The direction need not have unit length: with origin (1, 0), direction (2, 0) and point (4, 3)
  // the parameter is 6 / 4 = 1.5. A zero direction would divide by zero and gives 0 instead.
  return this->IntoRange(m_direction == Vector() ? 0 : Dot(point - m_origin, m_direction) / m_direction.Length2());
}

template <int Dim>
auto MbLineT<Dim>::Transformed(const Matrix& matrix) const -> Ptr {
  // The direction is not normalised, so that a parameter still leads to the image of its old
  // point.
  return MakeSPtr<MbLineT>(m_origin * matrix, m_direction * matrix);
}

template <int Dim>
auto MbLineT<Dim>::Reversed() const -> Ptr {
  // Turns t into -t, which is a proper reversal on a range symmetric about 0.
  return MakeSPtr<MbLineT>(m_origin, -m_direction);
}

template <int Dim>
auto MbLineT<Dim>::Part(double t1, double t2) const -> Ptr {
  return MakeSPtr<MbLineSegmentT<Dim>>(PointOn(t1), PointOn(t2));
}

template <int Dim>
MbBox<Dim> MbLineSegmentT<Dim>::GetBox() const {
  MbBox<Dim> box{m_start, m_start};
  box.Add(m_end);
  return box;
}

template <int Dim>
auto MbLineSegmentT<Dim>::Transformed(const Matrix& matrix) const -> Ptr {
  return MakeSPtr<MbLineSegmentT>(m_start * matrix, m_end * matrix);
}

template <int Dim>
auto MbLineSegmentT<Dim>::Reversed() const -> Ptr {
  return MakeSPtr<MbLineSegmentT>(m_end, m_start);
}

template <int Dim>
void MbLineSegmentT<Dim>::AppendSmoothPieces(std::vector<Ptr>& pieces) const {
  if (!Coincide(m_start, m_end)) pieces.push_back(this->Share());
}

template <int Dim>
SPtr<MbNurbsT<Dim>> MbLineSegmentT<Dim>::NurbsCurve() const {
  // The knots are 0 0 1 1, so the spline keeps the range 0 to 1.
  return MbNurbsT<Dim>::Create(MbKnots::Uniform(1, 2), {m_start, m_end});
}

template <int Dim>
std::vector<double> MbLineSegmentT<Dim>::Sample(const MbStepData& step) const {
  return q7g::EqualSteps(0, 1, step.StepsOnLine(GetMetricLength()));
}

template <int Dim>
auto MbLineSegmentT<Dim>::Part(double t1, double t2) const -> Ptr {
  return MakeSPtr<MbLineSegmentT>(PointOn(t1), PointOn(t2));
}

template <int Dim>
MbPolylineT<Dim>::MbPolylineT(std::vector<Point> points, bool closed)
    : MbCurveT<Dim>(kType), m_points(std::move(points)), m_closed(closed) {
  // A closed polyline stores its first point once; a repeated one would add a side without length.
  // Two points are left alone, so at least two remain.
  if (m_closed && m_points.size() > 2 && Coincide(m_points.front(), m_points.back())) m_points.pop_back();
}

template <int Dim>
SPtr<MbPolylineT<Dim>> MbPolylineT<Dim>::Through(std::vector<Point> points) {
  if (points.size() < 2) return nullptr;
  const bool closed = points.size() > 2 && Coincide(points.front(), points.back());
  // The constructor then drops the repeated last point.
  return MakeSPtr<MbPolylineT>(std::move(points), closed);
}

template <int Dim>
size_t MbPolylineT<Dim>::SideAt(double t) const {
  // The end of the range belongs to the last side: with 4 sides, t = 4 gives side 3. `t` must
  // already be in the range, since a negative value cannot be cast to an unsigned type.
  return std::min(static_cast<size_t>(t), GetSegmentsCount() - 1);
}

template <int Dim>
auto MbPolylineT<Dim>::PointOn(double t) const -> Point {
  t = this->IntoRange(t);
  const size_t side = SideAt(t);
  // t = 2.25 lies a quarter of the way from corner 2 to corner 3.
  return Lerp(Corner(side), Corner(side + 1), t - static_cast<double>(side));
}

template <int Dim>
auto MbPolylineT<Dim>::FirstDer(double t) const -> Vector {
  t = this->IntoRange(t);
  size_t side = SideAt(t);
  // A repeated corner has the direction of the next real side, and a repeated end that of the last.
  if (t == std::floor(t)) {
    while (side + 1 < GetSegmentsCount() && Corner(side) == Corner(side + 1)) ++side;
    while (side > 0 && Corner(side) == Corner(side + 1)) --side;
  }
  // A side takes one unit of parameter, so the derivative is the side itself, with its full
  // length.
  return Corner(side + 1) - Corner(side);
}

template <int Dim>
double MbPolylineT<Dim>::NearestParam(const Point& point) const {
  double best = 0;
  double bestDistance2 = Math::kHuge;
  for (size_t side = 0; side < GetSegmentsCount(); ++side) {
    const double share = NearestOnSegment(Corner(side), Corner(side + 1), point);
    const double distance2 = Distance2(Lerp(Corner(side), Corner(side + 1), share), point);
    // The strict comparison keeps the first of equal distances, so a tie between the start and the
    // end of a closed polyline gives 0.
    if (distance2 < bestDistance2) {
      best = static_cast<double>(side) + share;
      bestDistance2 = distance2;
    }
  }
  return best;
}

template <int Dim>
double MbPolylineT<Dim>::GetMetricLength() const {
  double length = 0;
  for (size_t side = 0; side < GetSegmentsCount(); ++side) length += Distance(Corner(side), Corner(side + 1));
  return length;
}

template <int Dim>
MbBox<Dim> MbPolylineT<Dim>::GetBox() const {
  MbBox<Dim> box;
  // The corners suffice, because a side cannot leave a box that holds both its ends.
  for (const Point& point : m_points) box.Add(point);
  return box;
}

// The constructor might drop one more point, which would change the parameters.
template <int Dim>
auto MbPolylineT<Dim>::WithPoints(std::vector<Point> points) const -> Ptr {
  // Built as open, so that the constructor keeps the points even if a map brings the first and
  // last together. The flag is set before the new curve is handed out, after which it must not
  // change.
  auto polyline = MakeSPtr<MbPolylineT>(std::move(points), false);
  polyline->m_closed = m_closed;
  return polyline;
}

template <int Dim>
auto MbPolylineT<Dim>::Transformed(const Matrix& matrix) const -> Ptr {
  std::vector<Point> points = m_points;
  for (Point& point : points) point = point * matrix;
  return WithPoints(std::move(points));
}

template <int Dim>
auto MbPolylineT<Dim>::Reversed() const -> Ptr {
  std::vector<Point> points = m_points;
  // A closed polyline keeps its first point, so that parameter 0 stays there: A B C D becomes A D
  // C B, and t = 1 gives D, formerly at 3. An open one becomes D C B A.
  std::reverse(points.begin() + (m_closed ? 1 : 0), points.end());
  return WithPoints(std::move(points));
}

template <int Dim>
std::vector<double> MbPolylineT<Dim>::GetBreaks() const {
  return q7g::EqualSteps(0, GetTMax(), GetSegmentsCount());
}

template <int Dim>
void MbPolylineT<Dim>::AppendSmoothPieces(std::vector<Ptr>& pieces) const {
  for (size_t side = 0; side < GetSegmentsCount(); ++side) {
    // Sides without length are left out, but sides in one straight line are not joined.
    if (Coincide(Corner(side), Corner(side + 1))) continue;
    pieces.push_back(MakeSPtr<MbLineSegmentT<Dim>>(Corner(side), Corner(side + 1)));
  }
}

template <int Dim>
SPtr<MbNurbsT<Dim>> MbPolylineT<Dim>::NurbsCurve() const {
  std::vector<Point> points = m_points;
  // The spline needs the closing point explicitly: 4 sides take 5 points and the knots 0 0 1 2 3 4
  // 4, which keep the parameters.
  if (m_closed) points.push_back(points.front());
  return MbNurbsT<Dim>::Create(MbKnots::Uniform(1, GetSegmentsCount() + 1), std::move(points));
}

template <int Dim>
std::vector<double> MbPolylineT<Dim>::Sample(const MbStepData& step) const {
  std::vector<double> params{0};
  params.reserve(GetSegmentsCount() + 1);
  for (size_t side = 0; side < GetSegmentsCount(); ++side) {
    const auto from = static_cast<double>(side);
    // Dividing side by side keeps the corners among the parameters, however long the steps may be.
    q7g::AppendEqualSteps(from, from + 1, step.StepsOnLine(Distance(Corner(side), Corner(side + 1))), params);
  }
  return params;
}

template <int Dim>
auto MbPolylineT<Dim>::Part(double t1, double t2) const -> Ptr {
  std::vector<Point> points{PointOn(t1)};
  // The first corner strictly after `t1`: from 0.5 to 3 the loop adds corners 1 and 2, and the end
  // point follows separately. The tolerance skips a corner that practically coincides with either
  // end, which would otherwise give a side of almost no length.
  auto corner = static_cast<size_t>(t1 + Math::paramEpsilon) + 1;
  for (; static_cast<double>(corner) < t2 - Math::paramEpsilon; ++corner) points.push_back(Corner(corner));
  points.push_back(PointOn(t2));
  // A part that ends where it began, such as a whole turn, comes out closed again.
  return Through(std::move(points));
}

template class MbLineT<2>;
template class MbLineT<3>;
template class MbLineSegmentT<2>;
template class MbLineSegmentT<3>;
template class MbPolylineT<2>;
template class MbPolylineT<3>;
