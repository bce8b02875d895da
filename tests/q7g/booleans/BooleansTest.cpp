/*
 * Checks solid Booleans against volumes, areas, face counts and hole counts worked out by hand,
 * then against identities and Open CASCADE on random bodies. Most tests go through Operate, which
 * returns the result together with the way that produced it, so a test can also require that a
 * case was settled without a costlier way. Volume, Area and IsWatertight accept a null solid,
 * which is how an empty result is reported. Other tests cover time budgets, the faceted check,
 * colours, ownership of faces, unions of lists and cutting by surfaces.
 */
#include <gtest/gtest.h>

#include "q7g/booleans/Booleans.h"
#include "q7g/booleans/Operands.h"
#include "q7g/meshing/MassProperties.h"
#include "q7g/occt/ExactBooleans.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/topology/ShellIndex.h"
#include "support/ThroughImage.h"

namespace {

using enum BooleanWay;
using Math::kPi;

double Volume(const SPtr<MbSolid>& solid) { return solid ? MeasureShell(*solid->GetShell()).volume : 0; }
double Area(const SPtr<MbSolid>& solid) { return solid ? MeasureShell(*solid->GetShell()).area : 0; }

bool IsWatertight(const SPtr<MbSolid>& solid) {
  // The closed flag is given to a shell when it is made, so the edges are examined too. An empty
  // result passes.
  return !solid || (solid->IsClosed() && !ShellIndex(solid->GetShell()->GetFaces()).HasBoundary());
}

struct Outcome {
  SPtr<MbSolid> solid;
  // The ways are ordered by cost, which lets ExpectInAllPlaces compare them with a less-or-equal
  // check.
  BooleanWay way = kBoxes;
};

Outcome Operate(const SPtr<MbSolid>& first, const SPtr<MbSolid>& second, OperationType operation) {
  Outcome outcome;
  // An EXPECT, because ASSERT cannot be used in a function that returns a value. After a failure
  // the caller still gets the outcome, possibly with a null solid.
  EXPECT_EQ(BooleanResult(*first, *second, operation, {}, outcome.solid, &outcome.way), rt_Success);
  return outcome;
}

SPtr<MbSolid> Pack(const std::vector<SPtr<MbSolid>>& solids, bool fuse = false) {
  SPtr<MbSolid> packed;
  EXPECT_EQ(UnionSolid(solids, fuse, {}, packed), rt_Success);
  return packed;
}

// Holds 5 * 0.25 * 3 = 3.75, the number from which most expected volumes below are derived.
SPtr<MbSolid> Wall() { return BoxSolid({0, 0, 0}, {5, 0.25, 3}); }

SPtr<MbSolid> Ball(const MbCartPoint3D& centre, double radius) {
  // The centre comes first, then two points at the distance of the radius, one along Z and one
  // along X.
  const MbCartPoint3D points[] = {centre, centre + MbVector3D(0, 0, radius), centre + MbVector3D(radius, 0, 0)};
  SPtr<MbSolid> ball;
  ElementarySolid(points, et_Sphere, {}, ball);
  return ball;
}

// In metres at the origin; in millimetres, turned and far away; mirrored and stretched.
std::vector<MbMatrix3D> Places() {
  const MbMatrix3D turn = MbMatrix3D::Rotation({{}, {1, 2, 3}}, 0.7);
  // The determinants are 1, 1e9 and -6. The last place turns solids inside out unless their faces
  // are reversed, and makes round cylinders elliptic.
  return {{},
          turn * MbMatrix3D::Scaling(1000, 1000, 1000) * MbMatrix3D::Translation({6e8, 5e9, 0}),
          MbMatrix3D::Scaling(-2, 3, 1) * turn};
}

struct Case {
  const char* name;
  SPtr<MbSolid> first;
  SPtr<MbSolid> second;
  OperationType operation;
  // Measured before the solid is placed; ExpectInAllPlaces divides the placed volume by the size
  // of the determinant.
  double volume;
  size_t faces;
  // Inner loops summed over the planar faces only.
  size_t holes;
};

void ExpectInAllPlaces(const Case& test, BooleanWay costliest) {
  SCOPED_TRACE(test.name);
  for (const MbMatrix3D& place : Places()) {
    const auto [result, way] = Operate(test.first->Transformed(place), test.second->Transformed(place), test.operation);
    EXPECT_LE(way, costliest);
    // The same checks run on the result and on what ThroughImage makes of it, so nothing may get
    // lost on that way.
    for (const SPtr<MbSolid>& solid : {result, ThroughImage(result)}) {
      EXPECT_TRUE(IsWatertight(solid));
      EXPECT_NEAR(Volume(solid) / std::abs(place.Determinant()), test.volume, 1e-4);
    }
    // An ASSERT, since the loop below indexes faces by the expected number. With an expected 0 the
    // loop does not run, so a null result is not touched.
    ASSERT_EQ(result ? result->GetFacesCount() : 0, test.faces);
    size_t holes = 0;
    for (size_t face = 0; face < test.faces; ++face) {
      // Curved faces are left out because a second loop there need not be a hole: a tube has one
      // at either rim.
      if (result->GetFace(face)->IsPlanar()) holes += result->GetFace(face)->GetLoops().size() - 1;
    }
    EXPECT_EQ(holes, test.holes);
  }
}

TEST(Booleans, GiveCleanResultsForPolyhedra) {
  const auto wall = Wall();
  // Its tip lies exactly on the far face at y = 0.25. Inside the wall its section is a triangle 1
  // wide and 0.25 deep, so it removes 0.125 * 3 = 0.375.
  const auto wedge = Prism(PolygonContour({{2, 0.25}, {1, -0.25}, {3, -0.25}}), {0, 0, 5});
  // The box lies wholly inside the wall, which leaves an inner shell of six faces and a volume of
  // 3.65.
  const auto hollow = Operate(wall, BoxSolid({1, 0.1, 1}, {2, 0.2, 2}), bo_Difference).solid;
  // The flush door removes 1 * 0.25 * 2 = 0.5 and splits the bottom face, giving five whole faces,
  // two bottom parts and three reveals, 10 in all. The window a micron short must come out as a
  // full opening with two holes, so gaps within tolerance are closed. Cutting through the void
  // keeps 1.5 * 0.25 * 3 less 0.5 * 0.1 * 1, which is 1.075. Operands that only share a face, an
  // edge or a corner have nothing in common.
  const Case cases[] = {
      {"flush door", wall, BoxSolid({1, 0, 0}, {2, 0.25, 2}), bo_Difference, 3.25, 10, 0},
      {"deep window", wall, BoxSolid({1, -1, 1}, {2, 1, 2}), bo_Difference, 3.5, 10, 2},
      {"window a micron short", wall, BoxSolid({1, 1e-6, 1}, {2, 0.25 - 1e-6, 2}), bo_Difference, 3.5, 10, 2},
      {"niche", wall, BoxSolid({1, 0, 1}, {2, 0.1, 2}), bo_Difference, 3.65, 11, 1},
      {"void", wall, BoxSolid({1, 0.1, 1}, {2, 0.2, 2}), bo_Difference, 3.65, 12, 0},
      {"through a void", hollow, BoxSolid({1.5, -1, -1}, {6, 1, 4}), bo_Difference, 1.075, 11, 1},
      {"gap", wall, BoxSolid({1, 0, 0}, {2, 0.25, 3}), bo_Difference, 3, 12, 0},
      {"notch that just reaches the far face", wall, wedge, bo_Difference, 3.375, 11, 0},
      {"less itself", wall, wall, bo_Difference, 0, 0, 0},
      {"less a neighbour", wall, BoxSolid({1, 0.25, 0}, {2, 4, 3}), bo_Difference, 3.75, 6, 0},
      {"with itself", wall, wall, bo_Intersect, 3.75, 6, 0},
      {"with a neighbour on a face", wall, BoxSolid({1, 0.25, 0}, {2, 4, 3}), bo_Intersect, 0, 0, 0},
      {"with a neighbour on an edge", wall, BoxSolid({5, 0.25, 1}, {6, 4, 2}), bo_Intersect, 0, 0, 0},
      {"with a neighbour on a corner", wall, BoxSolid({5, 0.25, 3}, {6, 4, 4}), bo_Intersect, 0, 0, 0},
      {"with what fills its void", hollow, BoxSolid({1, 0.1, 1}, {2, 0.2, 2}), bo_Intersect, 0, 0, 0},
      {"pier", wall, BoxSolid({1, 0.25, 1}, {2, 1.25, 2}), bo_Union, 4.75, 11, 1},
      {"stranger", wall, BoxSolid({1, 2, 1}, {2, 3, 2}), bo_Union, 4.75, 12, 0},
  };
  for (const Case& test : cases) ExpectInAllPlaces(test, kPlanar);
}

TEST(Booleans, KeepExactSurfacesWherePlanesMeetCylinders) {
  const auto wall = Wall();
  const auto column = CylinderSolid({0, 0, 0}, {0, 0, 3}, 1);
  // The contour's first axis runs along the wall and its second one upwards, so the arch stands on
  // the floor at y = 0.25 and is extruded back through the thickness.
  const MbPlacement3D front({1, 0.25, 0}, {0, -1, 0}, {1, 0, 0});
  const auto arch = Extruded(
      {front, ClosedContour({Path({{0, 2}, {0, 0}, {1, 0}, {1, 2}}), MbArc::Through({1, 2}, {0.5, 2.5}, {0, 2})})},
      {0, -0.25, 0});
  const double segment = kPi / 3 - std::sqrt(0.75) / 2;
  // The number of faces that make up the round side, taken from the solid itself so that the
  // expected counts hold however the side is divided.
  const size_t mantle = column->GetFacesCount() - 2;
  // The round hole removes 0.16 * pi * 0.25 = 0.04 * pi. The slanted pipe crosses the wall at 45
  // degrees, so its length inside is 0.25 * sqrt(2). The arch adds half a disc of radius 0.5 to
  // the door, pi / 8 * 0.25 = pi / 32. The ball stays inside the block and adds one face to six.
  const Case cases[] = {
      {"flush round hole", wall, CylinderSolid({2, 0, 1}, {0, 0.25, 0}, 0.4), bo_Difference, 3.75 - 0.04 * kPi,
       6 + mantle, 2},
      {"slanted pipe", wall, CylinderSolid({1, -1, 1}, {3, 3, 0}, 0.2), bo_Intersect, 0.01 * kPi * std::sqrt(2),
       2 + mantle, 0},
      {"arched door", wall, arch, bo_Difference, 3.25 - kPi / 32, 10, 0},
      {"flattened column", column, BoxSolid({-2, 0.5, -1}, {2, 2, 4}), bo_Intersect, 3 * segment, 4, 0},
      {"square hole along a column", column, BoxSolid({-0.5, -0.5, 0}, {0.5, 0.5, 3}), bo_Difference, 3 * kPi - 3,
       6 + mantle, 2},
      {"slot in a column", column, BoxSolid({-2, 0.5, 1}, {2, 2, 2}), bo_Difference, 3 * kPi - segment, 5 + mantle, 0},
      {"column on a slab", column, BoxSolid({-2, -2, -1}, {2, 2, 0}), bo_Intersect, 0, 0, 0},
      {"column on a column", column, CylinderSolid({0, 0, 3}, {0, 0, 1}, 1), bo_Intersect, 0, 0, 0},
      {"ball in a block", BoxSolid({0, 0, 0}, {2, 2, 2}), Ball({1, 1, 1}, 0.5), bo_Difference, 8 - kPi / 6, 7, 0},
  };
  for (const Case& test : cases) ExpectInAllPlaces(test, kCurved);
}

TEST(Booleans, FindWhatLiesBetweenACylinderAndItsChords) {
  for (const double angle : {0.13, 0.1, 0.03}) {
    // The box reaches only 0.001 into the cylinder, a sliver that a coarse row of chords would
    // miss altogether. Turning it moves the sliver to different spots between the chords' ends.
    const auto block = BoxSolid({0.999, -2, 1}, {2, 2, 2})->Transformed(MbMatrix3D::Rotation({}, angle));
    const auto common = Operate(CylinderSolid({0, 0, 0}, {0, 0, 3}, 1), block, bo_Intersect).solid;
    ASSERT_TRUE(common);
    // The chord at distance 0.999 is about 0.0894 long; turned by the angle, its extent along Y
    // shrinks by the cosine.
    EXPECT_NEAR(common->GetCube().GetSize().y, 2 * std::sqrt(1 - 0.999 * 0.999) * std::cos(angle), 1e-6);
  }
}

TEST(Booleans, LeaveCurvedAgainstCurvedToOpenCascade) {
  const auto pipe = CylinderSolid({-2, 0, 0}, {4, 0, 0}, 1);
  const auto [common, way] = Operate(pipe, CylinderSolid({0, -2, 0}, {0, 4, 0}, 1), bo_Intersect);
  EXPECT_EQ(way, kOpenCascade);
  // Two crossing cylinders of radius 1 share 16 / 3 of the radius cubed, whatever their length
  // beyond the crossing.
  EXPECT_NEAR(Volume(common), 16.0 / 3, 1e-3);

  // Both balls are centred on the wall's face y = 0, so only half of each is inside: together 4 /
  // 3 * pi * 0.008 = 0.032 * pi / 3. The box between them takes 0.5.
  const SPtr<MbSolid> cutters[] = {Ball({1, 0, 1}, 0.2), BoxSolid({2, 0, 0}, {3, 0.25, 2}), Ball({4, 0, 1}, 0.2)};
  SPtr<MbSolid> rest;
  ASSERT_EQ(UnionResult(*Wall(), cutters, bo_Difference, {}, rest), rt_Success);
  EXPECT_TRUE(IsWatertight(rest));
  EXPECT_NEAR(Volume(rest), 3.25 - 0.032 * kPi / 3, 1e-4);

  // Side 1 keeps what lies outside the cylinder, so the box of volume 4 loses a quarter disc of
  // height 1.
  ASSERT_EQ(SolidCutting(*BoxSolid({0, 0, 0}, {2, 2, 1}), MbCylinderSurface({}, 1), 1, {}, rest), rt_Success);
  EXPECT_NEAR(Volume(rest), 4 - kPi / 4, 1e-4);
}

TEST(Booleans, GiveOpenCascadeNoMoreTimeThanTheirBudgetHasLeft) {
  using namespace std::chrono_literals;
  const auto pipe = CylinderSolid({-2, 0, 0}, {4, 0, 0}, 1);
  const auto crossing = CylinderSolid({0, -2, 0}, {0, 4, 0}, 1);
  SPtr<MbSolid> rest;
  {
    const BooleanBudget spent(0s);
    // Made while the spent budget is still in force, so its own 20 seconds do not count: an inner
    // budget cannot extend an outer one.
    const BooleanBudget within(20s);
    EXPECT_EQ(within.Left(), 0s);
    EXPECT_EQ(BooleanResult(*pipe, *crossing, bo_Intersect, {}, rest), rt_TimeLimit);
    // A run that hits the limit must leave no partial solid behind.
    EXPECT_FALSE(rest);
    EXPECT_EQ(SolidCutting(*Wall(), MbCylinderSurface({}, 1), 1, {}, rest), rt_TimeLimit);
    EXPECT_TRUE(within.WasReached() && spent.WasReached());

    // The cheaper ways cost nothing of it.
    EXPECT_NEAR(Volume(Operate(Wall(), BoxSolid({1, 0, 0}, {2, 0.25, 2}), bo_Difference).solid), 3.25, 1e-9);
    EXPECT_NEAR(Volume(Operate(Wall(), CylinderSolid({2, 0, 1}, {0, 0.25, 0}, 0.4), bo_Difference).solid),
                3.75 - 0.04 * kPi, 1e-4);
  }
  // The two earlier budgets ended with their block, so this one starts with its full time and the
  // crossing that failed above now succeeds.
  const BooleanBudget ample(20s);
  EXPECT_NEAR(Volume(Operate(pipe, crossing, bo_Intersect).solid), 16.0 / 3, 1e-3);
  EXPECT_LT(ample.Left(), 20s);
  EXPECT_FALSE(ample.WasReached());
}

// Open CASCADE takes these for apart where they cross near the seams of their round faces, and says nothing.
TEST(Booleans, CheckOpenCascadeAgainstFacets) {
  const auto pin = CylinderSolid({0, 0, 0}, {0, 0, 20}, 10.25);
  // The lens is the common area of two circles of radius r whose centres are d apart.
  const double r = 10.25, d = 0.3, lens = 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d);
  const double whole = kPi * r * r * 20, common = lens * 20;
  for (const MbVector3D& shift : {MbVector3D(0, d, 0), MbVector3D(d, 0, 0)}) {
    const auto moved = pin->Transformed(MbMatrix3D::Translation(shift));
    // If the pins were taken for apart, the common volume would be 0 instead of about 6478 and the
    // difference about 6601 instead of 123, both far beyond the slack of about 6.5.
    EXPECT_NEAR(Volume(Operate(pin, moved, bo_Intersect).solid), common, 1e-3 * common) << shift.y;
    EXPECT_NEAR(Volume(Operate(pin, moved, bo_Difference).solid), whole - common, 1e-3 * common) << shift.y;
    EXPECT_NEAR(Volume(Operate(pin, moved, bo_Union).solid), whole + whole - common, 1e-3 * common) << shift.y;
  }
}

