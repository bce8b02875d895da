/*
 * Evaluates, cuts, joins and reparametrises B-spline curves. Outside data enters through Create,
 * which validates it and clamps the knots, while Transformed, Reversed and Restricted start from a
 * valid curve and call the constructor directly. Cutting and joining work on a flat array of
 * homogeneous points, so that rational and plain curves take the same path. Join splits its parts
 * into Bezier spans, brings them to one degree and chains them; Part snaps its cuts to knots,
 * restricts the curve and shifts its range to start at 0.
 */
#include "q7g/curves/Nurbs.h"

#include "q7g/curves/ControlNet.h"
#include "q7g/curves/Sampling.h"

namespace {

// Raises the degree of one Bezier span by 1.
void RaiseBezier(std::vector<double>& net, size_t stride) {
  // The old point count equals the new degree.
  const size_t degree = net.size() / stride;
  net.resize(net.size() + stride);
  for (size_t point = degree; point > 0; --point) {
    const double share = static_cast<double>(point) / static_cast<double>(degree);
    for (size_t i = point * stride; i < (point + 1) * stride; ++i) net[i] = std::lerp(net[i], net[i - stride], share);
  }
}

// Appends a Bezier span to the spans before it, with whose last point it starts.
void AppendBezier(const std::vector<double>& span, size_t stride, std::vector<double>& net) {
  const double scale = net.empty() ? 1 : net.back() / span[stride - 1];
  for (size_t i = net.empty() ? 0 : stride; i < span.size(); ++i) net.push_back(span[i] * scale);
}

// The span that starts at a knot, as Bezier points.
std::vector<double> BezierOf(const MbKnots& knots, const std::vector<double>& net, size_t stride, size_t knot) {
  const size_t first = knot - knots.degree;
  MbKnots local{knots.degree, {knots.values.begin() + first, knots.values.begin() + knot + knots.degree + 2}};
  std::vector<double> span(net.begin() + first * stride, net.begin() + (knot + 1) * stride);
  local.Restrict(local.Min(), local.Max(), span, stride);
  return span;
}

// The knot that is all but equal to `t`, else `t`: a cut next to a knot would leave a sliver of a span.
double SnapToKnot(const MbKnots& knots, double t) {
  const double slack = Math::paramEpsilon * (knots.Max() - knots.Min());
  const auto knot = std::ranges::lower_bound(knots.values, t - slack);
  return knot != knots.values.end() && *knot <= t + slack ? *knot : t;
}

}  // namespace

// Checks nothing, so whoever calls it directly must pass clamped, valid knots and matching points
// and weights.
template <int Dim>
MbNurbsT<Dim>::MbNurbsT(MbKnots knots, std::vector<Point> points, std::vector<double> weights)
    : MbCurveT<Dim>(kType), m_knots(std::move(knots)), m_points(std::move(points)), m_weights(std::move(weights)) {}

template <int Dim>
SPtr<MbNurbsT<Dim>> MbNurbsT<Dim>::Create(MbKnots knots, std::vector<Point> points, std::vector<double> weights) {
  q7g::ControlNet<Dim> net{std::move(points), std::move(weights)};
  if (!knots.IsValidFor(net.points.size()) || !net.IsValid()) return nullptr;
  net.DropEqualWeights();
  const SPtr<MbNurbsT> curve(new MbNurbsT(std::move(knots), std::move(net.points), std::move(net.weights)));
  // Restricting a curve to its full range leaves the shape alone and clamps its ends, on which
  // PointOn and IsClosed rely.
  return curve->m_knots.IsClamped() ? curve : curve->Restricted(curve->GetTMin(), curve->GetTMax());
}

template <int Dim>
SPtr<MbNurbsT<Dim>> MbNurbsT<Dim>::FromControlPoints(std::vector<Point> points, bool closed) {
  constexpr size_t kCubic = 3;
  // A closing point given twice would otherwise pull the spline towards it twice.
  if (closed && points.size() > 2 && Coincide(points.front(), points.back())) points.pop_back();
  if (points.size() < 2) return nullptr;
  const size_t degree = std::min(kCubic, points.size() - 1);
  MbKnots knots = MbKnots::Uniform(degree, points.size());
  // The first points are repeated at the end and the knots run evenly through both ends, which
  // makes the spline periodic. Five points become eight with degree 3, on the twelve knots from -3
  // to 8; the valid range is then 0 to 5, and Create clamps to it.
  if (closed) {
    for (size_t i = 0; i < degree; ++i) points.push_back(points[i]);
    const size_t lastKnot = points.size() + degree;
    knots.values = q7g::EqualSteps(-static_cast<double>(degree), static_cast<double>(points.size()), lastKnot);
  }
  return Create(std::move(knots), std::move(points));
}

