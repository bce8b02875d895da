/*
 * Turns loose triangles into shells with faces and checks how far flat neighbours are merged. The
 * main input is a plate with a hole, whose counts, area and volume are easily worked out. The
 * tests vary welding, the treatment of edges and the tolerance, and then offer triangles that
 * cannot be used.
 */
#include <gtest/gtest.h>

#include "q7g/meshing/MassProperties.h"
#include "q7g/meshing/MeshProcessor.h"
#include "support/ShellMesh.h"

namespace {

// 135 degrees, between the right angles of the plate and the 180 degrees of its flat joints.
constexpr double kLeastAngle = 3 * Math::kPi / 4;

// A plate of 3 by 3 unit cubes without the middle one, as loose triangles. One corner of the top is raised.
SPtr<MbCollection> PlateWithAHole(double bump) {
  const auto isCube = [](const MbCartPoint3D& p) {
    return p.x >= 0 && p.x < 3 && p.y >= 0 && p.y < 3 && p.z == 0 && !(p.x == 1 && p.y == 1);
  };
  const MbVector3D axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  auto collection = MakeSPtr<MbCollection>();
  MbGrid& grid = collection->grid;
  // Six sides for each of nine cells. Side 22 is cell (1, 0) and its high y side, next to the
  // hole, and so is kept.
  for (int side = 0; side < 9 * 6; ++side) {
    const MbCartPoint3D cube(side / 18, side / 6 % 3, 0);
    const int axis = side % 3;
    const bool high = side % 6 >= 3;
    // Skips the missing cube and the sides between two cubes.
    if (!isCube(cube) || isCube(cube + axes[axis] * (high ? 1 : -1))) continue;
    const MbCartPoint3D origin = cube + axes[axis] * high;
    // Swapping the axes on low sides keeps u × v pointing outwards.
    const MbVector3D u = axes[(axis + (high ? 1 : 2)) % 3], v = axes[(axis + (high ? 2 : 1)) % 3];
    const auto first = static_cast<uint32_t>(grid.points.size());
    for (const MbCartPoint3D& point : {origin, origin + u, origin + u + v, origin + v}) {
      // Every copy of the corner is raised alike, so the copies can still be welded.
      grid.points.push_back(point == MbCartPoint3D(3, 3, 1) ? point + axes[2] * bump : point);
    }
    grid.triangles.push_back({first, first + 1, first + 2});
    grid.triangles.push_back({first, first + 2, first + 3});
  }
  return collection;
}

TEST(MeshProcessor, MergesCoplanarFacets) {
  const auto processor = MbMeshProcessor::Create(*PlateWithAHole(0));
  // Ten faces: top, bottom, four outer and four inner sides. Joining collinear edges leaves 12
  // around the outside and 12 around the hole; otherwise the long ones stay in unit pieces, 40 in
  // all.
  for (const auto& [mode, edges] :
       {std::pair(MbMeshProcessor::FittingMode::kAll, 24u), std::pair(MbMeshProcessor::FittingMode::kFacesOnly, 40u)}) {
    processor->SetFittingMode(mode);
    const SPtr<MbFaceShell> shell = processor->CreateShell(kLeastAngle);
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->IsClosed());
    EXPECT_EQ(shell->GetFacesCount(), 10u);
    EXPECT_EQ(shell->GetEdges().size(), edges);
    EXPECT_EQ(FactsOfMesh(*shell).openSides, 0u);
    EXPECT_NEAR(MeasureShell(*shell).volume, 8, 1e-12);
    EXPECT_NEAR(MeasureShell(*shell).area, 32, 1e-12);
  }
  processor->SetWeldPoints(false);
  // Unwelded, only the two triangles of each of the 32 squares share points.
  EXPECT_EQ(processor->CreateShell(kLeastAngle)->GetFacesCount(), 32u);
}

TEST(MeshProcessor, MergesOnlyWithinItsTolerance) {
  const auto processor = MbMeshProcessor::Create(*PlateWithAHole(0.002));
  EXPECT_GT(processor->CreateShell(kLeastAngle)->GetFacesCount(), 10u);
  // Even a tolerance beyond the size of the plate merges nothing around a corner.
  for (const double tolerance : {0.01, 100.0}) {
    processor->SetTolerance(tolerance);
    const SPtr<MbFaceShell> shell = processor->CreateShell(kLeastAngle);
    EXPECT_EQ(shell->GetFacesCount(), 10u);
    EXPECT_EQ(FactsOfMesh(*shell).openSides, 0u);
  }
}

TEST(MeshProcessor, PassesOverUnusableTriangles) {
  const auto collection = MakeSPtr<MbCollection>();
  collection->grid.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {NAN, 0, 0}};
  // A missing point, a point that is not finite, and a repeated corner.
  collection->grid.triangles = {{0, 1, 9}, {0, 1, 3}, {0, 0, 1}};
  EXPECT_FALSE(MbMeshProcessor::Create(*collection)->CreateShell(kLeastAngle));
  collection->grid.triangles.push_back({0, 1, 2});
  EXPECT_EQ(MbMeshProcessor::Create(*collection)->CreateShell(kLeastAngle)->GetFacesCount(), 1u);
}

}  // namespace
