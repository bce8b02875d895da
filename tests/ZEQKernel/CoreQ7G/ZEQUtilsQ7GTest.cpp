/*
 * Checks the solid helpers on small boxes whose volumes can be worked out by hand. Solids travel
 * as shared handles, so the tests follow both the resulting shape and who still holds which solid.
 * Volume measures the shell of a result, and Placed pairs a solid with its box and placement for
 * the void test.
 */
#include <gtest/gtest.h>

#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "q7g/meshing/MassProperties.h"
#include "support/KernelShapes.h"

namespace ZEQ {
namespace {

double Volume(const SPtr<MbSolid>& solid) { return MeasureShell(*solid->GetShell()).volume; }

TransformedSolid Placed(const SPtr<MbSolid>& solid, const MbMatrix3D& placement) {
  return {solid, solid->GetCube(), placement};
}

TEST(SolidHandles, CopyOnlyWhatOthersHold) {
  SPtr<MbSolid> shared = BoxSolid({0, 0, 0}, {1, 1, 1});
  const MbSolid* address = shared.get();
  const MbMatrix3D move = MbMatrix3D::Translation({5, 0, 0});
  EXPECT_EQ(TransformSolid(shared, move)->GetCube().pmin.x, 5);
  EXPECT_EQ(shared->GetCube().pmin.x, 0);
  EXPECT_NE(GetDuplicatedSolid(SPtr<MbSolid>(shared)).get(), address);
  // Has to come last: with the handle moved in and the earlier results gone, nobody else holds the
  // solid, so it is changed in place and keeps its address.
  EXPECT_EQ(GetTransformedSolid(std::move(shared), move).get(), address);
}

TEST(SolidHandles, StayWithTheCallerWhenNothingIsSubtracted) {
  SPtr<MbSolid> solid = BoxSolid({0, 0, 0}, {1, 1, 1});
  SPtr<MbSolid> sheet = CreateSolidFromFace(solid->GetShell()->GetFaces()[0], true);
  // A sheet of one face encloses nothing to subtract, so both handles must still be set after
  // std::move.
  const SPtr<MbSolid> afterSheet = GetDifferenceSolid(std::move(solid), std::move(sheet));
  EXPECT_EQ(afterSheet, solid);
  const SPtr<MbSolid> afterNone = GetDifferenceSolid(std::move(solid), {}, true);
  EXPECT_EQ(afterNone, solid);
  EXPECT_TRUE(solid && sheet);
}

TEST(SolidHelpers, MergeAndSubtractOnlyWhatIsClosed) {
  const auto box = [](double from, double to) { return BoxSolid({from, 0, 0}, {to, 1, 1}); };
  // Lengths 0 to 2 and 1 to 3 unite to 3, not 4, and the null entry is skipped.
  EXPECT_DOUBLE_EQ(Volume(GetMergedSolid({box(0, 2), nullptr, box(1, 3)}, true)), 3);
  EXPECT_FALSE(GetMergedSolid({}, false));
  const SPtr<MbSolid> sheet = CreateSolidFromFace(box(0, 1)->GetShell()->GetFaces()[0], true);
  EXPECT_DOUBLE_EQ(Volume(GetDifferenceSolid(box(0, 4), {sheet, box(3, 5), nullptr}, true)), 3);
  EXPECT_FALSE(GetDifferenceSolid(box(1, 2), box(0, 3)));
  EXPECT_TRUE(CreateSolid(box(0, 1)->GetShell()->GetFaces())->IsClosed());
  EXPECT_FALSE(IsSolidPolygonal(*CylinderSolid({}, {0, 0, 1}, 1)));
}

TEST(OrientedBoxes, MeetByTheSignOfTheTolerance) {
  const MbCube unit{{0, 0, 0}, {1, 1, 1}};
  const auto meet = [&](double shift, double tolerance) {
    return IntersectOrientedBoxes(unit, {}, unit, MbMatrix3D::Translation({shift, 0, 0}), tolerance);
  };
  // A positive tolerance bridges the gap of 0.00005. A negative one demands a deeper overlap:
  // 0.00005 is enough for -1e-5 but not for -1e-4.
  EXPECT_TRUE(meet(1.00005, 1e-4));
  EXPECT_FALSE(meet(1.00005, 0));
  EXPECT_FALSE(meet(0.99995, -1e-4));
  EXPECT_TRUE(meet(0.99995, -1e-5));
  // The turned box overlaps the unit box in x and in y, but along the diagonal it starts at 2.2/√2
  // ≈ 1.56, beyond the unit corner at 1.41.
  const MbMatrix3D diagonal = MbMatrix3D::Rotation({}, -Math::kPi / 4) * MbMatrix3D::Translation({0.6, 1.6, 0});
  EXPECT_FALSE(IntersectOrientedBoxes(unit, {}, unit, diagonal, 0));
}

TEST(Voids, AreCutFromEverySolidInItsOwnCoordinates) {
  const SPtr<MbSolid> layer = BoxSolid({0, 0, 0}, {4, 1, 3});
  const MbMatrix3D mirrored = MbMatrix3D::Scaling(-1, 2, 1) * MbMatrix3D::Translation({4, 1, 0});
  std::vector solids = {Placed(layer, {}), Placed(layer, mirrored)};
  std::vector voids = {Placed(BoxSolid({0, 0, 0}, {1, 2, 2}), MbMatrix3D::Translation({1, 0, 0}))};
  SubtractVoidsOpenings(solids, voids);
  EXPECT_DOUBLE_EQ(Volume(solids[0].solid), 12 - 2);
  // The overlap in world space is 1 × 1 × 2 = 2; the placement doubles y, so 1 is cut in the
  // layer's own coordinates.
  EXPECT_DOUBLE_EQ(Volume(solids[1].solid), 12 - 1);
  EXPECT_DOUBLE_EQ(Volume(layer), 12);
  EXPECT_TRUE(voids.empty());
}

}  // namespace
}  // namespace ZEQ