template <int Dim>
SPtr<MbNurbsT<Dim>> MbNurbsT<Dim>::Join(std::span<const SPtr<MbNurbsT>> parts) {
  using Net = q7g::ControlNet<Dim>;
  size_t degree = 1;
  for (const auto& part : parts) degree = std::max(degree, part->GetDegree());
  // Each span adds its end knot `degree` times, so the first and last knots need one more copy to
  // be clamped. Two linear spans of length 1 give 0, 0, 1, 2, 2 for three points.
  MbKnots knots{degree, std::vector<double>(degree + 1, 0.0)};
  std::vector<double> joined;
  for (const auto& part : parts) {
    const std::vector<double>& values = part->m_knots.values;
    const std::vector<double> net = Net{part->m_points, part->m_weights}.ToHomogeneous();
    // Taken before the loop over the spans, since the last knot moves on with each span appended.
    const double start = knots.values.back();
    for (size_t knot = part->GetDegree(); knot < part->m_points.size(); ++knot) {
      // Equal knots enclose an empty span, which has no Bezier form.
      if (values[knot] == values[knot + 1]) continue;
      std::vector<double> span = BezierOf(part->m_knots, net, Net::kStride, knot);
      while (span.size() <= degree * Net::kStride) RaiseBezier(span, Net::kStride);
      AppendBezier(span, Net::kStride, joined);
      knots.values.insert(knots.values.end(), degree, start + (values[knot + 1] - part->GetTMin()));
    }
  }
  knots.values.push_back(knots.values.back());
  Net net = Net::FromHomogeneous(joined);
  return Create(std::move(knots), std::move(net.points), std::move(net.weights));
}

template <int Dim>
SPtr<MbNurbsT<Dim>> MbNurbsT<Dim>::WithRange(double tMin, double tMax) const {
  MbKnots knots = m_knots;
  // An even stretch of the knots leaves the basis functions' values alone, so points and weights
  // stay. From 2..6 to 0..1, knot 3 becomes 0.25.
  for (double& knot : knots.values) knot = std::lerp(tMin, tMax, (knot - GetTMin()) / this->GetSpan());
  return Create(std::move(knots), m_points, m_weights);
}

// Sums run relative to a control point, which keeps their precision far from the origin.
template <int Dim>
auto MbNurbsT<Dim>::PointOn(double t) const -> Point {
  t = this->IntoRange(t);
  // A clamped curve ends in its last control point, so the end is returned exactly, without
  // rounding.
  if (t == GetTMax()) return m_points.back();
  const MbKnots::Basis basis = m_knots.BasisAt(t);
  const Point& anchor = m_points[basis.first];
  Vector sum;
  double weightSum = 0;
  for (size_t i = 0; i <= GetDegree(); ++i) {
    const double weight = basis.value[i] * Weight(basis.first + i);
    sum += (m_points[basis.first + i] - anchor) * weight;
    weightSum += weight;
  }
  return anchor + sum / weightSum;
}

// Applies the quotient rule to weighted sum over weight sum. Measuring the points from the first
// one involved is harmless, because a constant shift drops out of the derivative.
template <int Dim>
auto MbNurbsT<Dim>::FirstDer(double t) const -> Vector {
  const MbKnots::Basis basis = m_knots.BasisAt(this->IntoRange(t));
  Vector sum, sumSlope;
  double weightSum = 0;
  double weightSlope = 0;
  for (size_t i = 0; i <= GetDegree(); ++i) {
    const double weight = Weight(basis.first + i);
    const Vector arm = (m_points[basis.first + i] - m_points[basis.first]) * weight;
    sum += arm * basis.value[i];
    sumSlope += arm * basis.derivative[i];
    weightSum += weight * basis.value[i];
    weightSlope += weight * basis.derivative[i];
  }
  return (sumSlope - sum * (weightSlope / weightSum)) / weightSum;
}

