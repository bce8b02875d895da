/*
 * Supplies what surfaces have in common, computed from their points, derivatives, ranges and
 * periods: poles, normals, nearest parameters, sampling grids and boxes. NearestParams takes a raw
 * answer from Project and then settles the period and any open parameter. Project walks from the
 * guess with Descend and falls back on SearchNearest, which starts Descend from several grid
 * cells. GetBox builds its grid from Sample, and both the search and the sampling begin with the
 * values from GetSeeds. The code here stores no results, so poles and grids are worked out anew on
 * each call.
 */
#include "q7g/surfaces/Surface.h"

#include <span>

#include "q7g/curves/Sampling.h"

namespace {

// Lets code that handles either axis name its parameters by role: `along` belongs to `axis`,
// `across` to the other one.
MbCartPoint ParamsAt(int axis, double along, double across) {
  return axis == MbSurface::kU ? MbCartPoint(along, across) : MbCartPoint(across, along);
}

// Evenly chosen, with the first and the last.
std::vector<double> AtMost(size_t count, std::vector<double> params) {
  // Integer division picks the indices: 11 values cut to 4 give 0, 3, 6 and 10. `count` must be at
  // least 2, or the divisor is zero.
  if (params.size() <= count) return params;
  std::vector<double> chosen;
  for (size_t i = 0; i < count; ++i) chosen.push_back(params[i * (params.size() - 1) / (count - 1)]);
  return chosen;
}

MbCube BoxOfBorder(const MbSurface& surface, const MbRect& range, int axis, double value) {
  MbCube box;
  // The uneven shares keep a border that returns to one point at regular intervals from passing
  // for a single point.
  for (const double share : {0.0, 0.19, 0.43, 0.71, 1.0}) {
    box.Add(surface.PointOn(ParamsAt(axis, value, std::lerp(range.pmin[1 - axis], range.pmax[1 - axis], share))));
  }
  return box;
}

// The move in the parameters that the tangent plane suggests. An axis that is held does not move.
MbVector StepTowards(const MbVector3D& gap, const MbSurface::Derivatives& slopes, bool holdU, bool holdV) {
  // Keeps the equations solvable where the two derivatives are parallel.
  constexpr double kDamping = 1 + 1e-12;
  // These are the normal equations of the least-squares step, the move whose image du * x + dv * y
  // comes closest to the gap. With du = (1, 0, 0), dv = (0, 2, 0) and gap (3, 4, 0), the pull is
  // (3, 8) and the step, damping aside, is (3, 2).
  const double uu = slopes.du.Length2() * kDamping;
  const double vv = slopes.dv.Length2() * kDamping;
  const double uv = Dot(slopes.du, slopes.dv);
  const MbVector pull(Dot(gap, slopes.du), Dot(gap, slopes.dv));
  // A derivative of zero, as at a pole, makes the determinant zero whatever the damping, so that
  // axis is held and the other solved alone.
  holdU = holdU || uu == 0;
  holdV = holdV || vv == 0;
  if (holdU || holdV) return {holdU ? 0 : pull.x / uu, holdV ? 0 : pull.y / vv};
  return MbVector(pull.x * vv - pull.y * uv, pull.y * uu - pull.x * uv) / (uu * vv - uv * uv);
}

}  // namespace

bool MbSurface::IsBounded() const {
  const MbVector size = GetRange().GetSize();
  // Half the limit, because a range with one finite end is a little shorter than kUnbounded when
  // that end is positive, and still counts as unbounded.
  return size.x < Math::kUnbounded / 2 && size.y < Math::kUnbounded / 2;
}

std::vector<MbSurface::Pole> MbSurface::GetPoles() const {
  const MbRect range = GetRange();
  std::vector<Pole> poles;
  for (const int axis : {kU, kV}) {
    // A closed direction has no border that could shrink to a point.
    if (IsPeriodic(axis)) continue;
    for (const double value : {range.pmin[axis], range.pmax[axis]}) {
      const MbCube border = BoxOfBorder(*this, range, axis, value);
      if (border.GetDiagonal() <= Math::metricNear) poles.push_back({axis, value, border.GetCentre()});
    }
  }
  return poles;
}

bool MbSurface::IsPole(const MbCartPoint& uv, double tolerance) const {
  // Only the parameter on the pole's own axis counts, since the other one does not move the point
  // there.
  return std::ranges::any_of(GetPoles(),
                             [&](const Pole& pole) { return std::abs(uv[pole.axis] - pole.value) <= tolerance; });
}

MbVector3D MbSurface::Normal(const MbCartPoint& uv) const {
  constexpr double kDegenerate = 1e-9;
  constexpr double kStepInside = 1e-6;
  Derivatives slopes = DerivativesOn(uv);
  // The test is relative, so the size of the surface does not matter: slopes of lengths 1 and
  // 1e-10 at a right angle count as degenerate. The normal is then taken a millionth of the way
  // towards the centre of the range, which approximates its limit.
  if (Cross(slopes.du, slopes.dv).Length() <= kDegenerate * (slopes.du.Length2() + slopes.dv.Length2())) {
    const MbVector inwards = GetRange().GetCentre() - uv;
    slopes = DerivativesOn(uv + inwards * kStepInside);
  }
  return Cross(slopes.du, slopes.dv).Normalized();
}

