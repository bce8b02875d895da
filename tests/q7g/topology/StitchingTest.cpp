#include <gtest/gtest.h>

#include <array>

#include "q7g/topology/PolyhedronBuilder.h"
#include "q7g/topology/Stitching.h"

namespace {

using Faces = std::vector<SPtr<MbFace>>;

// A cube of side 2 whose side at y = 0 bulges to a corner, `bulge` out, that the bottom skips: a gap of area 0.03 for
// the usual bulge. Without the side's triangles it lacks that side instead, a gap of area 4.
Faces Cube(bool bulging, double bulge = 0.03) {
  const std::vector<MbCartPoint3D> points{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},     {0, 0, 2},
                                          {2, 0, 2}, {2, 2, 2}, {0, 2, 2}, {1, -bulge, 0}};
  PolyhedronBuilder builder(points);
  for (const std::array<uint32_t, 4> side :
       {std::array<uint32_t, 4>{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {3, 7, 6, 2}}) {
    builder.AddPolygon(side);
  }
  if (bulging) {
    for (const std::array<uint32_t, 3> triangle : {std::array<uint32_t, 3>{8, 1, 5}, {8, 5, 4}, {8, 4, 0}}) {
      builder.AddPolygon(triangle);
    }
  }
  return builder.TakeShell()->GetFaces();
}

std::vector<std::vector<MbCartPoint3D>> Corners(const Faces& faces) {
  std::vector<std::vector<MbCartPoint3D>> corners;
  for (const SPtr<MbFace>& face : faces) {
    for (const MbLoop& loop : face->GetLoops()) {
      std::vector<MbCartPoint3D>& ring = corners.emplace_back();
      for (const MbOrientedEdge& use : loop.edges) ring.push_back(use.GetBegPoint());
    }
  }
  return corners;
}

TEST(PatchesForGaps, FillASliverButNotAMissingFace) {
  const Faces bulging = Cube(true);
  const Faces patches = PatchesForGaps(bulging);
  ASSERT_EQ(patches.size(), 1);
  const std::vector<MbCartPoint3D> gap{{0, 0, 0}, {1, -0.03, 0}, {2, 0, 0}};
  EXPECT_TRUE(std::ranges::is_permutation(Corners(patches).front(), gap));
  EXPECT_TRUE(PatchesForGaps(Cube(false)).empty());
}

// What a failed stitch kept serves only the very same faces, and gives the patches that finding the gaps anew does.
// Other faces, even as many with a gap of the same shape, have gaps of their own.
TEST(PatchesForGaps, TakeWhatAFailedStitchFoundOutOnlyForItsFaces) {
  const Faces bulging = Cube(true), open = Cube(false), lessBulging = Cube(true, 0.02);
  const auto expected = Corners(PatchesForGaps(bulging));
  const int holders = bulging.front()->GetUseCount();
  StitchingMemo memo;
  EXPECT_TRUE(StitchPolygons(Faces(bulging)).empty());
  EXPECT_EQ(bulging.front()->GetUseCount(), holders + 1);
  EXPECT_TRUE(PatchesForGaps(open).empty());
  const Faces lessPatches = PatchesForGaps(lessBulging);
  ASSERT_EQ(lessPatches.size(), 1);
  EXPECT_TRUE(std::ranges::is_permutation(Corners(lessPatches).front(),
                                          std::vector<MbCartPoint3D>{{0, 0, 0}, {1, -0.02, 0}, {2, 0, 0}}));
  EXPECT_EQ(Corners(PatchesForGaps(bulging)), expected);
  EXPECT_EQ(bulging.front()->GetUseCount(), holders);
  EXPECT_EQ(Corners(PatchesForGaps(bulging)), expected);

  EXPECT_TRUE(StitchPolygons(open).empty());
  EXPECT_TRUE(PatchesForGaps(open).empty());
}

}  // namespace
