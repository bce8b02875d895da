/*
 * Tests booleans on polyhedra in two ways. Simple cutters are combined with a box-shaped wall, and
 * volume, faces, holes and points are compared with values worked out by hand. Random prisms have
 * no such values, so there the volumes of union, intersection and difference are checked against
 * one another. An operation may decline by giving an empty result, which the fixed cases treat as
 * a failure and the random ones count.
 */
#include <gtest/gtest.h>

#include <random>

#include "q7g/booleans/PolyhedronBoolean.h"

namespace planar {
namespace {

using enum Operation;

// The base runs counter-clockwise seen from above and is swept upwards, so low must lie below high
// on each axis.
Polyhedron Block(const MbCartPoint3D& low, const MbCartPoint3D& high, Index source = 0) {
  const MbCartPoint3D base[] = {low, {high.x, low.y, low.z}, {high.x, high.y, low.z}, {low.x, high.y, low.z}};
  return MakePrism(base, {0, 0, high.z - low.z}, source);
}

// Points and face planes are stored separately and must move together. The loops keep their order,
// so the matrices passed here turn, scale and shift but do not mirror.
Polyhedron Moved(Polyhedron shape, const MbMatrix3D& matrix) {
  for (MbCartPoint3D& point : shape.points) point = point * matrix;
  for (Face& face : shape.faces) face.plane = {face.plane.origin * matrix, matrix.TransformNormal(face.plane.normal)};
  return shape;
}

// The volume is in the wall's own unit, before it is placed. Holes are the loops beyond the first
// of each face.
struct Case {
  const char* name;
  Polyhedron second;
  Operation operation;
  double volume;
  size_t faces, holes, points;
};

TEST(PolyhedronBoolean, GivesCleanResultsInAnyUnitAndPlace) {
  const Polyhedron wall = Block({0, 0, 0}, {5, 0.25, 3});
  const MbCartPoint3D wedge[] = {{2, 0.25, -1}, {1, -0.25, -1}, {3, -0.25, -1}};
  // The wall holds 5 * 0.25 * 3 = 3.75. The door takes 1 * 0.25 * 2 = 0.5 and leaves 10 faces: the
  // floor face splits in two and three faces line the opening. The wedge is 1 wide at y = 0 and
  // ends in a line at y = 0.25, so it takes 0.125 * 3 = 0.375 and the far face stays whole. The
  // half space is cut by z = 1 + x / 5, which halves the wall.
  const Case cases[] = {
      {"flush door", Block({1, 0, 0}, {2, 0.25, 2}), kDifference, 3.25, 10, 0, 16},
      {"deep window", Block({1, -1, 1}, {2, 1, 2}), kDifference, 3.5, 10, 2, 16},
      {"window a micron short", Block({1, 1e-6, 1}, {2, 0.25 - 1e-6, 2}), kDifference, 3.5, 10, 2, 16},
      {"niche", Block({1, 0, 1}, {2, 0.1, 2}), kDifference, 3.65, 11, 1, 16},
      {"cavity", Block({1, 0.1, 1}, {2, 0.2, 2}), kDifference, 3.65, 12, 0, 16},
      {"gap", Block({1, 0, 0}, {2, 0.25, 3}), kDifference, 3, 12, 0, 16},
      {"notch that just reaches the far face", MakePrism(wedge, {0, 0, 5}, 0), kDifference, 3.375, 11, 0, 14},
      {"itself", wall, kDifference, 0, 0, 0, 0},
      {"neighbour", Block({1, 0.25, 0}, {2, 4, 3}), kDifference, 3.75, 6, 0, 8},
      {"itself", wall, kIntersection, 3.75, 6, 0, 8},
      {"neighbour on a face", Block({1, 0.25, 0}, {2, 4, 3}), kIntersection, 0, 0, 0, 0},
      {"neighbour on an edge", Block({5, 0.25, 1}, {6, 4, 2}), kIntersection, 0, 0, 0, 0},
      {"neighbour on a corner", Block({5, 0.25, 3}, {6, 4, 4}), kIntersection, 0, 0, 0, 0},
      {"half space", MakeHalfSpace({{0, 0, 1}, MbVector3D(-1, 0, 5).Normalized()}, wall.Box(), 0), kIntersection, 1.875,
       6, 0, 8},
      {"pier", Block({1, 0.25, 1}, {2, 1.25, 2}), kUnion, 4.75, 11, 1, 16},
  };
  const MbMatrix3D turn = MbMatrix3D::Rotation({{}, {1, 2, 3}}, 0.7);
  const MbMatrix3D places[] = {{},
                               turn * MbMatrix3D::Scaling(1000, 1000, 1000) * MbMatrix3D::Translation({6e8, 5e9, 0})};
  for (const MbMatrix3D& place : places) {
    for (const Case& test : cases) {
      SCOPED_TRACE(test.name);
      const auto result = Combine(Moved(wall, place), Moved(test.second, place), test.operation);
      ASSERT_TRUE(result);
      EXPECT_TRUE(result->IsClosed());
      EXPECT_NEAR(result->Volume() / place.Determinant(), test.volume, 1e-5);
      EXPECT_EQ(result->faces.size(), test.faces);
      EXPECT_EQ(result->loops.size() - result->faces.size(), test.holes);
      EXPECT_EQ(result->points.size(), test.points);
    }
  }
}

TEST(PolyhedronBoolean, SubtractsCuttersThatTouchAndOverlap) {
  // The first two cutters share the plane x = 2 and the third overlaps the second by 0.5 * 0.5, so
  // together they take 1 + 1 + 1.5 - 0.25 = 3.25 and leave one opening. With the 40 separate ones
  // that makes 41 openings, each a hole in two faces.
  std::vector<Polyhedron> cutters = {Block({1, 0, 1}, {2, 1, 2}, 1), Block({2, 0, 1}, {3, 1, 2}, 1),
                                     Block({2.5, 0, 1.5}, {4, 1, 2.5}, 1)};
  for (int i = 0; i < 40; ++i) cutters.push_back(Block({5.0 + 2 * i, 0, 1}, {6.0 + 2 * i, 1, 2}, 1));
  const auto result = Subtract(Block({0, 0, 0}, {100, 1, 3}), cutters);
  ASSERT_TRUE(result);
  EXPECT_NEAR(result->Volume(), 300 - 3.25 - 40, 1e-9);
  EXPECT_EQ(std::ranges::count(result->faces, 0, &Face::source), 6);
  EXPECT_EQ(result->loops.size() - result->faces.size(), 2 * 41);
}

// Prisms over a coarse grid, so that most pairs share planes, edges or corners.
class RandomShapes {
 public:
  explicit RandomShapes(double noise) : m_noise(noise) {}

