#include "q7g/meshing/ParameterOutline.h"

#include <algorithm>

#include "q7g/curves/PlaneCurves.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/SurfaceCurve.h"

namespace q7g {
namespace {

using Kind = Border::Kind;
using Pole = MbSurface::Pole;

// How near to a pole a point is taken for it, as a share of the distance to its neighbours.
constexpr double kPoleReach = 0.01;
// Shares of a period, and of the area of the parameter rectangle.
constexpr double kLeastGap = 1e-6;
constexpr double kLeastArea = 1e-6;
// How much area may lie between a segment and its curve, as a share of the box around the segment.
constexpr double kAreaLostPerChord = 0.05;
// Where the cut of each axis lies between two sites: at no simple fraction, so that it meets nothing in a regular
// figure.
constexpr double kCutShares[] = {0.381966011250105, 0.292893218813452};

class OutlineMaker {
 public:
  OutlineMaker(const MbSurface& surface, bool sameSense)
      : m_surface(surface), m_poles(surface.GetPoles()), m_periods(surface.GetPeriod(0), surface.GetPeriod(1)) {
    m_outline.sameSense = sameSense;
  }

  ParameterOutline OfWholeSurface() {
    if (!m_surface.IsBounded()) return {};
    const MbRect range = m_surface.GetRange();
    m_outline.area = range;
    for (int axis = 0; axis < 2; ++axis) {
      FindPoles(axis, m_periods[axis] > 0 ? range.pmin[axis] : range.GetCentre()[axis]);
      for (int end = 0; end < 2; ++end) {
        m_outline.borders[axis][end].kind = m_periods[axis] > 0 ? Kind::kCut : Kind::kRim;
        if (m_ends[axis][end]) ExtendToPole(axis, end);
      }
    }
    return std::move(m_outline);
  }

  ParameterOutline Of(const FaceBoundary& boundary, bool hasSeam) {
    m_hasSeam = hasSeam;
    const std::vector<Stop> stops = Project(boundary);
    if (m_outline.sites.empty() || !std::ranges::all_of(m_outline.sites, IsFinite<MbCartPoint>, &Site::uv)) return {};
    for (int axis = 0; axis < 2; ++axis) FindPoles(axis, m_outline.sites.front().uv[axis]);
    uint32_t start = 0;
    for (const uint32_t end : boundary.loopEnds) {
      for (uint32_t i = start; i < end; ++i) AddSegment(stops[i], stops[i + 1 < end ? i + 1 : start]);
      start = end;
    }
    for (int axis = 0; axis < 2; ++axis) {
      if (m_periods[axis] > 0) Unroll(axis);
    }
    for (const Site& site : m_outline.sites) m_outline.area.Add(site.uv);
    for (int axis = 0; axis < 2; ++axis) AddPoles(axis);
    return std::move(m_outline);
  }

 private:
  // A point of a loop: a site, or a pole, which has no parameters of its own.
  struct Stop {
    uint32_t site = 0;
    const Pole* pole = nullptr;
  };
  // The pole that is nearest to the face on one side.
  struct End {
    const Pole* pole;
    double value;
    bool touched = false;
  };

  const Pole* PoleAt(std::span<const MbCartPoint3D> loop, size_t i) {
    for (Pole& pole : m_poles) {
      const double spacing = std::min(Distance(loop[i], loop[(i + 1) % loop.size()]),
                                      Distance(loop[i], loop[(i + loop.size() - 1) % loop.size()]));
      if (Distance(loop[i], pole.point) > kPoleReach * spacing) continue;
      pole.point = loop[i];
      return &pole;
    }
    return nullptr;
  }

  // A point that is visited twice, as those of a seam are, is one site.
  std::vector<Stop> Project(const FaceBoundary& boundary) {
    std::vector<Stop> stops;
    stops.reserve(boundary.points.size());
    m_outline.sites.reserve(boundary.points.size());
    PointIndex numbers(boundary.points.size());
    for (const uint32_t end : boundary.loopEnds) {
      const auto loop = std::span(boundary.points).subspan(stops.size(), end - stops.size());
      std::optional<MbCartPoint> uv;
      for (size_t i = 0; i < loop.size(); ++i) {
        const Pole* pole = PoleAt(loop, i);
        const auto [site, isNew] = pole ? std::pair(0u, false) : numbers.Add(loop[i]);
        stops.push_back({site, pole});
        if (isNew) m_outline.sites.push_back({m_surface.NearestParams(loop[i], uv), loop[i]});
        uv = pole ? std::nullopt : std::optional(m_outline.sites[site].uv);
      }
    }
    return stops;
  }

