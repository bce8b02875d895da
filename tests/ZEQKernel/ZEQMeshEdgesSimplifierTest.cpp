/*
 * Checks which edges of a triangle mesh are kept as line segments. An edge stays when two
 * triangles share it, run along it in opposite directions and fold there by more than the given
 * angle; open borders and flat diagonals go. Fold builds two such triangles and Creases returns
 * the segments, so a test can vary one condition at a time.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/ZEQMeshEdgesSimplifier.h"

namespace ZEQ {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::SizeIs;

std::vector<Tessellation::IndexedLineSegment> Creases(Tessellation mesh, double angle) {
  ZEQMeshEdgesSimplifier(mesh, angle);
  return mesh.segments;
}

// Two triangles with vertices of their own that meet along the x axis, the second `gap` away in x.
Tessellation Fold(double degrees, float gap = 0) {
  const double angle = degrees * std::numbers::pi / 180;
  const auto y = static_cast<float>(-std::cos(angle));
  const auto z = static_cast<float>(std::sin(angle));
  Tessellation mesh;
  mesh.AddFace({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
  // The shared edge runs from x = 1 to x = 0, against the first triangle's 0 to 1. The normals (0,
  // 0, 1) and (0, sin, cos) enclose the given angle.
  mesh.AddFace({1 + gap, 0, 0, gap, 0, 0, 0, y, z}, {0, 1, 2});
  return mesh;
}

TEST(MeshEdges, OnlyFoldsSharperThanTheAngleAreKept) {
  EXPECT_THAT(Creases(Fold(60), 45), ElementsAre(FieldsAre(0, 1)));
  EXPECT_THAT(Creases(Fold(60), 75), IsEmpty());
  EXPECT_THAT(Creases(Fold(90), 95), IsEmpty());
  // Even at angle 0 a floor remains, between 0.1 and 1 degree, which keeps nearly flat surfaces
  // free of lines.
  EXPECT_THAT(Creases(Fold(1), 0), SizeIs(1));
  EXPECT_THAT(Creases(Fold(0.1), 0), IsEmpty());
}

TEST(MeshEdges, ABoxKeepsItsTwelveEdgesInPointOrderEvenWithDoubledTriangles) {
  Tessellation box;
  for (int copy = 0; copy < 2; ++copy) box.AddBox({{0, 0, 0}, {1, 2, 3}}, true, true, false);
  const std::vector<Tessellation::IndexedLineSegment> expected = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                                                  {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};
  EXPECT_EQ(Creases(box, 75), expected);
}

TEST(MeshEdges, NeighboursMeetWithinTheToleranceAndRunOppositeWays) {
  for (const float gap : {-8e-6f, 8e-6f}) EXPECT_THAT(Creases(Fold(90, gap), 75), SizeIs(1));
  EXPECT_THAT(Creases(Fold(90, 2e-5f), 75), IsEmpty());

  Tessellation sameWay = Fold(90);
  std::swap(sameWay.triangles[1].a, sameWay.triangles[1].b);
  EXPECT_THAT(Creases(sameWay, 75), IsEmpty());
}

TEST(MeshEdges, ARunOfClosePointsElsewhereDoesNotWeldDistantOnes) {
  Tessellation mesh = Fold(90, 1e-3f);
  for (int i = 0; i < 300; ++i) {
    // These points reach 299 * 5e-6 = 0.0015 in x, past the gap of 0.001. Joining neighbours by x
    // alone would chain both ends of the gap together.
    for (const float start : {0.0f, 1.0f}) mesh.faceVertices.push_back({start + 5e-6f * i, 7, 7});
  }
  EXPECT_THAT(Creases(mesh, 75), IsEmpty());
}

TEST(MeshEdges, BrokenTrianglesAreSkipped) {
  Tessellation mesh = Fold(90);
  for (int i = 0; i < 40; ++i) mesh.AddFace({0, 0, 0, 1, 0, 0, i % 2 ? NAN : INFINITY, 0, 0}, {0, 1, 2});
  mesh.triangles.insert(mesh.triangles.begin(), {{0, 1, 1000}, {1, 0, -1}});
  EXPECT_THAT(Creases(mesh, 75), ElementsAre(FieldsAre(0, 1)));
}

TEST(MeshEdges, LineWorkWithoutTrianglesIsKept) {
  Tessellation lines;
  lines.AddEdge({0, 0, 0, 1, 0, 0}, {0, 1});
  EXPECT_THAT(Creases(lines, 75), SizeIs(1));
  // One triangle is enough for the segments to be worked out anew, and its open borders give none.
  lines.AddFace({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
  EXPECT_THAT(Creases(lines, 75), IsEmpty());
}

}  // namespace
}  // namespace ZEQ