TEST(FacetedIntersection, FindsTheCommonBodyOfFacetsButNotOfTouchingFaces) {
  const auto pipe = CylinderSolid({-2, 0, 0}, {4, 0, 0}, 1);
  SPtr<MbSolid> common;
  ASSERT_EQ(FacetedIntersection(*pipe, *CylinderSolid({0, -2, 0}, {0, 4, 0}, 1), {}, common), rt_Success);
  EXPECT_TRUE(IsWatertight(common));
  // The slack is wider than for the exact result, because flat facets only approximate the round
  // faces.
  EXPECT_NEAR(Volume(common), 16.0 / 3, 5e-3);

  const auto holed = Operate(BoxSolid({-2, -2, 0}, {2, 2, 1}), CylinderSolid({0, 0, -1}, {0, 0, 3}, 1), bo_Difference);
  // The pin fills the hole exactly, but the turn shifts its facets against those of the hole, so
  // their corners cross slightly. That overlap comes from the facets alone and must not count as
  // common volume.
  const auto pin = CylinderSolid({0, 0, -1}, {0, 0, 3}, 1)->Transformed(MbMatrix3D::Rotation({{}, {0, 0, 1}}, 0.03));
  const auto beside =
      CylinderSolid({0, 3, 0}, {0, 0, 2}, 1)->Transformed(MbMatrix3D::Rotation({{0, 3, 0}, {0, 0, 1}}, 0.1));
  for (const SPtr<MbSolid>& touching : {pin, beside, CylinderSolid({2, 0, 0}, {2, 0, 0}, 1)}) {
    // Touching is no error: the call succeeds and leaves the solid null.
    EXPECT_EQ(FacetedIntersection(*holed.solid, *touching, {}, common), rt_Success);
    EXPECT_FALSE(common) << Volume(common);
  }
  // An open shell has no faceted inside.
  const auto sheet = Prism(MakeSPtr<MbContour>(Path({{-3, 0}, {3, 0}})), {0, 0, 3});
  EXPECT_EQ(FacetedIntersection(*sheet, *pipe, {}, common), rt_Error);
}