template <int Dim>
auto MbNurbsT<Dim>::Transformed(const Matrix& matrix) const -> Ptr {
  std::vector<Point> points = m_points;
  for (Point& point : points) point = point * matrix;
  return Ptr(new MbNurbsT(m_knots, std::move(points), m_weights));
}

template <int Dim>
auto MbNurbsT<Dim>::Reversed() const -> Ptr {
  MbKnots knots{GetDegree(), {m_knots.values.rbegin(), m_knots.values.rend()}};
  // Mirrors the knots within the same range, which puts the reversed list back in ascending order:
  // on 0..5, knot 2 becomes 3.
  for (double& knot : knots.values) knot = std::lerp(GetTMax(), GetTMin(), (knot - GetTMin()) / this->GetSpan());
  return Ptr(
      new MbNurbsT(std::move(knots), {m_points.rbegin(), m_points.rend()}, {m_weights.rbegin(), m_weights.rend()}));
}

template <int Dim>
std::vector<double> MbNurbsT<Dim>::GetBreaks() const {
  constexpr double kSmoothTurn = 1e-5;
  std::vector<double> breaks = m_knots.Distinct(GetDegree());
  const auto isSmooth = [this](double t) {
    if (t == GetTMin() || t == GetTMax()) return false;
    // The nearest smaller double lies in the span before the knot, so this gives the derivative
    // from the left, while `t` itself gives the one from the right.
    const double before = std::nextafter(t, GetTMin());
    // The dot product is tested first and also turns away zero derivatives, which have no
    // direction. The last test keeps a knot where the curve jumps.
    return Dot(FirstDer(before), FirstDer(t)) > 0 && Angle(FirstDer(before), FirstDer(t)) < kSmoothTurn &&
           Coincide(PointOn(before), PointOn(t), Math::metricPrecision);
  };
  std::erase_if(breaks, isSmooth);
  return breaks;
}

template <int Dim>
std::vector<double> MbNurbsT<Dim>::Sample(const MbStepData& step) const {
  // The probes of one step see all that a span of this degree can do.
  constexpr size_t kDegreePerSeed = 4;
  // Integer division: degrees 1 to 3 add no seeds within a span, degree 4 splits it in two and
  // degree 8 in three.
  return this->Refine(q7g::Subdivided(m_knots.Distinct(), 1 + GetDegree() / kDegreePerSeed), step);
}

template <int Dim>
SPtr<MbNurbsT<Dim>> MbNurbsT<Dim>::Restricted(double from, double to) const {
  using Net = q7g::ControlNet<Dim>;
  // Only the control points that shape the part are copied, so that cutting a curve into many pieces stays linear.
  const size_t first = m_knots.BasisAt(from).first;
  const size_t past = m_knots.BasisAt(to).first + GetDegree() + 1;
  // Takes degree + 1 more knots than points. If a cubic's two basis ranges start at points 2 and
  // 5, that is points 2 to 8 and knots 2 to 12.
  MbKnots knots{GetDegree(), {m_knots.values.begin() + first, m_knots.values.begin() + past + GetDegree() + 1}};
  Net part{{m_points.begin() + first, m_points.begin() + past}, {}};
  if (!m_weights.empty()) part.weights.assign(m_weights.begin() + first, m_weights.begin() + past);
  std::vector<double> net = part.ToHomogeneous();
  knots.Restrict(from, to, net, Net::kStride);
  part = Net::FromHomogeneous(net);
  return SPtr<MbNurbsT>(new MbNurbsT(std::move(knots), std::move(part.points), std::move(part.weights)));
}

template <int Dim>
auto MbNurbsT<Dim>::Part(double t1, double t2) const -> Ptr {
  const double from = SnapToKnot(m_knots, t1);
  const double to = SnapToKnot(m_knots, t2);
  // Cuts that snap to the same knot leave nothing, hence null.
  return from < to ? Restricted(from, to)->WithRange(0, to - from) : nullptr;
}

template class MbNurbsT<2>;
template class MbNurbsT<3>;
