/*
 * Checks how placements, mapped items and transformation operators become matrices, mostly by
 * sending a point through them and comparing it with a result worked out by hand. Each test writes
 * its entities into the fixture's file and then looks them up by reference. Local links a position
 * to a parent, and chains of such links are walked up to the root. WorldPlacements keeps results
 * between calls, so its tests compare it with the plain walk for many products in different
 * orders.
 */
#include <algorithm>
#include <vector>

#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ifc/classes/IfcAxis2Placement3D.h"
#include "ifc/classes/IfcCartesianTransformationOperator2D.h"
#include "ifc/classes/IfcCartesianTransformationOperator3D.h"
#include "ifc/classes/IfcMappedItem.h"
#include "ifc/classes/IfcObjectPlacement.h"
#include "ifc/classes/IfcProduct.h"
#include "support/IfcGeometry.h"

namespace {

using namespace ZEQ;

class Transformations : public IfcGeometryTest {
 protected:
  // A parent of "$" makes the placement a root. The reference that comes back can serve as the
  // parent of the next link.
  std::string Local(const std::string& parent, const std::string& position) {
    return Add("IFCLOCALPLACEMENT(" + parent + "," + position + ")");
  }
};

TEST_F(Transformations, PlacementsUseTheDirectionsThatAreComplete) {
  // With the axis (0,-3,0) and the reference (0,1,1), z becomes (0,-1,0), x is the reference made
  // square to it, (0,0,1), and y is (-1,0,0), so (1,2,3) goes to (-2,-3,1). In the last case the
  // reference has two components, and the sound axis beside it is dropped too.
  const std::pair<std::string, MbCartPoint3D> cases[] = {
      {Direction({0, -3, 0}) + "," + Direction({0, 1, 1}), {-2, -3, 1}},
      {Direction({0, -3, 0}) + ",$", {1, -3, 2}},
      {"$," + Direction({0, 1, 0}), {-2, 1, 3}},
      {Direction({0, 1, 0}) + "," + Direction({0, 1}), {1, 2, 3}}};
  for (const auto& [directions, expected] : cases) {
    const auto* placement = Get<IfcAxis2Placement3D>(Add("IFCAXIS2PLACEMENT3D(@zero," + directions + ")"));
    EXPECT_THAT(geom::convPlacement3D(placement).GetPointFrom({1, 2, 3}), IsNear(expected)) << directions;
  }
}

TEST_F(Transformations, ChainsApplyTheInnerPlacementFirst) {
  const std::string building = Local("$", Position({100, 0, 0}, {0, 0, 1}, {0, 1, 0}));
  const std::string storey = Local(building, Position({10, 0, 3}));
  const std::string elsewhere = Local("$", Position({0, 0, 50}));
  const auto* wall = Get<IfcProduct>(file.AddElement("IFCWALL", "Wall", "", storey));
  // The point is (11,0,3) in the building, whose x axis points along the global Y, and then moves
  // by 100. Applying the outer placement first would put it elsewhere.
  EXPECT_THAT(MbCartPoint3D(1, 0, 0) * GetProductTransformation(wall), IsAt(100, 11, 3));

  const auto originIn = [&](const std::string& other) {
    return ComputeRelativePlacement(Also<IfcObjectPlacement>(storey), Also<IfcObjectPlacement>(other)).GetOrigin();
  };
  EXPECT_THAT(originIn(building), IsAt(10, 0, 3));
  // Both placements go through the root: the storey lies at (100,10,3) there and the other origin
  // at height 50, hence -47.
  EXPECT_THAT(originIn(elsewhere), IsAt(100, 10, -47));
}

TEST_F(Transformations, APlacementIn2DLiesInItsParentsXYPlane) {
  const std::string turned =
      Add("IFCAXIS2PLACEMENT2D(" + Add("IFCCARTESIANPOINT((5.,6.))") + "," + Add("IFCDIRECTION((0.,1.))") + ")");
  const std::string chain = Local(Local(Local("$", Position({0, 0, 30})), turned), Position({1, 0, 2}));
  // The last shift (1,0,2) is turned to (0,1,2), then moved by (5,6) in the plane and by 30 along
  // z.
  EXPECT_THAT(ComputeRelativePlacement(Get<IfcObjectPlacement>(chain)).GetOrigin(), IsAt(5, 7, 32));
}

TEST_F(Transformations, BrokenChainsGiveTheIdentity) {
  const std::string shift = Position({1, 0, 0});
  file.AddLines("#1=IFCLOCALPLACEMENT(#2," + shift + ");#2=IFCLOCALPLACEMENT(#1," + shift + ");");
  // The first placement hangs on a loop and the second on a link without a position. Neither keeps
  // the shift of its sound last link: the whole chain falls back to the identity.
  for (const std::string& placement : {Local("#1", shift), Local(Local("$", "$"), shift)}) {
    EXPECT_EQ(ComputeRelativePlacement(Get<IfcObjectPlacement>(placement)), MbPlacement3D::global);
  }
}

// The links turn by angles whose sines and cosines are not exact, so that another grouping of the products would show
// in the last bits, and they take turns with two placements, so that another order would show at once.
TEST_F(Transformations, KeptPlacementsMatchASingleWalkToTheBitNearTheRoot) {
  const std::string turns[] = {Position({3, -1, 2}, {0.1, 0.2, 1}, {1, 0.3, 0}),
                               Position({-2, 4, 1}, {0.3, -0.1, 1}, {1, 0, -0.3})};
  std::vector<std::string> products;
  std::string link = "$";
  // The chain runs to three times kExactDepth, so that products on both sides of that limit are
  // compared.
  for (size_t depth = 1; depth <= 3 * WorldPlacements::kExactDepth; ++depth) {
    link = Local(link, turns[depth % 2]);
    products.push_back(file.AddElement("IFCWALL", "Wall" + std::to_string(depth), "", link));
  }
  // The result is dropped. The call comes after the last element is added, and the loop below
  // looks the products up with Also.
  Get<IfcProduct>(products.front());
  WorldPlacements kept;
  // Starts at the deepest product, so the products nearer the root are asked for when the cache
  // already holds results from longer walks.
  for (size_t depth = products.size(); depth > 0; --depth) {
    const auto* product = Also<IfcProduct>(products[depth - 1]);
    if (depth <= WorldPlacements::kExactDepth) {
      // Equality here means the same bits; below this depth the kept result need only be near.
      EXPECT_EQ(kept.GetProductTransformation(product), GetProductTransformation(product)) << depth;
    } else {
      // A point far from the origin magnifies a small error in the rotation, which one at the
      // origin would not show.
      const MbCartPoint3D far(1000, -2000, 500);
      EXPECT_THAT(far * kept.GetProductTransformation(product), IsNear(far * GetProductTransformation(product)))
          << depth;
    }
  }
}

// A loop and a link without a usable placement, each below a chain longer than a walk near the root, asked for from
// either end.
TEST_F(Transformations, KeptPlacementsBreakWhereTheWalkBreaks) {
  const std::string shift = Position({1, 0, 0});
  file.AddLines("#1=IFCLOCALPLACEMENT(#2," + shift + ");#2=IFCLOCALPLACEMENT(#1," + shift + ");");
  const std::string sound = Local("$", Position({5, 0, 0}));
  const std::string unusable = Local(sound, "$");
  const std::string soundWall = file.AddElement("IFCWALL", "Sound", "", sound);
  std::vector<std::string> broken;
  // The link is a copy because the loop below extends it. Every wall down the chain is recorded,
  // so the break is met at its own link and at distances up to twice kExactDepth.
  for (std::string link : {std::string("#1"), unusable}) {
    broken.push_back(file.AddElement("IFCWALL", "Wall", "", link));
    for (size_t depth = 0; depth < 2 * WorldPlacements::kExactDepth; ++depth) {
      link = Local(link, shift);
      broken.push_back(file.AddElement("IFCWALL", "Wall", "", link));
    }
  }
  EXPECT_THAT(MbCartPoint3D() * GetProductTransformation(Get<IfcProduct>(soundWall)), IsAt(5, 0, 0));
  // The first pass asks from the break downwards and the second, with an empty cache, from the far
  // end. Either way a break must be remembered as one, not as a partial sum of the shifts.
  for (int pass = 0; pass < 2; ++pass) {
    WorldPlacements kept;
    for (const std::string& wall : broken) {
      EXPECT_EQ(kept.GetProductTransformation(Also<IfcProduct>(wall)), MbMatrix3D()) << wall;
    }
    // This wall uses the parent of the unusable link, so a break must not spread upwards to it.
    EXPECT_THAT(MbCartPoint3D() * kept.GetProductTransformation(Also<IfcProduct>(soundWall)), IsAt(5, 0, 0));
    std::ranges::reverse(broken);
  }
}

TEST_F(Transformations, MappedItemsApplyTheOriginAndThenTheTarget) {
  const std::string map = Add("IFCREPRESENTATIONMAP(" + Position({1, 1, 1}) + ",$)");
  const std::string target =
      Add("IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$," + Point({1, 2, 3}) + ",2.,$,$,5.)");
  const auto* item = Get<IfcMappedItem>(Add("IFCMAPPEDITEM(" + map + "," + target + ")"));
  // The map's origin (1,1,1) is scaled first and then moved: (2,2,5) + (1,2,3). The absent second
  // scale falls back to the first, 2.
  EXPECT_THAT(GetMappedTransformation(item).GetOrigin(), IsAt(3, 4, 8));
}

TEST_F(Transformations, OperatorsDeriveAbsentAxesThatWouldSkew) {
  // The first case turns x round and leaves y and z as they are, so it mirrors. In the second, the
  // length 2 of the direction does not count, but the scale 2 does: x goes to Y, y to -X, and
  // (1,2,3) to (-4,2,6). In the last, the third axis comes from the two given ones.
  const std::pair<std::string, MbCartPoint3D> cases[] = {
      {Direction({-1, 0, 0}) + ",$,@zero,$,$", {-1, 2, 3}},
      {Direction({0, 2, 0}) + ",$,@zero,2.,$", {-4, 2, 6}},
      {"$,$,@zero,$," + Direction({0, 1, 0}), {1, 3, -2}},
      {Direction({0, 0, 1}) + "," + Direction({1, 0, 0}) + ",@zero,$,$", {2, 3, 1}}};
  for (const auto& [attributes, expected] : cases) {
    const std::string entity = Add("IFCCARTESIANTRANSFORMATIONOPERATOR3D(" + attributes + ")");
    const MbMatrix3D matrix = geom::convTransformation3D(Get<IfcCartesianTransformationOperator3D>(entity));
    EXPECT_THAT(MbCartPoint3D(1, 2, 3) * matrix, IsNear(expected)) << attributes;
  }
  // The x axis points along Y with scale 2 and y along -X with scale 3, so (1,1) becomes (-3,2)
  // and then (2,7) after the move by (5,5).
  const std::string turn =
      Add("IFCCARTESIANTRANSFORMATIONOPERATOR2DNONUNIFORM(" + Direction({0, 1}) + ",$," + Point({5, 5}) + ",2.,3.)");
  EXPECT_THAT(MbCartPoint(1, 1) * geom::convTransformation2D(Get<IfcCartesianTransformationOperator2D>(turn)),
              IsAt(2, 7));
}

}  // namespace