TEST(Booleans, SubtractManyCuttersThatTouchAndOverlap) {
  std::vector<SPtr<MbSolid>> cutters = {BoxSolid({1, 0, 1}, {2, 1, 2}), nullptr,
                                        Pack({BoxSolid({2, 0, 1}, {3, 1, 2}), BoxSolid({2.5, 0, 1.5}, {4, 1, 2.5})})};
  // Adds 40 separate unit cubes, at x = 5, 7 and so on to 83.
  for (double x = 5; x < 85; x += 2) cutters.push_back(BoxSolid({x, 0, 1}, {x + 1, 1, 2}));
  SPtr<MbSolid> result;
  BooleanWay way = kBoxes;
  ASSERT_EQ(UnionResult(*BoxSolid({0, 0, 0}, {100, 1, 3}), cutters, bo_Difference, {}, result, &way), rt_Success);
  EXPECT_EQ(way, kPlanar);
  EXPECT_TRUE(IsWatertight(result));
  // The touching and overlapping boxes remove 1 + 1 + 1.5 less their overlap of 0.25, which is
  // 3.25, and the row removes 40.
  EXPECT_NEAR(Volume(result), 300 - 3.25 - 40, 1e-9);
  // One outer loop, one hole for the merged group and 40 for the row. The two faces that the
  // cutters pass through, at y = 0 and y = 1, must both show them.
  const auto hasAllHoles = [](const SPtr<MbFace>& face) { return face->GetLoops().size() == 42; };
  EXPECT_EQ(std::ranges::count_if(result->GetShell()->GetFaces(), hasAllHoles), 2);
}