MbCartPoint MbSurface::NearestParams(const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess) const {
  constexpr double kClearlyOther = 1e-3;
  MbCartPoint uv = Project(point, guess);
  if (m_type == MbeSurfaceType::Plane) return uv;
  for (const int axis : {kU, kV}) {
    const double period = GetPeriod(axis);
    // With a period of 2 pi and a guess of 6.2, a result of 0.1 becomes about 6.383. This comes
    // before the comparison with the guess, so that a mere change of period does not look like
    // another place.
    if (period > 0 && guess) uv[axis] = q7g::NearestEquivalent(uv[axis], (*guess)[axis], period);
    if (period > 0 && !guess) {
      const double min = GetRange().pmin[axis];
      uv[axis] = q7g::IntoRange(uv[axis], min, min + period, true);
    }
    if (!guess || std::abs(uv[axis] - (*guess)[axis]) < kClearlyOther) continue;
    // If the guess's value on this axis gives the same point, the parameter is open, as at a pole,
    // and the guess's value is kept.
    MbCartPoint kept = uv;
    kept[axis] = (*guess)[axis];
    if (Coincide(PointOn(kept), PointOn(uv), Math::metricPrecision)) uv = kept;
  }
  return uv;
}

MbCartPoint MbSurface::Project(const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess) const {
  // A descent that covers all but this share of the way has arrived.
  constexpr double kArrived = 0.05;
  if (!guess) return SearchNearest(point);
  const MbCartPoint near = Descend(point, *guess, GetRange());
  const double distance = Distance(PointOn(near), point);
  // From a guess 10 away, a result within 0.5 is accepted. Otherwise the walk may have stopped in
  // a local minimum, and the whole surface is searched.
  if (distance <= std::max(Math::metricNear, kArrived * Distance(PointOn(*guess), point))) return near;
  const MbCartPoint anywhere = SearchNearest(point);
  // The search must win by more than the precision, so that equally near places go to the one
  // reached from the guess.
  return Distance(PointOn(anywhere), point) < distance - Math::metricPrecision ? anywhere : near;
}

// Starts in the middle of the nearest cells of a grid, since a descent cannot leave a pole.
MbCartPoint MbSurface::SearchNearest(const MbCartPoint3D& point) const {
  constexpr size_t kCellsPerSeed = 4;
  constexpr size_t kMostLines = 49;
  constexpr size_t kStarts = 4;
  const MbRect range = GetRange();
  // At most 49 lines, hence 48 cells, on each axis limit the grid to 2304 points.
  const std::vector<double> us = AtMost(kMostLines, q7g::Subdivided(SeedsOver(kU, range), kCellsPerSeed));
  const std::vector<double> vs = AtMost(kMostLines, q7g::Subdivided(SeedsOver(kV, range), kCellsPerSeed));
  std::vector<std::pair<double, MbCartPoint>> cells;
  const auto add = [&](const MbCartPoint& uv) {
    // The order of the arguments matters: std::min returns the first one when the distance is not
    // a number, so such cells sort last instead of upsetting the order.
    return std::pair(std::min(Math::kHuge, Distance(PointOn(uv), point)), uv);
  };
  for (size_t i = 1; i < us.size(); ++i) {
    for (size_t j = 1; j < vs.size(); ++j) cells.push_back(add({(us[i - 1] + us[i]) / 2, (vs[j - 1] + vs[j]) / 2}));
  }
  // Needs at least kStarts cells; a single span on each axis already gives 4 by 4.
  std::ranges::partial_sort(cells, cells.begin() + kStarts, {}, &std::pair<double, MbCartPoint>::first);
  auto best = cells.front();
  for (size_t i = 0; i < kStarts && best.first > Math::LengthEps; ++i) {
    const auto reached = add(Descend(point, cells[i].second, range));
    if (reached.first < best.first) best = reached;
  }
  return best.second;
}

