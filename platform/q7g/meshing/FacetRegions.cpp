/*
 * Merges neighbouring triangles into nearly flat regions and returns the loops around each. Sides
 * of triangles are paired first; then each triangle not yet claimed, from the largest down, seeds
 * a region that spreads across paired sides. A region is outlined as soon as it is complete, by
 * walking along the sides whose neighbour lies outside it. Triangles are never given up to a later
 * region, so the order of the seeds shapes the result.
 */
#include "q7g/meshing/FacetRegions.h"

#include <algorithm>
#include <numeric>

#include "q7g/values/KeyIndex.h"

namespace q7g {
namespace {

constexpr uint32_t kNone = UINT32_MAX;

// Side 3t + i of triangle t starts at its corner i.
uint32_t NextSide(uint32_t side) { return side % 3 == 2 ? side - 2 : side + 1; }

class RegionFinder {
 public:
  RegionFinder(std::span<const MbCartPoint3D> points, std::span<const MbTriangle> triangles,
               const FlatnessLimits& limits)
      : m_points(points),
        m_triangles(triangles),
        m_limits(limits),
        m_twins(3 * triangles.size(), kNone),
        m_traced(3 * triangles.size()),
        m_seedOf(triangles.size(), kNone) {
    PairSides();
  }

  // Works once per object, because claimed triangles and traced sides are not reset: a second call
  // would return nothing.
  std::vector<RegionOutline> Outlines() {
    std::vector<RegionOutline> outlines;
    for (const uint32_t seed : LargestFirst()) {
      if (m_seedOf[seed] == kNone) outlines.push_back(Outline(Grow(seed)));
    }
    return outlines;
  }

 private:
  uint32_t Start(uint32_t side) const { return m_triangles[side / 3][side % 3]; }
  const MbCartPoint3D& Corner(uint32_t triangle, int corner) const { return m_points[m_triangles[triangle][corner]]; }
  MbVector3D Winding(uint32_t triangle) const {
    return Cross(Corner(triangle, 1) - Corner(triangle, 0), Corner(triangle, 2) - Corner(triangle, 0));
  }

  // Sides are twins only where exactly two meet, in opposite directions.
  void PairSides() {
    struct Meeting {
      uint32_t first, last, count;
    };
    KeyIndex<uint64_t> edges(m_twins.size() / 2);
    std::vector<Meeting> meetings;
    for (uint32_t side = 0; side < m_twins.size(); ++side) {
      const auto [edge, isNew] = edges.Add(UndirectedKey(Start(side), Start(NextSide(side))));
      if (isNew) meetings.push_back({side, side, 0});
      meetings[edge].last = side;
      ++meetings[edge].count;
    }
    for (const auto& [first, last, count] : meetings) {
      // Triangles {0, 1, 2} and {2, 1, 3} share an edge as side 1, from 1 to 2, and side 3, from 2
      // to 1: different starts, so they are twins. An edge with three sides gets no twins and
      // bounds a region.
      if (count != 2 || Start(first) == Start(last)) continue;
      m_twins[first] = last;
      m_twins[last] = first;
    }
  }