TEST(Booleans, CarryAttributesOverAndShareNoFaceWithAnOperand) {
  const auto wall = Wall();
  const auto window = BoxSolid({1, -1, 1}, {2, 1, 2});
  wall->SetColor(1);
  for (const SPtr<MbFace>& face : wall->GetShell()->GetFaces()) face->SetColor(2);
  for (const SPtr<MbFace>& face : window->GetShell()->GetFaces()) face->SetColor(3);
  const auto cut = Operate(wall, window, bo_Difference).solid;
  EXPECT_EQ(cut->GetColor(), 1);
  // The wall's six faces keep their colour, and the window leaves four reveals in its own; its two
  // ends lie outside the wall.
  EXPECT_EQ(std::ranges::count(cut->GetShell()->GetFaces(), 2, &MbFace::GetColor), 6);
  EXPECT_EQ(std::ranges::count(cut->GetShell()->GetFaces(), 3, &MbFace::GetColor), 4);

  const auto [missed, way] = Operate(wall, BoxSolid({9, 0, 0}, {10, 1, 1}), bo_Difference);
  EXPECT_EQ(way, kBoxes);
  // Even when nothing is cut, the result must be a copy: repainting its face may not show on the
  // wall.
  missed->GetFace(0)->SetColor(4);
  EXPECT_EQ(wall->GetFace(0)->GetColor(), 2);

  // Starts out filled, to show that a rejected call also clears the result.
  SPtr<MbSolid> result = wall;
  EXPECT_EQ(BooleanResult(*wall, *window, bo_Unknown, {}, result), rt_ParameterError);
  EXPECT_FALSE(result);
}

