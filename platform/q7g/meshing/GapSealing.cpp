#include "q7g/meshing/GapSealing.h"

#include <algorithm>
#include <map>

namespace q7g {
namespace {

// The area of a gap for the square of its perimeter. Anything wider may be a hole that runs the wrong way.
constexpr double kWidestGap = 0.01;
// In a face without holes any gap up to this share of its area is filled.
constexpr double kLargestGap = 0.01;

using Sides = std::multimap<uint32_t, uint32_t>;

template <class Visit>
void ForEachSegment(const FaceBoundary& boundary, const Visit& visit) {
  uint32_t start = 0;
  for (const uint32_t end : boundary.loopEnds) {
    for (uint32_t i = start; i < end; ++i) visit(boundary.points[i], boundary.points[i + 1 < end ? i + 1 : start]);
    start = end;
  }
}

// Changes its sign with the direction, so that a side cancels its twin.
uint64_t SideChecksum(const MbCartPoint3D& from, const MbCartPoint3D& to) {
  const uint64_t a = PointHash()(from), b = PointHash()(to);
  return (a | 1) * (b ^ b >> 31) - (b | 1) * (a ^ a >> 31);
}

bool RimIsBoundary(const FaceBoundary& boundary, const MbGrid& grid) {
  uint64_t sum = 0;
  ForEachSegment(boundary, [&](const MbCartPoint3D& from, const MbCartPoint3D& to) { sum += SideChecksum(from, to); });
  for (const MbTriangle& triangle : grid.triangles) {
    for (int i = 0; i < 3; ++i) sum -= SideChecksum(grid.points[triangle[i]], grid.points[triangle[(i + 1) % 3]]);
  }
  return sum == 0;
}

// The sides that triangles would have to add for the rim to be the boundary. They form loops.
Sides MissingSides(const FaceBoundary& boundary, MbGrid& grid) {
  PointIndex distinct(grid.points.size());
  std::vector<uint32_t> gridNumbers;
  for (uint32_t i = 0; i < grid.points.size(); ++i) {
    if (distinct.Add(grid.points[i]).second) gridNumbers.push_back(i);
  }
  const auto numberOf = [&](const MbCartPoint3D& point) {
    const auto [number, isNew] = distinct.Add(point);
    if (isNew) {
      gridNumbers.push_back(static_cast<uint32_t>(grid.points.size()));
      grid.points.push_back(point);
    }
    return gridNumbers[number];
  };
  std::map<std::pair<uint32_t, uint32_t>, int> surplus;
  const auto count = [&](const MbCartPoint3D& from, const MbCartPoint3D& to) {
    const uint32_t a = numberOf(from), b = numberOf(to);
    const auto entry = surplus.try_emplace(std::minmax(a, b)).first;
    entry->second += (a < b) - (b < a);
    if (entry->second == 0) surplus.erase(entry);
  };
  for (const MbTriangle& triangle : grid.triangles) {
    for (int i = 0; i < 3; ++i) count(grid.points[triangle[(i + 1) % 3]], grid.points[triangle[i]]);
  }
  ForEachSegment(boundary, count);

  Sides sides;
  for (const auto& [ends, times] : surplus) {
    for (int i = 0; i < std::abs(times); ++i) sides.insert(times > 0 ? ends : std::pair(ends.second, ends.first));
  }
  return sides;
}

double AreaOf(const MbGrid& grid) {
  double area = 0;
  for (const auto& [a, b, c] : grid.triangles) {
    area += Cross(grid.points[b] - grid.points[a], grid.points[c] - grid.points[a]).Length() / 2;
  }
  return area;
}

// Zips the two banks of the gap together, from one of its tips.
void FillIfThin(std::span<uint32_t> loop, double negligibleArea, MbGrid& grid) {
  const auto at = [&](size_t i) { return grid.points[loop[i % loop.size()]]; };
  const auto reach = [&](uint32_t point) { return Distance2(grid.points[point], at(0)); };
  std::ranges::rotate(loop, std::ranges::max_element(loop, {}, reach));
  double perimeter = 0, area = 0;
  for (size_t i = 0; i < loop.size(); ++i) perimeter += Distance(at(i), at(i + 1));

  const size_t trianglesBefore = grid.triangles.size();
  for (size_t left = 0, right = loop.size() - 1; left + 1 < right;) {
    const bool advancesLeft = Distance2(at(left + 1), at(right)) < Distance2(at(left), at(right - 1));
    const size_t middle = advancesLeft ? left + 1 : right - 1;
    grid.triangles.push_back({loop[left], loop[middle], loop[right]});
    area += Cross(at(middle) - at(left), at(right) - at(left)).Length() / 2;
    (advancesLeft ? left : right) = middle;
  }
  if (area > std::max(negligibleArea, kWidestGap * perimeter * perimeter)) grid.triangles.resize(trianglesBefore);
}

}  // namespace

void SealThinGaps(const FaceBoundary& boundary, MbGrid& grid) {
  if (RimIsBoundary(boundary, grid)) return;
  const double negligibleArea = boundary.loopEnds.size() == 1 ? kLargestGap * AreaOf(grid) : 0;
  Sides sides = MissingSides(boundary, grid);
  grid.normals.resize(grid.points.size());

  // As many sides leave a point as arrive, so a path can only end by meeting itself.
  std::vector<uint32_t> path;
  std::vector<bool> isOnPath(grid.points.size());
  for (uint32_t point = 0; !sides.empty();) {
    if (path.empty()) point = sides.begin()->first;
    path.push_back(point);
    isOnPath[point] = true;
    point = sides.extract(point).mapped();
    if (!isOnPath[point]) continue;
    size_t start = path.size();
    while (isOnPath[point]) isOnPath[path[--start]] = false;
    FillIfThin(std::span(path).subspan(start), negligibleArea, grid);
    path.resize(start);
  }
}

}  // namespace q7g
