/*
 * Works out curve operations from the virtual calls of a concrete class: points, derivatives,
 * range, breaks, `Sample` and `Part`. Nearest points, length, box and spline conversion start from
 * sampled parameters and then search, integrate or refine between neighbours. `Trimmed` settles
 * direction, seam and tolerance first, so that `Part` gets ordered parameters within the range.
 * The curve itself is not changed; results are new objects or the shared curve.
 */
#include "q7g/curves/Curve.h"

#include "q7g/curves/Contour.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/curves/Sampling.h"

namespace {

constexpr double kFineTurn = Math::kPi / 36;
constexpr int kMostIterations = 60;
constexpr double kParamResolution = 1e-14;

// The parameter between `low` and `high` at which the curve passes the point, by secant steps kept in the bracket.
template <int Dim>
double NearestBetween(const MbCurveT<Dim>& curve, const typename MbSpace<Dim>::Point& point, double low, double high,
                      double t) {
  // The size of `t` counts too, since far from 0 rounding alone can exceed a share of a narrow
  // bracket.
  const double resolution = kParamResolution * (high - low + std::abs(t));
  double lastT = t;
  double lastSlope = 0;
  for (int iteration = 0; iteration < kMostIterations; ++iteration) {
    const auto derivative = curve.FirstDer(t);
    // Half the derivative of the squared distance: negative while the nearest point lies ahead, so
    // its sign tells which end of the bracket moves to `t`.
    const double slope = Dot(curve.PointOn(t) - point, derivative);
    if (!std::isfinite(slope)) break;
    (slope > 0 ? high : low) = t;
    // Without an earlier slope the squared speed serves as bend, which is exact on an evenly run
    // line: for the curve (t, 0), the point (0.3, 0) and t = 0.5 the step gives 0.5 - 0.2 / 1 =
    // 0.3.
    const double bend = iteration == 0 ? derivative.Length2() : (slope - lastSlope) / (t - lastT);
    double next = t - slope / bend;
    // A bend that is not positive would lead to a farthest point, so the bracket is halved
    // instead. The negated test catches NaN as well.
    if (!(next >= low && next <= high && bend > 0)) next = (low + high) / 2;
    if (std::abs(next - t) <= resolution) return next;
    lastT = std::exchange(t, next);
    lastSlope = slope;
  }
  return t;
}

// Follows the tangent from the guess. That ends on the curve's point only when the point lies on the curve, or nearly.
template <int Dim>
double WalkTowards(const MbCurveT<Dim>& curve, const typename MbSpace<Dim>::Point& point, double t) {
  constexpr int kMostSteps = 12;
  for (int i = 0; i < kMostSteps; ++i) {
    const auto derivative = curve.FirstDer(t);
    const double step = Dot(point - curve.PointOn(t), derivative) / derivative.Length2();
    // A vanishing derivative gives 0 / 0, and the negated test ends the walk on that NaN too.
    if (!(std::abs(step) > kParamResolution * curve.GetSpan())) break;
    t = curve.IntoRange(t + step);
  }
  return t;
}

// The control points of the cubic that has the curve's points and derivatives at two parameters.
template <int Dim>
std::array<typename MbSpace<Dim>::Point, 4> HermiteSpan(const MbCurveT<Dim>& curve, double from, double to) {
  // At a corner `FirstDer` belongs to the piece that follows, so the end derivative is taken
  // slightly earlier, still inside this span.
  constexpr double kJustBefore = 1e-9;
  const double width = to - from;
  const auto start = curve.PointOn(from);
  const auto end = curve.PointOn(to);
  return {start, start + curve.FirstDer(from) * (width / 3),
          end - curve.FirstDer(to - kJustBefore * width) * (width / 3), end};
}

}  // namespace

template <int Dim>
double MbCurveT<Dim>::IntoRange(double t) const {
  const double min = GetTMin();
  const double max = GetTMax();
  return t >= min && t <= max ? t : q7g::IntoRange(t, min, max, IsClosed());
}

template <int Dim>
auto MbCurveT<Dim>::Normal(double t) const -> Vector {
  constexpr double kProbe = 1e-6;
  // The probes are at most 2e-6 of the span apart, so an even turn below about 5e-6 radians over
  // the whole span counts as straight. At the ends of the range the difference is one-sided, on
  // closed curves too.
  constexpr double kLeastTurn = 1e-11;
  const Vector tangent = Tangent(t);
  const double probe = kProbe * GetSpan();
  const Vector turn = Tangent(std::min(t + probe, GetTMax())) - Tangent(std::max(t - probe, GetTMin()));
  const Vector across = turn - tangent * Dot(turn, tangent);
  return across.Length() > kLeastTurn ? across.Normalized() : tangent.Perpendicular();
}

