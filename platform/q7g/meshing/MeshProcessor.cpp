/*
 * Turns a triangle mesh into a shell in stages: bad triangles are dropped and equal points share
 * one number, flat regions are outlined, points along straight edges are taken out, and a builder
 * takes the outlines as polygons. The stages hand on point numbers, which index the same
 * unshortened array throughout, so points that fall out of use are simply left over. The noise
 * measured on the usable triangles is the default tolerance and also limits the straightening.
 */
#include "q7g/meshing/MeshProcessor.h"

#include <algorithm>
#include <limits>

#include "q7g/meshing/FacetRegions.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace {

using q7g::RegionOutline;

constexpr uint32_t kNone = UINT32_MAX;
// Relative to the largest coordinate, but for a mesh far from the origin never more than a share of its size.
constexpr double kSinglePrecisionNoise = 4 * std::numeric_limits<float>::epsilon();
constexpr double kMostNoisePerSize = 1e-5;
// A region that may turn by a right angle could fold over itself.
constexpr double kLeastCosine = 0.1;

std::vector<MbTriangle> UsableTriangles(const std::vector<MbCartPoint3D>& points,
                                        const std::vector<MbTriangle>& triangles, bool weld) {
  PointIndex distinctPoints(weld ? points.size() : 0);
  // Leads from the index of a distinct point back to the mesh number that had those coordinates
  // first. If points 7 and 12 coincide and 7 is met first, both become 7.
  std::vector<uint32_t> firstNumbers;
  const auto representative = [&](uint32_t number) {
    if (number >= points.size() || !IsFinite(points[number])) return kNone;
    if (!weld) return number;
    const auto [distinct, isNew] = distinctPoints.Add(points[number]);
    if (isNew) firstNumbers.push_back(number);
    return firstNumbers[distinct];
  };
  std::vector<MbTriangle> usable;
  for (const MbTriangle& triangle : triangles) {
    const uint32_t a = representative(triangle[0]), b = representative(triangle[1]), c = representative(triangle[2]);
    // As kNone is the largest number, one bad corner shows in the maximum. Corners that welding
    // made equal leave no area, so such triangles go too.
    if (std::max({a, b, c}) != kNone && a != b && b != c && c != a) usable.push_back({a, b, c});
  }
  return usable;
}

double RoundingNoise(const std::vector<MbCartPoint3D>& points, const std::vector<MbTriangle>& triangles) {
  MbCube box;
  for (const MbTriangle& triangle : triangles) {
    for (const uint32_t number : triangle) box.Add(points[number]);
  }
  const double reach = std::max(ToVector(box.pmin).Length(), ToVector(box.pmax).Length());
  // At a reach of 1e6 the first term is about 0.48, but a mesh of diagonal 10 out there is held to
  // 1e-4 by the second.
  return std::min(kSinglePrecisionNoise * reach, kMostNoisePerSize * box.GetDiagonal());
}

// The points to which edges lead from one point, as long as there are no more than two.
struct Neighbours {
  uint32_t first = kNone, second = kNone;
  bool hasMore = false;

  bool Has(uint32_t point) const { return first == point || second == point; }
  void Add(uint32_t point) {
    if (Has(point)) return;
    // A third neighbour overwrites the second, so once this is set the two numbers no longer
    // describe the point.
    hasMore = hasMore || second != kNone;
    (first == kNone ? first : second) = point;
  }
  void Replace(uint32_t point, uint32_t by) {
    if (Has(point)) (first == point ? first : second) = by;
  }
};

// Takes out the points at which just two edges meet in a straight line, from the faces on both sides alike.
void JoinStraightEdges(const std::vector<MbCartPoint3D>& points, double noise, std::vector<RegionOutline>& outlines) {
  std::vector<Neighbours> neighbours(points.size());
  KeyIndex<uint64_t> edges;
  for (const RegionOutline& outline : outlines) {
    for (const std::vector<uint32_t>& loop : outline) {
      uint32_t previous = loop.back();
      for (const uint32_t point : loop) {
        neighbours[point].Add(previous);
        neighbours[previous].Add(point);
        edges.Add(UndirectedKey(std::exchange(previous, point), point));
      }
    }
  }
  std::vector<bool> removed(points.size());
  for (uint32_t point = 0; point < points.size(); ++point) {
    const auto [first, second, hasMore] = neighbours[point];
    if (hasMore || second == kNone) continue;
    if (DistanceToSegment(points[first], points[second], points[point]) > noise) continue;
    // If the two neighbours are already joined, as in a loop of three points, removal would fold
    // two edges onto one. This test comes last because it also records the new edge.
    if (!edges.Add(UndirectedKey(first, second)).second) continue;
    removed[point] = true;
    // Linked at once, so that a later point on the same line is measured against the longer edge.
    neighbours[first].Replace(point, second);
    neighbours[second].Replace(point, first);
  }
  for (RegionOutline& outline : outlines) {
    for (std::vector<uint32_t>& loop : outline) std::erase_if(loop, [&](uint32_t point) { return removed[point]; });
  }
}

}  // namespace

SPtr<MbMeshProcessor> MbMeshProcessor::Create(const MbCollection& collection) {
  return SPtr(new MbMeshProcessor(collection.grid));
}

SPtr<MbFaceShell> MbMeshProcessor::CreateShell(double leastAngle) const {
  const std::vector<MbTriangle> triangles = UsableTriangles(m_points, m_triangles, m_weldPoints);
  const double noise = RoundingNoise(m_points, triangles);
  // The enclosed angle becomes the cosine of the turn between normals: 170 degrees gives 0.985, a
  // turn of 10 degrees, while 90 gives 0 and is raised to 0.1.
  const q7g::FlatnessLimits limits{.distance = std::max(0.0, m_tolerance.value_or(noise)),
                                   .cosine = std::max(kLeastCosine, -std::cos(leastAngle)),
                                   .noise = noise};
  std::vector<RegionOutline> outlines = q7g::OutlineFlatRegions(m_points, triangles, limits);
  // A generous tolerance for planes does not loosen the edges, and a tolerance of zero removes
  // only points exactly on the line.
  if (m_mode == FittingMode::kAll) JoinStraightEdges(m_points, std::min(noise, limits.distance), outlines);

  PolyhedronBuilder builder(m_points, outlines.size());
  for (const RegionOutline& outline : outlines) builder.AddPolygon(outline.front(), std::span(outline).subspan(1));
  SPtr<MbFaceShell> shell = builder.TakeShell();
  if (shell->GetFacesCount() == 0) return nullptr;
  shell->CheckClosed();
  return shell;
}
