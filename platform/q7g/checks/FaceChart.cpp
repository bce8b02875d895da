/*
 * Turns the loops of a face into directed chords in the parameter plane and tells inside from
 * outside by casting rays against them. The constructor sets the periods before it adds the sides,
 * since these are unwrapped by them. Which way a hit crosses the boundary follows from the side's
 * direction alone.
 */
#include "q7g/checks/FaceChart.h"

#include <algorithm>

namespace q7g {
namespace {

MbCartPoint3D Raised(const MbCartPoint& uv) { return {uv.x, uv.y, 0}; }

// A seam is walked both ways.
std::vector<bool> FindSeams(const ParameterOutline& outline) {
  PointIndex places(outline.sites.size());
  const auto placeOf = [&](uint32_t site) { return places.Add(Raised(outline.sites[site].uv)).first; };
  KeyIndex<uint64_t> ways(outline.segments.size());
  for (const auto& [from, to] : outline.segments) ways.Add(DirectedKey(placeOf(from), placeOf(to)));
  std::vector<bool> isSeam;
  for (const auto& [from, to] : outline.segments) {
    // A chord from place 4 to place 7 is a seam when another runs from 7 to 4. One that ends where
    // it starts is its own reverse and drops out too.
    isSeam.push_back(ways.Find(DirectedKey(placeOf(to), placeOf(from))) != ways.kNone);
  }
  return isSeam;
}

}  // namespace

FaceChart::FaceChart(const MbFace& face, const MbStepData& step) : m_surface(*face.GetSurface()) {
  FaceBoundary boundary;
  EdgeSampler(step).Sample(face, boundary);
  const ParameterOutline outline = OutlineFace(face, boundary);
  m_area = outline.area;
  for (const int axis : {MbSurface::kU, MbSurface::kV}) {
    std::ranges::copy(outline.borders[axis], m_borders[axis]);
    if (outline.IsCut(axis)) m_periods[axis] = m_surface.GetPeriod(axis);
  }
  AddSides(outline, boundary.loopEnds);
}

void FaceChart::AddSides(const ParameterOutline& outline, std::span<const uint32_t> loopEnds) {
  const std::vector<bool> isSeam = FindSeams(outline);
  size_t segment = 0;
  for (const size_t loopEnd : loopEnds) {
    for (; segment < std::min(loopEnd, outline.segments.size()); ++segment) {
      if (isSeam[segment]) continue;
      const Site& from = outline.sites[outline.segments[segment][0]];
      Site to = outline.sites[outline.segments[segment][1]];
      for (const int axis : {MbSurface::kU, MbSurface::kV}) {
        // With a period of 360, a chord from 350 to 10 becomes one from 350 to 370.
        if (m_periods[axis] > 0) to.uv[axis] = from.uv[axis] + ShorterWay(to.uv[axis] - from.uv[axis], m_periods[axis]);
      }
      MbCube box{Raised(from.uv), Raised(from.uv)};
      box.Add(Raised(to.uv));
      m_search.Add(box, planar::Count(m_sides));
      m_sides.push_back({from.uv, to.uv, Distance(from.point, to.point)});
    }
    m_loopStarts.push_back(m_sides.size());
  }
}

void FaceChart::AddHits(const MbCartPoint& start, int axis, bool upwards, std::vector<Hit>& hits) {
  const int across = 1 - axis;
  MbCube line{Raised(start), Raised(start)};
  line.pmin[axis] = -Math::kHuge;
  line.pmax[axis] = Math::kHuge;
  m_search.ForEachMeeting(line, [&](uint32_t number) {
    const Side& side = m_sides[number];
    const bool rises = side.to[across] > start[across];
    // An end counts as beyond the ray only when strictly greater: at 2, sides from 1 to 2 and from
    // 2 to 3 give one hit, not two. Sides parallel to the ray drop out, which keeps the divisor
    // below from being zero.
    if (rises == (side.from[across] > start[across])) return;
    const double share = (start[across] - side.from[across]) / (side.to[across] - side.from[across]);
    double distance = (std::lerp(side.from[axis], side.to[axis], share) - start[axis]) * (upwards ? 1 : -1);
    // Sides behind the start come round again: with a period of 360, one at 10 lies 20 ahead of
    // 350.
    if (m_periods[axis] > 0) distance = IntoPeriod(distance, 0, m_periods[axis]);
    // Left of a side towards greater u is greater v, but left of one towards greater v is smaller
    // u.
    const bool isFaceAbove = rises == (axis == MbSurface::kV);
    if (distance >= 0) hits.push_back({distance, isFaceAbove == upwards, &side});
  });
}

std::vector<FaceChart::Hit> FaceChart::CastRay(const MbCartPoint& start, int axis, bool upwards) {
  const int across = 1 - axis;
  const int turns = m_periods[across] > 0 ? 1 : 0;
  std::vector<Hit> hits;
  // Unwrapped sides may reach past one period: with 360, a start at 5 meets a side from 350 to 370
  // only as 365.
  for (int turn = -turns; turn <= turns; ++turn) {
    MbCartPoint equivalent = start;
    equivalent[across] += turn * m_periods[across];
    AddHits(equivalent, axis, upwards, hits);
  }
  std::ranges::sort(hits, {}, &Hit::distance);
  return hits;
}

bool FaceChart::Contains(MbCartPoint uv) {
  const MbCartPoint centre = m_area.GetCentre();
  for (const int axis : {MbSurface::kU, MbSurface::kV}) {
    uv[axis] = centre[axis] + ShorterWay(uv[axis] - centre[axis], m_surface.GetPeriod(axis));
  }
  for (const int axis : {MbSurface::kV, MbSurface::kU}) {
    for (const bool upwards : {true, false}) {
      // The first ray with a hit decides: the point is inside if the ray leaves the face there. A
      // ray without hits means outside at an open border; otherwise the next one is tried, and
      // four silent rays mean inside.
      if (const std::vector<Hit> hits = CastRay(uv, axis, upwards); !hits.empty()) return !hits.front().entersFace;
      if (!MayGoOn(axis, upwards)) return false;
    }
  }
  return true;
}

}  // namespace q7g