TEST(Booleans, TrimOpenShellsWhichTakeNothingAway) {
  const auto sheet = Prism(MakeSPtr<MbContour>(Path({{0, 0}, {5, 0}})), {0, 0, 3});
  const auto window = BoxSolid({1, -1, 1}, {2, 1, 2});
  const auto trimmed = Operate(sheet, window, bo_Difference).solid;
  EXPECT_FALSE(trimmed->IsClosed());
  // The sheet measures 5 * 3 = 15 and the window cuts 1 out of it. With the operands swapped, the
  // intersection is the piece of sheet inside the window.
  EXPECT_NEAR(Area(trimmed), 14, 1e-9);
  EXPECT_NEAR(Area(Operate(window, sheet, bo_Intersect).solid), 1, 1e-9);
  // The window keeps its full volume of 1 * 2 * 1, since an open sheet has no inside to subtract.
  EXPECT_NEAR(Volume(Operate(window, sheet, bo_Difference).solid), 2, 1e-9);
  EXPECT_FALSE(Operate(sheet, sheet, bo_Intersect).solid);

  const std::vector<SPtr<MbFace>> sides = {sheet->GetFace(0)->Duplicate(), sheet->GetFace(0)->Reversed()};
  // One face and its reverse, declared closed although they enclose no volume. Both sides must be
  // trimmed, 14 each.
  const auto twoSided = MakeSPtr<MbSolid>(MakeSPtr<MbFaceShell>(sides, true));
  EXPECT_NEAR(Area(Operate(twoSided, window, bo_Difference).solid), 28, 1e-9);
}