// Gauss-Newton steps, halved until the gap shrinks. Only steps that shrink it are taken, so the
// result is never farther from the point than the start, once that is brought within the limits.
MbCartPoint MbSurface::Descend(const MbCartPoint3D& point, MbCartPoint start, const MbRect& limits) const {
  constexpr int kMostSteps = 50;
  constexpr int kMostHalvings = 12;
  constexpr double kNegligibleMove = 1e-2 * Math::LengthEps;
  const bool closed[] = {IsPeriodic(kU), IsPeriodic(kV)};
  const auto within = [&](MbCartPoint uv) {
    for (const int axis : {kU, kV}) {
      if (!closed[axis]) uv[axis] = q7g::IntoRange(uv[axis], limits.pmin[axis], limits.pmax[axis], false);
    }
    return uv;
  };
  MbCartPoint uv = within(start);
  MbVector3D gap = point - PointOn(uv);
  for (int iteration = 0; iteration < kMostSteps; ++iteration) {
    const Derivatives slopes = DerivativesOn(uv);
    MbVector step = StepTowards(gap, slopes, false, false);
    const MbVector allowed = within(uv + step) - uv;
    // A step that the limits cancel entirely on one axis is solved again for the other alone,
    // which lets the walk slide along a border. When both are cancelled, no trial gets nearer and
    // the walk ends.
    const bool holdU = allowed.x == 0 && step.x != 0;
    const bool holdV = allowed.y == 0 && step.y != 0;
    if (holdU != holdV) step = StepTowards(gap, slopes, holdU, holdV);
    // Beside a pole the step has no bound, and would leave the parameter without digits.
    for (const int axis : {kU, kV}) {
      if (closed[axis]) step[axis] = std::clamp(step[axis], -GetPeriod(axis) / 4, GetPeriod(axis) / 4);
    }
    // Measures the move in space, not in the parameters. The negated comparison also stops on a
    // value that is not a number.
    if (!((slopes.du * step.x + slopes.dv * step.y).Length() > kNegligibleMove)) break;

    int halvings = 0;
    MbVector3D nextGap = point - PointOn(within(uv + step));
    for (; !(nextGap.Length2() < gap.Length2()) && halvings < kMostHalvings; ++halvings) {
      step /= 2;
      nextGap = point - PointOn(within(uv + step));
    }
    // The last accepted parameters stand; a step that had to be halved this often is dropped.
    if (halvings == kMostHalvings) break;
    uv = within(uv + step);
    gap = nextGap;
  }
  return uv;
}

std::vector<double> MbSurface::SeedsOver(int axis, const MbRect& area) const {
  // The period goes along because seeds lie in the range, while an area on a closed axis may lie
  // beyond it.
  return q7g::ParamsWithin(GetSeeds(axis), GetPeriod(axis), area.pmin[axis], area.pmax[axis]);
}

std::vector<MbCartPoint3D> MbSurface::PointsOn(const std::vector<double>& us, const std::vector<double>& vs) const {
  std::vector<MbCartPoint3D> points;
  points.reserve(us.size() * vs.size());
  for (const double u : us) {
    for (const double v : vs) points.push_back(PointOn({u, v}));
  }
  return points;
}

MbCube MbSurface::GetBox(const MbRect& area) const {
  const MbStepData step = q7g::StepsOfAngle(Math::deviateSag);
  // Halving each step makes the even lines step ends and the odd ones middles: 3 samples give 5
  // lines, with triples 0 1 2 and 2 3 4. The loops below depend on this.
  const std::vector<double> us = q7g::Subdivided(Sample(kU, area, step), 2);
  const std::vector<double> vs = q7g::Subdivided(Sample(kV, area, step), 2);
  std::vector<MbCartPoint3D> grid = PointsOn(us, vs);
  const auto row = [&](size_t i) { return std::span(grid).subspan(i * vs.size(), vs.size()); };
  // Along v, the middle of each pair of steps becomes a point of the hull of its arc.
  for (size_t i = 0; i < us.size(); ++i) {
    const std::span<MbCartPoint3D> points = row(i);
    for (size_t j = 1; j < points.size(); j += 2) points[j] = q7g::HullPoint(points[j - 1], points[j], points[j + 1]);
  }
  MbCube box;
  // The rows already hold hull points along v, so combining three of them along u encloses the
  // patch in both directions.
  for (size_t i = 2; i < us.size(); i += 2) {
    const std::span<const MbCartPoint3D> start = row(i - 2), middle = row(i - 1), end = row(i);
    for (size_t j = 0; j < vs.size(); ++j) {
      for (const MbCartPoint3D& point : {start[j], q7g::HullPoint(start[j], middle[j], end[j]), end[j]}) box.Add(point);
    }
  }
  return box;
}

std::vector<double> MbSurface::Sample(int axis, const MbRect& area, const MbStepData& step) const {
  constexpr size_t kMostProbeLines = 9;
  // Normals are compared a little inside a step, since its ends may be creases.
  constexpr double kInset = 0.01;
  const std::vector<double> probeLines = AtMost(kMostProbeLines, q7g::Subdivided(SeedsOver(1 - axis, area), 2));
  // A step is split as soon as one probe line finds it too coarse. Normals are compared as well as
  // points, because a twisted ruled surface can have straight lines along which its normal turns.
  return q7g::RefineSteps(SeedsOver(axis, area), step, [&](double from, double to) {
    return std::ranges::any_of(probeLines, [&](double across) {
      const auto pointAt = [&](double along) { return PointOn(ParamsAt(axis, along, across)); };
      const auto normalAt = [&](double share) { return Normal(ParamsAt(axis, std::lerp(from, to, share), across)); };
      return q7g::IsTooCoarse(pointAt, from, to, step) ||
             Angle(normalAt(kInset), normalAt(1 - kInset)) > step.AngleLimit();
    });
  });
}