  // No face goes through a pole, so poles end a closed direction too.
  void FindPoles(int axis, double inside) {
    const double period = m_periods[axis];
    for (const Pole& pole : m_poles) {
      if (pole.axis != axis) continue;
      if (period > 0) {
        const double above = IntoPeriod(pole.value, inside, period);
        OfferPole(m_ends[axis][0], {&pole, above - period}, inside);
        OfferPole(m_ends[axis][1], {&pole, above}, inside);
      } else {
        const bool above = pole.value == inside ? inside > m_surface.GetRange().GetCentre()[axis] : pole.value > inside;
        OfferPole(m_ends[axis][above], {&pole, pole.value}, inside);
      }
    }
    if (period == 0 || !m_ends[axis][0]) return;
    for (Site& site : m_outline.sites) site.uv[axis] = IntoPeriod(site.uv[axis], m_ends[axis][0]->value, period);
    m_periods[axis] = 0;
  }

  static void OfferPole(std::optional<End>& best, const End& end, double inside) {
    if (!best || std::abs(end.value - inside) < std::abs(best->value - inside)) best = end;
  }

  void AddSegment(const Stop& from, const Stop& to) {
    if (from.pole && to.pole) return;
    const uint32_t first = from.pole ? SiteOnPole(*from.pole, to.site) : from.site;
    const uint32_t last = to.pole ? SiteOnPole(*to.pole, from.site) : to.site;
    m_outline.segments.push_back(m_outline.sameSense ? std::array{first, last} : std::array{last, first});
  }

  // The pole as it is reached from a neighbour, along a parameter line.
  uint32_t SiteOnPole(const Pole& pole, uint32_t neighbour) {
    MbCartPoint uv = m_outline.sites[neighbour].uv;
    auto& [low, high] = m_ends[pole.axis];
    const auto distanceTo = [&](const std::optional<End>& end) {
      return end && end->pole == &pole ? std::abs(end->value - uv[pole.axis]) : Math::kHuge;
    };
    std::optional<End>& end = distanceTo(low) < distanceTo(high) ? low : high;
    if (end && end->pole == &pole) {
      end->touched = true;
      uv[pole.axis] = end->value;
    } else {
      uv[pole.axis] = pole.value;
    }
    m_outline.sites.push_back({uv, pole.point});
    return static_cast<uint32_t>(m_outline.sites.size() - 1);
  }

  double Advance(const std::array<uint32_t, 2>& segment, int axis) const {
    return ShorterWay(m_outline.sites[segment[1]].uv[axis] - m_outline.sites[segment[0]].uv[axis], m_periods[axis]);
  }

  // Whether the face is what the boundary encloses, rather than the rest of the surface. No segment may wrap on the
  // axis.
  bool EnclosesFace(int axis) const {
    const double origin = m_outline.sites.front().uv[axis];
    double area = 0, doubt = 0;
    for (const auto& segment : m_outline.segments) {
      const double middle = m_outline.sites[segment[0]].uv[axis] + Advance(segment, axis) / 2 - origin;
      area += middle * Advance(segment, 1 - axis) * (axis == MbSurface::kU ? 1 : -1);
      doubt += kAreaLostPerChord * std::abs(Advance(segment, 0) * Advance(segment, 1)) +
               kLeastArea * std::abs(middle * Advance(segment, 1 - axis));
    }
    // Without an area to speak of it is a sliver, unless it is the seam of the whole surface.
    return m_hasSeam ? area > doubt : area >= -doubt;
  }

  // The middle of the widest stretch of a closed axis that no segment covers.
  std::optional<double> FindGap(int axis) const {
    const double period = m_periods[axis];
    std::vector<std::pair<double, double>> covered;
    covered.reserve(m_outline.segments.size());
    double reach = -period;
    for (const auto& segment : m_outline.segments) {
      const double advance = Advance(segment, axis);
      const double start = IntoPeriod(m_outline.sites[segment[advance < 0]].uv[axis], 0, period);
      covered.emplace_back(start, start + std::abs(advance));
      reach = std::max(reach, covered.back().second - period);
    }
    std::ranges::sort(covered);
    std::optional<double> middle;
    double widest = kLeastGap * period;
    for (const auto& [start, end] : covered) {
      if (start - reach > widest) {
        widest = start - reach;
        middle = (start + reach) / 2;
      }
      reach = std::max(reach, end);
    }
    return middle;
  }