  Polyhedron Next() {
    const std::vector<MbCartPoint3D> outlines[] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
        {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
    };
    std::vector<MbCartPoint3D> outline = outlines[Below(4)];
    const MbMatrix3D stretch = MbMatrix3D::Scaling(1 + Below(2), 1 + Below(2), 1);
    for (MbCartPoint3D& point : outline) point = point * stretch + MbVector3D(-1, -1, -1);
    MbVector3D axis;
    axis[Below(3)] = 1;
    const MbVector3D shift(Below(2) + Noise(), Below(2) + Noise(), Below(2) + Noise());
    return Moved(MakePrism(outline, {Below(4) == 0 ? 1.0 : 0.0, 0, 1.0 + Below(3)}, 0),
                 MbMatrix3D::Rotation({{}, axis}, Below(4) * Math::kHalfPi + Noise()) * MbMatrix3D::Translation(shift));
  }

 private:
  int Below(int limit) { return static_cast<int>(m_random() % limit); }
  double Noise() { return m_noise * (Below(2001) / 1000.0 - 1); }

  std::mt19937 m_random{7};
  double m_noise;
};

TEST(PolyhedronBoolean, ObeysInclusionAndExclusion) {
  constexpr int kRounds = 600;
  for (const double noise : {0.0, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 0.3}) {
    RandomShapes shapes(noise);
    int unsure = 0;
    for (int round = 0; round < kRounds; ++round) {
      const auto a = Combine(shapes.Next(), shapes.Next(), round % 2 ? kUnion : kDifference);
      // Drawn even when a is empty, so that a round number stands for the same place in the
      // sequence at each noise level.
      const Polyhedron b = shapes.Next();
      const auto sum = a ? Combine(*a, b, kUnion) : a;
      const auto common = a ? Combine(*a, b, kIntersection) : a;
      const auto rest = a ? Combine(*a, b, kDifference) : a;
      if (!sum || !common || !rest) {
        ++unsure;
        continue;
      }
      // Without noise the volumes agree up to rounding. With it, details within tolerance may be
      // merged, which shifts a volume slightly.
      const double slack = noise == 0 ? 1e-9 : 3e-3;
      ASSERT_NEAR(sum->Volume() + common->Volume(), a->Volume() + b.Volume(), slack) << noise << " " << round;
      ASSERT_NEAR(rest->Volume() + common->Volume(), a->Volume(), slack) << noise << " " << round;
    }
    // Only at these two levels may some rounds be declined, at most 600 / 25 = 24 of them;
    // elsewhere a single one fails the test.
    const bool isNearTolerance = noise == 1e-5 || noise == 1e-4;
    EXPECT_LE(unsure, isNearTolerance ? kRounds / 25 : 0) << noise;
  }
}

}  // namespace
}  // namespace planar