TEST(UnionSolid, PacksOrFuses) {
  // The third box overlaps the first by half and touches the second. Packing keeps 3 * 6 faces,
  // while fusing leaves one block of 3 * 1 * 1 with an area of 14.
  const std::vector<SPtr<MbSolid>> row = {BoxSolid({0, 0, 0}, {1, 1, 1}), BoxSolid({2, 0, 0}, {3, 1, 1}),
                                          BoxSolid({0.5, 0, 0}, {2, 1, 1})};
  EXPECT_EQ(Pack(row)->GetFacesCount(), 18);
  EXPECT_NEAR(Area(Pack(row, true)), 14, 1e-9);
  SPtr<MbSolid> result;
  EXPECT_EQ(UnionSolid({}, {}, result), rt_ParameterError);
}

// Faces on the same edges, surfaces and sides, with the same colours, in the same order.
void ExpectSameFaces(const MbSolid& solid, const MbSolid& expected) {
  // The counts are asserted before the loops index both sides. A failing ASSERT leaves only this
  // function, and the calling test goes on.
  ASSERT_EQ(solid.GetFacesCount(), expected.GetFacesCount());
  EXPECT_EQ(solid.IsClosed(), expected.IsClosed());
  for (size_t index = 0; index < solid.GetFacesCount(); ++index) {
    const MbFace& face = *solid.GetFace(index);
    const MbFace& other = *expected.GetFace(index);
    EXPECT_EQ(face.GetSurface(), other.GetSurface());
    EXPECT_EQ(face.IsSameSense(), other.IsSameSense());
    EXPECT_EQ(face.GetColor(), other.GetColor());
    ASSERT_EQ(face.GetLoops().size(), other.GetLoops().size());
    for (size_t loop = 0; loop < face.GetLoops().size(); ++loop) {
      const auto& uses = face.GetLoops()[loop].edges;
      const auto& otherUses = other.GetLoops()[loop].edges;
      ASSERT_EQ(uses.size(), otherUses.size());
      for (size_t use = 0; use < uses.size(); ++use) {
        EXPECT_EQ(uses[use].edge, otherUses[use].edge);
        EXPECT_EQ(uses[use].orientation, otherUses[use].orientation);
      }
    }
  }
}

// Plain addresses, so that the faces are held by nobody more.
std::vector<const MbFace*> Addresses(const MbSolid& solid) {
  std::vector<const MbFace*> faces;
  for (const SPtr<MbFace>& face : solid.GetShell()->GetFaces()) faces.push_back(face.get());
  return faces;
}

size_t CommonFaces(const MbSolid& solid, const std::vector<const MbFace*>& faces) {
  return std::ranges::count_if(Addresses(solid), [&](const MbFace* face) { return std::ranges::count(faces, face); });
}

// A taken list gives the union that a kept one does. Faces that only the list held go over as they are; faces that
// somebody else holds too, through their solid, their shell or themselves, are copied and stay as they were.
TEST(UnionSolid, TakesOverOnlyFacesThatNothingElseHolds) {
  for (const bool fuse : {false, true}) {
    SCOPED_TRACE(fuse);
    const SPtr<MbSolid> kept = BoxSolid({0, 0, 0}, {1, 1, 1});
    SPtr<MbSolid> ownShell = BoxSolid({2, 0, 0}, {3, 1, 1});
    SPtr<MbSolid> sharedShell = BoxSolid({4, 0, 0}, {5, 1, 1});
    // Shares the shell but not the solid, so its faces have a second owner that the solid's own
    // pointer does not reveal.
    const SPtr<MbSolid> shellHolder = MakeSPtr<MbSolid>(sharedShell->GetShell());
    SPtr<MbSolid> loose = BoxSolid({6, 0, 0}, {7, 1, 1});
    kept->SetColor(7);
    for (const SPtr<MbSolid>& solid : {kept, ownShell, sharedShell, loose}) {
      for (size_t face = 0; face < 6; ++face) solid->GetFace(face)->SetColor(face + 1);
    }
    const std::vector<const MbFace*> keptFaces = Addresses(*kept);
    const std::vector<const MbFace*> ownFaces = Addresses(*ownShell);
    const std::vector<const MbFace*> looseFaces = Addresses(*loose);
    // Holds a single face of the loose solid, so just that one has to be copied and the other five
    // can be moved.
    const SPtr<MbFace> heldFace = loose->GetShell()->GetFaces()[0];
    // Has to come before the moves below, which empty the three pointers. Its own list of copies
    // is gone after this statement and so no longer counts as a holder.
    const SPtr<MbSolid> expected = Pack({kept, ownShell, sharedShell, loose}, fuse);

    std::vector<SPtr<MbSolid>> list{kept, nullptr};
    // Moved and not copied, since a pointer left in the test would make the list share its solids.
    // Only kept stays held from outside, and the null entry must be skipped.
    for (SPtr<MbSolid>* solid : {&ownShell, &sharedShell, &loose}) list.push_back(std::move(*solid));
    SPtr<MbSolid> taken;
    ASSERT_EQ(UnionSolid(std::move(list), fuse, {}, taken), rt_Success);
    EXPECT_TRUE(list.empty());
    ExpectSameFaces(*taken, *expected);
    // The colour of the first solid in the list passes to the union.
    EXPECT_EQ(taken->GetColor(), 7);
    EXPECT_EQ(CommonFaces(*taken, keptFaces), 0);
    EXPECT_EQ(CommonFaces(*taken, ownFaces), 6);
    EXPECT_EQ(CommonFaces(*taken, Addresses(*shellHolder)), 0);
    EXPECT_EQ(CommonFaces(*taken, looseFaces), 5);

    // Repainting the result shows whether a face is still shared: the holders must keep the
    // colours 1 to 6 given above.
    for (const SPtr<MbFace>& face : taken->GetShell()->GetFaces()) face->SetColor(9);
    for (const SPtr<MbSolid>& holder : {kept, shellHolder}) {
      ASSERT_EQ(holder->GetFacesCount(), 6);
      for (size_t face = 0; face < 6; ++face) EXPECT_EQ(holder->GetFace(face)->GetColor(), face + 1);
    }
    EXPECT_EQ(heldFace->GetColor(), 1);
  }
}