  // Segments that cross a cut are drawn to their ends, which is safe where no other site is in the way.
  double FindQuietestPlace(int axis) const {
    const double period = m_periods[axis];
    std::vector<double> values;
    values.reserve(m_outline.sites.size() + 1);
    for (const Site& site : m_outline.sites) values.push_back(IntoPeriod(site.uv[axis], 0, period));
    std::ranges::sort(values);
    values.push_back(values.front() + period);
    size_t widest = 0;
    for (size_t i = 1; i + 1 < values.size(); ++i) {
      if (values[i + 1] - values[i] > values[widest + 1] - values[widest]) widest = i;
    }
    return std::lerp(values[widest], values[widest + 1], kCutShares[axis]);
  }

  bool IsClosedOrCapped(int axis) const { return m_periods[axis] > 0 || (m_ends[axis][0] && m_ends[axis][1]); }

  // Brings the sites into one period of a closed axis, which is cut open beside the face if possible.
  void Unroll(int axis) {
    const double period = m_periods[axis];
    const std::optional<double> gap = FindGap(axis);
    const double start = gap ? *gap : FindQuietestPlace(axis);
    for (Site& site : m_outline.sites) site.uv[axis] = IntoPeriod(site.uv[axis], start, period);
    if (gap && (!IsClosedOrCapped(1 - axis) || EnclosesFace(axis))) return;
    m_outline.area.pmin[axis] = start;
    m_outline.area.pmax[axis] = start + period;
    for (Border& border : m_outline.borders[axis]) border.kind = Kind::kCut;
  }

  // Whether a face that goes all around the other axis may cover the pole at this end.
  bool MayCover(int axis, int end) const {
    const auto& [low, high] = m_ends[axis];
    if (!low || !high || low->touched || high->touched) return true;
    double advance = 0;
    for (const auto& segment : m_outline.segments) advance += Advance(segment, 1 - axis);
    if (std::abs(advance) < m_periods[1 - axis] / 2) return !EnclosesFace(axis);
    const bool highEndIsLeft = (advance > 0) == (axis == MbSurface::kV);
    return highEndIsLeft == (end == 1);
  }

  void AddPoles(int axis) {
    for (int end = 0; end < 2; ++end) {
      const std::optional<End>& pole = m_ends[axis][end];
      if (!pole) continue;
      const bool isBeyondSites =
          end ? pole->value >= m_outline.area.pmax[axis] : pole->value <= m_outline.area.pmin[axis];
      if (isBeyondSites && (pole->touched || (m_outline.IsCut(1 - axis) && MayCover(axis, end)))) {
        ExtendToPole(axis, end);
      }
    }
  }

  void ExtendToPole(int axis, int end) {
    (end ? m_outline.area.pmax : m_outline.area.pmin)[axis] = m_ends[axis][end]->value;
    m_outline.borders[axis][end] = {Kind::kPole, m_ends[axis][end]->pole->point};
  }

  const MbSurface& m_surface;
  std::vector<Pole> m_poles;
  MbVector m_periods;
  bool m_hasSeam = false;
  std::optional<End> m_ends[2][2];
  ParameterOutline m_outline;
};

bool HasSeam(const MbFace& face) {
  size_t uses = 0;
  for (const MbLoop& loop : face.GetLoops()) uses += loop.edges.size();
  return face.GetEdges().size() < uses;
}

void AddContour(const MbSurface& basis, const SPtr<MbContour>& contour, const MbStepData& step,
                ParameterOutline& outline) {
  std::vector<double> params = MakeSPtr<MbSurfaceCurve>(basis.Share(), contour)->Sample(step);
  if (contour->IsClosed()) params.pop_back();
  const bool isOuter = outline.sites.empty();
  if ((SignedArea(*contour) > 0) != isOuter) std::ranges::reverse(params);
  const auto first = static_cast<uint32_t>(outline.sites.size());
  for (uint32_t i = 0; i < params.size(); ++i) {
    const MbCartPoint uv = contour->PointOn(params[i]);
    outline.sites.push_back({uv, basis.PointOn(uv)});
    outline.area.Add(uv);
    outline.segments.push_back({first + i, i + 1 < params.size() ? first + i + 1 : first});
  }
}

}  // namespace

ParameterOutline OutlineFace(const MbFace& face, const FaceBoundary& boundary) {
  OutlineMaker maker(face.GetSurface()->GetBasisSurface(), face.IsSameSense());
  return boundary.points.empty() ? maker.OfWholeSurface() : maker.Of(boundary, HasSeam(face));
}

ParameterOutline OutlineSurface(const MbSurface& surface, const MbStepData& step) {
  const auto* bounded = surface.As<MbCurveBoundedSurface>();
  if (!bounded) return OutlineMaker(surface, true).OfWholeSurface();
  ParameterOutline outline;
  for (const SPtr<MbContour>& contour : bounded->GetContours())
    AddContour(surface.GetBasisSurface(), contour, step, outline);
  return outline;
}

}  // namespace q7g