  std::vector<uint32_t> LargestFirst() const {
    std::vector<uint32_t> order(m_triangles.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> sizes;
    for (const uint32_t triangle : order) {
      const double size = Winding(triangle).Length2();
      // A NaN would break the strict ordering that the sort requires. Equal sizes keep their input
      // order.
      sizes.push_back(std::isnan(size) ? 0 : size);
    }
    std::ranges::stable_sort(order, [&](uint32_t a, uint32_t b) { return sizes[a] > sizes[b]; });
    return order;
  }

  bool Fits(uint32_t triangle, const MbCartPoint3D& origin, const MbVector3D& normal) const {
    double longestSide = 0;
    for (int corner = 0; corner < 3; ++corner) {
      if (std::abs(Dot(Corner(triangle, corner) - origin, normal)) > m_limits.distance) return false;
      longestSide = std::max(longestSide, Distance(Corner(triangle, corner), Corner(triangle, (corner + 1) % 3)));
    }
    const MbVector3D winding = Winding(triangle);
    const double twiceArea = winding.Length();
    // Twice the area over the longest side is the triangle's height. With a noise of 0.001, a side
    // of 10 and a doubled area of 0.005, the height is 0.0005, so the distance test alone decides.
    // Otherwise the cosine is compared without dividing by the area.
    return twiceArea <= m_limits.noise * longestSide || Dot(winding, normal) >= m_limits.cosine * twiceArea;
  }

  std::vector<uint32_t> Grow(uint32_t seed) {
    const MbVector3D normal = Winding(seed).Normalized();
    std::vector<uint32_t> region = {seed};
    m_seedOf[seed] = seed;
    // The region is its own queue, read by index because it grows meanwhile. Candidates are
    // measured against the seed's plane rather than their neighbour's, so a gentle bend cannot add
    // up unnoticed.
    for (size_t i = 0; i < region.size(); ++i) {
      for (uint32_t corner = 0; corner < 3; ++corner) {
        const uint32_t twin = m_twins[3 * region[i] + corner];
        if (twin == kNone || m_seedOf[twin / 3] != kNone || !Fits(twin / 3, Corner(seed, 0), normal)) continue;
        // Claimed on entry, so that a triangle reached across two sides is queued once.
        m_seedOf[twin / 3] = seed;
        region.push_back(twin / 3);
      }
    }
    return region;
  }

  // Meaningful only after the region has stopped growing, since a neighbour not yet claimed counts
  // as outside.
  bool IsOnRim(uint32_t side) const {
    return m_twins[side] == kNone || m_seedOf[m_twins[side] / 3] != m_seedOf[side / 3];
  }

  std::vector<uint32_t> TraceLoop(uint32_t side) {
    std::vector<uint32_t> loop;
    while (!m_traced[side]) {
      m_traced[side] = true;
      loop.push_back(Start(side));
      // The next rim side is found by turning about the end of this one, across twins inside the
      // region. For the two triangles {0, 1, 2} and {2, 1, 3} as one region, side 0 leads over
      // side 1 and its twin 3 to side 4, and the loop becomes 0, 1, 3, 2.
      side = NextSide(side);
      while (!IsOnRim(side)) side = NextSide(m_twins[side]);
    }
    return loop;
  }

  // A signed fan from the first point: negative for loops that run clockwise about the normal, as
  // holes do. The normal need not be a unit vector, because the results are only compared with
  // each other.
  double TwiceArea(const std::vector<uint32_t>& loop, const MbVector3D& normal) const {
    const MbCartPoint3D& origin = m_points[loop[0]];
    double area = 0;
    for (size_t i = 2; i < loop.size(); ++i) {
      area += Dot(Cross(m_points[loop[i - 1]] - origin, m_points[loop[i]] - origin), normal);
    }
    return area;
  }

  RegionOutline Outline(const std::vector<uint32_t>& region) {
    const MbVector3D normal = Winding(region.front());
    RegionOutline loops;
    double outerArea = 0;
    for (const uint32_t triangle : region) {
      for (uint32_t side = 3 * triangle; side < 3 * triangle + 3; ++side) {
        if (m_traced[side] || !IsOnRim(side)) continue;
        const double area = TwiceArea(loops.emplace_back(TraceLoop(side)), normal);
        // Loops of areas -2 and 8 are found in that order and then swapped, which puts the outer
        // one first.
        if (area <= outerArea) continue;
        outerArea = area;
        std::swap(loops.front(), loops.back());
      }
    }
    return loops;
  }

  std::span<const MbCartPoint3D> m_points;
  std::span<const MbTriangle> m_triangles;
  FlatnessLimits m_limits;
  std::vector<uint32_t> m_twins;
  std::vector<bool> m_traced;
  std::vector<uint32_t> m_seedOf;
};

}  // namespace

std::vector<RegionOutline> OutlineFlatRegions(std::span<const MbCartPoint3D> points,
                                              std::span<const MbTriangle> triangles, const FlatnessLimits& limits) {
  std::vector<RegionOutline> outlines = RegionFinder(points, triangles, limits).Outlines();
  // A region whose sides are all paired within it has no rim, hence no loops.
  std::erase_if(outlines, [](const RegionOutline& outline) { return outline.empty(); });
  return outlines;
}

}  // namespace q7g