TEST(SolidCutting, KeepsTheChosenSideOfAPlane) {
  const auto cut = [](const SPtr<MbSolid>& solid, double height, int side) {
    SPtr<MbSolid> result;
    // The plane passes through the given height at x = 0 and rises by 1 for every 5 along X. Side
    // 1 keeps what is above it and side -1 what is below.
    EXPECT_EQ(SolidCutting(*solid, MbPlane({0, 0, height}, {5, 0, 1}, {0, 1, 0}), side, {}, result), rt_Success);
    EXPECT_TRUE(IsWatertight(result));
    return Volume(result);
  };
  // Below the plane the wall is a wedge of 5 * 1 / 2 * 0.25 = 0.625, and the rest is 3.125.
  EXPECT_NEAR(cut(Wall(), 0, -1), 0.625, 1e-9);
  EXPECT_NEAR(cut(Wall(), 0, 1), 3.125, 1e-9);
  // At height 3 the plane only touches the wall's upper edge at x = 0, so everything is below it
  // and nothing above.
  EXPECT_NEAR(cut(Wall(), 3, -1), 3.75, 1e-9);
  EXPECT_EQ(cut(Wall(), 3, 1), 0);
  EXPECT_NEAR(cut(Wall(), -1e9, 1), 3.75, 1e-9);
  // The slope evens out over the disc, so the part below has a mean height of 1 and a volume of
  // pi.
  EXPECT_NEAR(cut(CylinderSolid({0, 0, 0}, {0, 0, 3}, 1), 1, -1), kPi, 1e-4);
}

TEST(IsSolidsIntersection, PlacesItsOperands) {
  std::vector<MbShellsIntersectionData> data;
  // Shifted by 5, the second wall merely touches the end of the first, which does not count as
  // intersecting. With the first moved by 1, they share 1 * 0.25 * 3 = 0.75.
  EXPECT_FALSE(IsSolidsIntersection(*Wall(), {}, *Wall(), MbMatrix3D::Translation({5, 0, 0}), data));
  ASSERT_TRUE(IsSolidsIntersection(*Wall(), MbMatrix3D::Translation({1, 0, 0}), *Wall(),
                                   MbMatrix3D::Translation({5, 0, 0}), data));
  EXPECT_NEAR(Volume(data.at(0).solid), 0.75, 1e-9);
}

// False when the own ways do not settle all three operations.
bool ExpectInclusionAndExclusion(const SPtr<MbSolid>& a, const SPtr<MbSolid>& b, double slack) {
  double volumes[3];
  // The order must match the names bound to volumes below.
  const OperationType operations[] = {bo_Union, bo_Intersect, bo_Difference};
  for (int at = 0; at < 3; ++at) {
    Outcome outcome;
    BooleanResult(*a, *b, operations[at], {}, outcome.solid, &outcome.way);
    // Returns before the volumes are compared, so the caller counts the pair as a yield and not as
    // a failure.
    if (outcome.way == kOpenCascade) return false;
    EXPECT_TRUE(IsWatertight(outcome.solid));
    volumes[at] = Volume(outcome.solid);
  }
  const auto [sum, common, rest] = volumes;
  // What both solids share is counted once in the union and once more in the intersection, so the
  // two sums agree without knowing any exact volume.
  EXPECT_NEAR(sum + common, Volume(a) + Volume(b), slack);
  EXPECT_NEAR(rest + common, Volume(a), slack);
  return true;
}