template <int Dim>
double MbCurveT<Dim>::NearestParam(const Point& point) const {
  // The most by which a sampled step strays from its chord, as a share of the chord.
  constexpr double kBulge = 0.1;
  const std::vector<double> params = Sample(q7g::StepsOfAngle(Math::deviateSag));
  std::vector<Point> points;
  points.reserve(params.size());
  for (const double t : params) points.push_back(PointOn(t));

  double best = params.front();
  double bestDistance = Math::kHuge;
  const auto consider = [&](double t, const Point& candidate) {
    const double distance = Distance(candidate, point);
    if (distance < bestDistance) {
      best = t;
      bestDistance = distance;
    }
  };
  // Samples go first, so that `bestDistance` can already rule out steps below.
  for (size_t i = 0; i < params.size(); ++i) consider(params[i], points[i]);
  for (size_t i = 1; i < params.size(); ++i) {
    const Point& start = points[i - 1];
    // The chord's distance less the bulge bounds the curve's distance: 1.5 away from a chord of
    // length 2 leaves 1.5 - 0.1 * 2 = 1.3, so a best of 1.2 skips this step.
    if (DistanceToSegment(start, points[i], point) - kBulge * Distance(start, points[i]) >= bestDistance) continue;
    const double share = std::clamp(NearestOnSegment(start, points[i], point), kBulge, 1 - kBulge);
    const double t = NearestBetween(*this, point, params[i - 1], params[i], std::lerp(params[i - 1], params[i], share));
    consider(t, PointOn(t));
  }
  return best;
}

template <int Dim>
double MbCurveT<Dim>::NearestParamFrom(const Point& point, double guess) const {
  // A walk that covers all but this share of the way has arrived.
  constexpr double kArrived = 1e-3;
  const double start = IntoRange(guess);
  double t = WalkTowards(*this, point, start);
  // From 5 away the walk must end within 0.005 of the point, or within `metricPrecision` if that
  // is larger. Otherwise, or on NaN, the full search decides.
  const double reach = std::max(Math::metricPrecision, kArrived * Distance(PointOn(start), point));
  if (!(Distance(PointOn(t), point) <= reach)) t = NearestParam(point);
  return IsClosed() ? q7g::NearestEquivalent(t, guess, GetSpan()) : t;
}

template <int Dim>
double MbCurveT<Dim>::GetMetricLength() const {
  // The samples include the breaks, so no interval spans a corner, where the speed may jump.
  return q7g::Integrate([this](double t) { return FirstDer(t).Length(); }, Sample(q7g::StepsOfAngle(kFineTurn)));
}

template <int Dim>
MbBox<Dim> MbCurveT<Dim>::GetBox() const {
  const std::vector<double> params = q7g::Subdivided(Sample(q7g::StepsOfAngle(kFineTurn)), 2);
  Point start = PointOn(params.front());
  MbBox<Dim> box{start, start};
  // Even entries are the samples and odd ones the middles between them, hence the stride of 2.
  for (size_t i = 2; i < params.size(); i += 2) {
    const Point end = PointOn(params[i]);
    box.Add(end);
    box.Add(q7g::HullPoint(start, PointOn(params[i - 1]), end));
    start = end;
  }
  return box;
}

template <int Dim>
auto MbCurveT<Dim>::Trimmed(double t1, double t2, int sense) const -> Ptr {
  // Files round their angle unit, so a whole turn arrives a little long or short.
  constexpr double kWholeTurnSlack = 1e-5;
  const double span = GetSpan();
  if (!std::isfinite(t1) || !std::isfinite(t2) || !(span > 0)) return nullptr;
  if (IsClosed() ? sense <= 0 : t1 > t2) {
    // Running backwards from `t1` to `t2` is the forward part from `t2` to `t1`, reversed. The
    // inner call has ordered arguments or a positive sense, so this recurs only once.
    const Ptr part = Trimmed(t2, t1, 1);
    return part ? part->Reversed() : nullptr;
  }
  const double resolution = Math::paramEpsilon * std::min(span, 1.0);
  double from = IntoRange(t1);
  if (!IsClosed()) return IntoRange(t2) - from > resolution ? Part(from, IntoRange(t2)) : nullptr;

  // A start at the seam moves to the beginning, which avoids a sliver before the seam.
  if (from > GetTMax() - resolution) from = GetTMin();
  double extent = q7g::IntoRange(t2 - t1, 0, span, true);
  // Equal points mean a whole turn. So does a nearly whole one: with a span of 2 pi, 0 to 6.28319
  // leaves an extent of about 5e-6, which becomes the full span.
  if (extent <= resolution || std::abs(std::abs(t2 - t1) - span) < kWholeTurnSlack * span) extent = span;
  const double to = from + extent;
  if (!(to > from)) return nullptr;
  // With a range of 0 to 10, t1 = 8 and t2 = 3 give an extent of 5 and `to` = 13, so the part
  // crosses the seam as 8 to 10 and then 0 to 3.
  return to <= GetTMax() + resolution ? Part(from, std::min(to, GetTMax())) : PartOverSeam(from, to);
}

