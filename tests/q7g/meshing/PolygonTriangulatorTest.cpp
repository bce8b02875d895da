/*
 * Checks the triangulation of loops in the plane by area, by orientation and by whether the
 * triangles fit together without gaps. The helper Triangulate runs a PolygonTriangulator on the
 * joined loops, adds the crossing points it reports, and measures the triangles. The tests compare
 * these measures with areas worked out by hand, for neat, touching, crossing, very large and
 * random loops. Some use a triangulator directly, to see that nothing is left over from an earlier
 * polygon and how it deals with extreme coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>

#include "q7g/meshing/PolygonTriangulator.h"

namespace q7g {
namespace {

using Loop = std::vector<MbCartPoint>;

struct Triangulation {
  double area = 0;
  // Signed, so a clockwise triangle shows up as a negative value. With no triangles it stays
  // infinite and passes any lower limit.
  double smallestArea = HUGE_VAL;
  size_t triangles = 0;
  // Sides of triangles and loops that nothing else runs along.
  size_t loneSides = 0;
};

Triangulation Triangulate(const std::vector<Loop>& loops) {
  Loop points;
  std::vector<uint32_t> ends;
  // Keyed by the coordinates of both ends, not by index, so that sides meet even where loops
  // repeat or share a point. Taking the smaller of the two orders gives a side the same key in
  // either direction.
  std::map<std::array<double, 4>, int> sides;
  const auto count = [&](const MbCartPoint& a, const MbCartPoint& b) {
    // A side between repeated points has no length and nothing to match it, so it is left out.
    if (a.x != b.x || a.y != b.y) ++sides[std::min(std::array{a.x, a.y, b.x, b.y}, {b.x, b.y, a.x, a.y})];
  };
  for (const Loop& loop : loops) {
    points.insert(points.end(), loop.begin(), loop.end());
    ends.push_back(points.size());
    for (size_t i = 0; i < loop.size(); ++i) count(loop[i], loop[(i + 1) % loop.size()]);
  }
  PolygonTriangulator triangulator;
  const auto triangles = triangulator.Triangulate(points, ends);
  // Crossing points are numbered after the input points, in the order reported, so they must be
  // appended before any triangle is read. The ends are copied first, because push_back may move
  // the array.
  for (const auto& [from, to, share] : triangulator.Crossings()) {
    const MbCartPoint a = points.at(from), b = points.at(to);
    points.push_back({a.x + share * (b.x - a.x), a.y + share * (b.y - a.y)});
  }
  Triangulation result{.triangles = triangles.size()};
  for (const IndexTriangle& triangle : triangles) {
    const MbCartPoint a = points.at(triangle[0]), b = points.at(triangle[1]), c = points.at(triangle[2]);
    const double area = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    // The sum takes absolute values: triangles that overlap or are turned over make it too large
    // instead of cancelling out.
    result.area += std::abs(area);
    result.smallestArea = std::min(result.smallestArea, area);
    count(a, b);
    count(b, c);
    count(c, a);
  }
  // An inner side belongs to two triangles, an outer one to a triangle and a loop, so an odd count
  // marks a gap or a side that was split.
  for (const auto& side : sides) result.loneSides += side.second % 2;
  return result;
}

Loop Square(double x, double y, double size) { return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}; }

// With more than one turn the corners are joined with skips: 5 corners in 2 turns make a
// five-pointed star that crosses itself.
Loop RegularPolygon(int corners, double radius, int turns = 1) {
  Loop loop;
  for (int i = 0; i < corners; ++i) {
    const double angle = 2 * std::numbers::pi * turns * i / corners;
    loop.push_back({radius * std::cos(angle), radius * std::sin(angle)});
  }
  return loop;
}

double RegularArea(int corners, double radius) {
  return corners * radius * radius * std::sin(2 * std::numbers::pi / corners) / 2;
}

TEST(PolygonTriangulator, StartsAfreshAfterAPolygonThatCrossesItself) {
  PolygonTriangulator triangulator;
  triangulator.Triangulate(Loop{{0, 1e12}, {0, 1}, {2, 3}, {2, 1}});
  // A simple polygon of 5 points gives 5 - 2 = 3 triangles; a crossing or a scale kept from the
  // first call would upset that.
  EXPECT_EQ(triangulator.Triangulate(Loop{{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}).size(), 3);
}

TEST(PolygonTriangulator, CoversTheRegionAndKeepsEverySide) {
  const struct {
    const char* name;
    std::vector<Loop> loops;
    double area;
    // Allows triangles of little or no area, which some cases cannot do without. A hole that
    // touches the side from (0, 0) to (4, 0) at (2, 0) needs the flat triangle of these three
    // points, or the long side would have no partner.
    bool mayBeFlat = false;
  } cases[] = {
      {"triangle", {{{0, 0}, {2, 0}, {0, 1}}}, 1},
      {"dart", {{{0, 0}, {1, 5}, {2, 0}, {1, 6}}}, 1},
      {"triangle with a point on a side", {{{0, 0}, {1, 0}, {2, 0}, {1, 9}}}, 9},
      {"heptagon", {RegularPolygon(7, 2)}, RegularArea(7, 2)},
      {"octagon", {RegularPolygon(8, 2)}, RegularArea(8, 2)},
      {"angle", {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}}, 5},
      {"repeated points", {{{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}}, 4},
      {"hole first", {Square(1, 1, 1), Square(0, 0, 4)}, 15},
      {"island and neighbour", {Square(0, 0, 5), Square(1, 1, 3), Square(2, 2, 1), Square(9, 0, 1)}, 18},
      {"keyhole", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}}}, 12},
      {"holes that touch", {Square(0, 0, 4), Square(1, 1, 1), Square(2, 2, 1)}, 14},
      {"hole on a side", {Square(0, 0, 4), {{2, 0}, {3, 1}, {1, 1}}}, 15, true},
      {"hole along a side", {Square(0, 0, 4), Square(1, 0, 1)}, 15, true},
      {"far away", {Square(1e9, -1e9, 4), Square(1e9 + 1, 1 - 1e9, 1)}, 15},
      {"hollow rectangle", {{{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {{1, 0.5}, {1, 1.5}, {3, 1.5}, {3, 0.5}}}, 6},
      {"thin wall", {Square(0, 0, 1), Square(1e-4, 1e-4, 1 - 2e-4)}, 1 - (1 - 2e-4) * (1 - 2e-4), true},
      {"tube", {RegularPolygon(32, 2), RegularPolygon(24, 1.5)}, RegularArea(32, 2) - RegularArea(24, 1.5), true},
      {"hole near a side", {Square(0, 0, 4), {{0.5, 1e-9}, {1, 1}, {0, 1}}}, 16 - 0.5 * (1 - 1e-9), true},
      {"hole outside", {Square(0, 0, 1), Square(2, 0, 1)}, 2},
      {"hole in a dent", {{{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, Square(1, 0.25, 0.5)}, 10 - 0.25, true},
      {"no area", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, 0, true},
  };
  // The case is copied, since the first loop is reversed after the first pass. Only that loop
  // turns, so the outline and its holes are tried both with equal and with opposite directions.
  for (auto [name, loops, area, mayBeFlat] : cases) {
    for (int direction = 0; direction < 2; ++direction) {
      const Triangulation result = Triangulate(loops);
      EXPECT_NEAR(result.area, area, 1e-12) << name;
      EXPECT_GE(result.smallestArea, mayBeFlat ? 0 : 0.1) << name;
      EXPECT_EQ(result.loneSides, 0u) << name;
      std::ranges::reverse(loops.front());
    }
  }
}

TEST(PolygonTriangulator, FillsCrossingLoopsByParity) {
  // The two strokes of the bow tie cross at (1, 1) and leave two triangles of area 1. The
  // overlapping squares give 4 + 4 - 2 * 1 = 6, as the shared unit square is inside both and
  // counts as outside. The star loses its middle pentagon in the same way.
  EXPECT_NEAR(Triangulate({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}).area, 2, 1e-12);
  EXPECT_NEAR(Triangulate({Square(0, 0, 2), Square(1, 1, 2)}).area, 6, 1e-12);
  EXPECT_NEAR(Triangulate({RegularPolygon(5, 1, 2)}).area, 0.7756767521667, 1e-9);
}

TEST(PolygonTriangulator, HandlesBigFaces) {
  std::vector<Loop> loops = {RegularPolygon(20000, 200)};
  for (int row = 0; row < 50; ++row) {
    for (int column = 0; column < 50; ++column) loops.push_back(Square(2 * column, 2 * row, 1));
  }
  const Triangulation result = Triangulate(loops);
  EXPECT_NEAR(result.area, RegularArea(20000, 200) - 2500, 1e-6);
  // A region with n points and h holes has n + 2h - 2 triangles; here n is 20000 + 2500 * 4 =
  // 30000.
  EXPECT_EQ(result.triangles, 30000u + 2 * 2500 - 2);
  EXPECT_EQ(result.loneSides, 0u);
}

TEST(PolygonTriangulator, EndsOnGarbage) {
  std::mt19937 random(1);
  for (int round = 0; round < 1500; ++round) {
    // Odd rounds draw from six values per axis, so points often coincide or line up; even rounds
    // spread them widely. The first two rounds use 3000 points, whose many crossings test the
    // limit on the number of triangles.
    const unsigned range = round % 2 ? 6 : 1000000;
    Loop loop(round < 2 ? 3000 : 4 + random() % 30);
    for (MbCartPoint& point : loop) point = {0.1 * (random() % range), 0.1 * (random() % range)};
    const Triangulation result = Triangulate({loop});
    // The square that holds all the points has the side 0.1 * range. Starting the product with
    // 0.01 keeps it in floating point, where range * range alone would overflow for a million.
    EXPECT_LE(result.area, 0.01 * range * range);
    EXPECT_LE(result.triangles, 25 * (loop.size() + 64));
  }
  PolygonTriangulator triangulator;
  EXPECT_TRUE(triangulator.Triangulate(Loop{{0, 0}, {1, NAN}, {2, 0}, {0, 5}}).empty());
  // The distance between -1e308 and 1e308 exceeds the largest double, so plain differences of
  // these coordinates become infinite. Five points still have to give three triangles.
  EXPECT_EQ(triangulator.Triangulate(Loop{{-1e308, 0}, {0, 1}, {1e308, 0}, {1e308, 1e308}, {0, 1e308}}).size(), 3u);
}

}  // namespace
}  // namespace q7g