TEST(RandomBooleans, OfPolyhedraObeyInclusionAndExclusion) {
  constexpr int kRounds = 400;
  for (const double noise : {0.0, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 0.3}) {
    RandomPrisms prisms(noise);
    int yields = 0;
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(testing::Message() << "noise " << noise << ", round " << round);
      const SPtr<MbSolid> parts[] = {prisms.Next(), prisms.Next(), prisms.Next()};
      SPtr<MbSolid> compound;
      // Rounds alternate between union and difference, so the first operand is often concave or in
      // several pieces. An empty compound is skipped.
      BooleanResult(*parts[0], *parts[1], round % 2 ? bo_Union : bo_Difference, {}, compound);
      // Without noise the faces meet exactly and the volumes must agree to 1e-9; otherwise they
      // may shift by what the tolerance closes.
      if (compound) yields += !ExpectInclusionAndExclusion(compound, parts[2], noise == 0 ? 1e-9 : 3e-3);
    }
    const bool isNearTolerance = noise == 1e-5 || noise == 1e-4;
    // Noise close to the tolerance may send up to 400 / 25 = 16 rounds to Open CASCADE. With other
    // noise not one may go there.
    EXPECT_LE(yields, isNearTolerance ? kRounds / 25 : 0) << noise;
  }
}

TEST(RandomBooleans, WithCylindersObeyInclusionAndExclusion) {
  constexpr int kRounds = 300;
  for (const double noise : {0.0, 1e-7, 0.3}) {
    RandomPrisms prisms(noise);
    int yields = 0;
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(testing::Message() << "noise " << noise << ", round " << round);
      const SPtr<MbSolid> pair[] = {prisms.Next(), prisms.NextWithArcs()};
      // The body with arcs comes second in even rounds and first in odd ones, because a difference
      // treats its operands differently.
      yields += !ExpectInclusionAndExclusion(pair[round % 2], pair[1 - round % 2], 1e-3);
    }
    EXPECT_LE(yields, kRounds / 10) << noise;
  }
}

TEST(RandomBooleans, AgreeWithOpenCascade) {
  const std::pair<OperationType, occt::Operation> operations[] = {{bo_Union, occt::Operation::kUnion},
                                                                  {bo_Difference, occt::Operation::kDifference},
                                                                  {bo_Intersect, occt::Operation::kIntersection}};
  for (const double noise : {0.0, 0.3}) {
    RandomPrisms prisms(noise);
    for (int round = 0; round < 120; ++round) {
      SCOPED_TRACE(testing::Message() << "noise " << noise << ", round " << round);
      // Arcs come in every fourth round and the operation changes with every round in a cycle of
      // three, so within twelve rounds each operation meets them once.
      const SPtr<MbSolid> pair[] = {prisms.Next(), round % 4 == 0 ? prisms.NextWithArcs() : prisms.Next()};
      const auto [operation, exactOperation] = operations[round % 3];
      SPtr<MbFaceShell> exact;
      occt::Allowance time = occt::Allowance::max();
      ASSERT_EQ(occt::Boolean(*pair[0]->GetShell(), {&pair[1]->GetShell(), 1}, exactOperation, 1e-6, time, exact),
                rt_Success);
      // An empty exact result is a null shell, which stands for default properties here, just as
      // Volume and Area give 0 for a null solid.
      const InertiaProperties expected = exact ? MeasureShell(*exact) : InertiaProperties();
      const auto own = Operate(pair[0], pair[1], operation).solid;
      EXPECT_NEAR(Volume(own), expected.volume, 1e-3);
      EXPECT_NEAR(Area(own), expected.area, 1e-2);
    }
  }
}

// The third result of this chain lies off its faces so that no tolerance suits the last difference; putting its points
// back on their faces makes the planar Boolean lose the piece of 1.04 that Open CASCADE keeps.
TEST(RandomBooleans, InAChainKeepWhatOpenCascadeGivesBeforeTheyAreSettled) {
  RandomPrisms prisms(1e-5);
  // Skips ahead to the bodies that form the chain. The case depends on the exact sequence of
  // draws, so a change to RandomPrisms or to this count replaces it with another.
  for (int draw = 0; draw < 800; ++draw) prisms.Next();
  SPtr<MbSolid> body = prisms.Next();
  SPtr<MbSolid> cutter;
  for (const OperationType operation : {bo_Difference, bo_Difference, bo_Union}) {
    cutter = prisms.Next();
    // Each result becomes the next first operand, so small deviations of points from their faces
    // add up along the chain.
    body = Operate(body, cutter, operation).solid;
    ASSERT_TRUE(body);
  }
  cutter = prisms.Next();
  SPtr<MbFaceShell> exact;
  occt::Allowance time = occt::Allowance::max();
  ASSERT_EQ(occt::Boolean(*body->GetShell(), {&cutter->GetShell(), 1}, occt::Operation::kDifference, 1e-6, time, exact),
            rt_Success);
  // Pins the reference first: if the chain has drifted to other bodies, this fails before the own
  // result is judged.
  EXPECT_NEAR(MeasureShell(*exact).volume, 19.074, 1e-3);
  const Outcome rest = Operate(body, cutter, bo_Difference);
  // The volume alone is not enough: the planar way has to recognise that it cannot settle this
  // difference and hand it on.
  EXPECT_EQ(rest.way, kOpenCascade);
  EXPECT_NEAR(Volume(rest.solid), 19.074, 1e-3);
}

}  // namespace