template <int Dim>
auto MbCurveT<Dim>::PartOverSeam(double t1, double t2) const -> Ptr {
  auto contour = MakeSPtr<MbContourT<Dim>>(Part(t1, GetTMax()));
  if (t2 - GetSpan() > GetTMin()) contour->AddSegment(Part(GetTMin(), t2 - GetSpan()));
  return contour;
}

template <int Dim>
auto MbCurveT<Dim>::SmoothPieces() const -> std::vector<Ptr> {
  std::vector<Ptr> pieces;
  AppendSmoothPieces(pieces);
  return pieces;
}

template <int Dim>
void MbCurveT<Dim>::AppendSmoothPieces(std::vector<Ptr>& pieces) const {
  const std::vector<double> breaks = GetBreaks();
  for (size_t i = 1; i < breaks.size(); ++i) {
    if (!(breaks[i] > breaks[i - 1])) continue;
    Ptr piece = breaks.size() == 2 ? Share() : Part(breaks[i - 1], breaks[i]);
    if (!piece) continue;
    const Point start = piece->GetStartPoint();
    const Point inner = piece->PointOn(piece->GetTMin() + piece->GetSpan() / 3);
    // A closed piece has coinciding ends as well; the point a third of the way in tells it from a
    // piece without length.
    if (!Coincide(start, piece->GetEndPoint()) || !Coincide(start, inner)) pieces.push_back(std::move(piece));
  }
}

template <int Dim>
SPtr<MbNurbsT<Dim>> MbCurveT<Dim>::NurbsCurve() const {
  constexpr size_t kCubic = 3;
  constexpr double kAccuracy = 1e-7;
  if (!IsBounded()) return nullptr;
  const double tolerance = kAccuracy * GetBox().GetDiagonal();
  const auto strays = [&](double from, double to) {
    const auto [start, second, third, end] = HermiteSpan(*this, from, to);
    // The middle of a Bezier cubic is a quarter of the middle of its ends plus three quarters of
    // the middle of its inner points.
    const Point middle = Lerp(Lerp(start, end, 0.5), Lerp(second, third, 0.5), 0.75);
    return Distance(middle, PointOn((from + to) / 2)) > tolerance;
  };
  const std::vector<double> params = q7g::RefineSteps(Sample(q7g::StepsOfAngle(kFineTurn)), {}, strays);
  // Four equal knots at the start, three at each later parameter and one more at the end clamp the
  // spline: two spans have 7 points and 4 + 6 + 1 = 11 knots. Triple knots also leave room for
  // corners.
  MbKnots knots{kCubic, std::vector<double>(kCubic + 1, params.front())};
  std::vector<Point> points{PointOn(params.front())};
  for (size_t i = 1; i < params.size(); ++i) {
    const std::array<Point, 4> span = HermiteSpan(*this, params[i - 1], params[i]);
    // Skips the first point of the span, which is the last one of the span before.
    points.insert(points.end(), span.begin() + 1, span.end());
    knots.values.insert(knots.values.end(), kCubic, params[i]);
  }
  knots.values.push_back(params.back());
  return MbNurbsT<Dim>::Create(std::move(knots), std::move(points));
}

template <int Dim>
auto MbCurveT<Dim>::SamplePoints(const MbStepData& step) const -> std::vector<Point> {
  std::vector<Point> points;
  const auto appendPointsOf = [&](const MbCurveT& curve) {
    for (const double t : curve.Sample(step)) {
      const Point point = curve.PointOn(t);
      if (points.empty() || !Coincide(points.back(), point, Math::metricPrecision)) points.push_back(point);
    }
  };
  // Segment by segment, so that both sides of a gap are kept.
  if (const auto* contour = As<MbContourT<Dim>>()) {
    for (const Ptr& segment : contour->GetSegments()) appendPointsOf(*segment);
  } else {
    appendPointsOf(*this);
  }
  // Makes the closing point exactly equal to the first, whatever rounding did at the end of the
  // range.
  if (IsClosed() && !points.empty()) points.back() = points.front();
  return points;
}

// Only adds parameters between the seeds, so the seeds must already contain the breaks.
template <int Dim>
std::vector<double> MbCurveT<Dim>::Refine(std::vector<double> seeds, const MbStepData& step) const {
  const auto pointAt = [this](double t) { return PointOn(t); };
  return q7g::RefineSteps(std::move(seeds), step,
                          [&](double from, double to) { return q7g::IsTooCoarse(pointAt, from, to, step); });
}

template class MbCurveT<2>;
template class MbCurveT<3>;
