/*
 * Builds solids by extrusion, revolution, sweeping, lofting, from elementary shapes and from loose
 * triangles, and compares them with volumes, areas and boxes known from formulas. Small builders
 * fix the placement and options and hand back the solid, which stays null when nothing was made.
 * Most results then pass through ExpectBody, which measures them as built and again after storing
 * and placing. Other tests cover the shared prism layout, the exact box of a prism, input that
 * must be refused and faces laid on bounded surfaces.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "q7g/construction/Construction.h"
#include "q7g/curves/Arc.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/meshing/MassProperties.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/topology/ShellIndex.h"
#include "support/KernelShapes.h"
#include "support/ShellMesh.h"
#include "support/ThroughImage.h"

namespace {

using Math::kPi;
using Points = std::vector<MbCartPoint3D>;

// The volume is measured twice, on the shell itself and on its mesh. Accuracy is relative to the
// volume. The mesh gets 4 percent, since flat triangles only approximate a curved face, but it may
// have no open side and no wrong normal.
void ExpectClosedWithVolume(const SPtr<MbSolid>& solid, double volume, double accuracy) {
  ASSERT_TRUE(solid);
  EXPECT_TRUE(solid->IsClosed());
  EXPECT_FALSE(ShellIndex(solid->GetShell()->GetFaces()).HasBoundary());
  EXPECT_NEAR(MeasureShell(*solid->GetShell()).volume, volume, accuracy * volume);
  const ShellMeshFacts mesh = FactsOfMesh(*solid->GetShell());
  EXPECT_EQ(mesh.openSides + mesh.wrongNormals, 0u);
  EXPECT_NEAR(mesh.volume, volume, 0.04 * volume);
}

// As it is, and as a clash run sees it: stored, read back, and placed far away under a mirror and a stretch.
void ExpectBody(const SPtr<MbSolid>& solid, double volume, double accuracy = 1e-4) {
  ExpectClosedWithVolume(solid, volume, accuracy);
  const SPtr<MbSolid> stored = ThroughImage(solid);
  ASSERT_TRUE(stored);
  // The determinant is -1 * 2 * 3 = -6. The expected volume is still +6 times the first, so the
  // mirrored shell must face outwards again.
  const MbMatrix3D place = MbMatrix3D::Scaling(-1, 2, 3) * MbMatrix3D::Translation({1e6, 0, 0});
  ExpectClosedWithVolume(stored->Transformed(place), 6 * volume, accuracy);
}

// Turns a contour of the xy plane about the y axis, so a point's x is its signed distance from the
// axis. The sign of the angle gives the sense of the turn.
SPtr<MbSolid> Revolved(SPtr<MbContour> contour, double angle) {
  RevolutionValues values;
  values.side1 = angle;
  SPtr<MbSolid> solid;
  RevolutionSolid({MbPlacement3D(), std::move(contour)}, {{}, {0, 1, 0}}, values, {}, solid);
  return solid;
}

// The section is given in a plane with default axes at the start of the spine, whichever way the
// spine leaves. The perpendicular mode is what sets it square to the spine; without it the volume
// would not be section area times length.
SPtr<MbSolid> Swept(SPtr<MbContour> contour, const SPtr<MbCurve3D>& spine, EvolutionValues values = {}) {
  values.mode = EvolutionValues::Mode::kPerpendicular;
  SPtr<MbSolid> solid;
  EvolutionSolid({MbPlacement3D(spine->GetStartPoint()), std::move(contour)}, *spine, values, {}, solid);
  return solid;
}

// The first contour lies in the default placement and the second in the given end. A null spine
// joins them directly.
SPtr<MbSolid> Lofted(SPtr<MbContour> from, SPtr<MbContour> to, const MbPlacement3D& end, const MbCurve3D* spine) {
  SPtr<MbSolid> solid;
  LoftedSolid(std::vector{MbPlacement3D(), end}, std::vector{from, to}, spine, {}, solid);
  return solid;
}

SPtr<MbSolid> Elementary(ElementaryShellType type, const Points& points) {
  SPtr<MbSolid> solid;
  ElementarySolid(points, type, {}, solid);
  return solid;
}

TEST(Extrusion, TakesSectionsAndDirectionsOfEitherSense) {
  const auto clockwise = PolygonContour({{0, 0}, {0, 3}, {4, 3}, {4, 0}});
  for (const auto& outline : {clockwise, RectangleContour({0, 0}, {4, 3})}) {
    for (const double up : {4.0, -4.0}) {
      const MbSweptData section(MbPlacement3D(), {outline, CircleContour({2, 1.5}, 1)});
      // The rectangle less the circle has an area of 12 - pi. The direction is 5 long but leans,
      // so what counts is its height of 4 along the normal.
      ExpectBody(Extruded(section, {0, 3, up}), (12 - kPi) * 4);
    }
  }
}

TEST(Extrusion, GivesRegionsWallsAndSheets) {
  MbSweptData regions(MbPlacement3D(), RectangleContour({0, 0}, {1, 2}));
  regions.AddData(MbPlacement3D(), {CircleContour({5, 0}, 1)});
  const auto solid = Extruded(regions, {0, 0, 2});
  ExpectBody(solid, 4 + 2 * kPi);
  // The box gives 2 * 2 + 6 * 2 = 16 and the cylinder 2 pi + 4 pi = 6 pi.
  EXPECT_NEAR(MeasureShell(*solid->GetShell()).area, 16 + 6 * kPi, 1e-3);
  EXPECT_NEAR(solid->GetCube().pmax.x, 6, 1e-9);

  const auto bend = MakeSPtr<MbContour>(MbPolyline::Through({{0, 0}, {4, 0}, {4, 3}}));
  const auto sheet = Extruded({MbPlacement3D(), bend}, {0, 0, 2});
  EXPECT_FALSE(sheet->IsClosed());
  EXPECT_DOUBLE_EQ(MeasureShell(*sheet->GetShell()).area, 14);

  SPtr<MbSolid> wall;
  ExtrusionSolid({MbPlacement3D(), bend}, {0, 0, 1}, {{0.25, 0.25}, 2, 1}, {}, wall);
  ExpectBody(wall, 7 * 0.5 * 3);
  EXPECT_DOUBLE_EQ(wall->GetCube().pmin.z, -1);
}

// An untouched prism gives its box from the corners of its sides alone: to the last bit, so that of two zeros at a
// bound the same one wins. Each of these has corners with zeros of both signs on its upper bound.
TEST(Extrusion, GivesAPrismTheBoxOfItsShell) {
  const MbSweptData sections[] = {
      {MbPlacement3D(MbCartPoint3D(0, -0.0, 0)), PolygonContour({{-1, -0.0}, {-1, -2}, {1, -2}, {1, 0}})},
      {MbPlacement3D(MbCartPoint3D(-0.0, 0, 0), {0, 0, 1}, {-1, 0, 0}),
       PolygonContour({{0, -1}, {2, -1}, {2, 1}, {0, 1}})},
  };
  for (const MbSweptData& section : sections) {
    for (const double back : {0.0, 1.0}) {
      ExtrusionValues values;
      values.side1 = 3 - back;
      values.side2 = back;
      SPtr<MbSolid> solid;
      ExtrusionSolid(section, {0, 0, 1}, values, {}, solid);
      // The layout is required first, since without one the comparison below would not concern an
      // untouched prism.
      ASSERT_TRUE(solid && solid->GetPrismLayout());
      const MbCube box = solid->GetCube();
      MbCube fromFaces;
      // A new shell made from the faces alone, so that its box is gathered from them.
      MakeSPtr<MbFaceShell>(solid->GetShell()->GetFaces())->AddYourGabaritTo(fromFaces);
      // Compared as bytes, because == takes 0.0 and -0.0 for equal.
      EXPECT_EQ(std::memcmp(&box, &fromFaces, sizeof box), 0) << box.pmax.x << ' ' << box.pmax.y;
    }
  }
}

// The layout that the plan of a region of segments holds is the one that the placed sections give, whichever way they
// run; a region with an arc has none.
TEST(Extrusion, SharesTheLayoutOfAPlanAmongItsPrisms) {
  const std::vector<SPtr<MbContour>> hollow = {RectangleContour({0, 0}, {4, 3}),
                                               PolygonContour({{1, 1}, {2, 1}, {1, 2}})};
  const std::vector<SectionPlan> plans = PlanSections(MbSweptData(MbPlacement3D(), hollow));
  ASSERT_EQ(plans.size(), 1u);
  ASSERT_TRUE(plans[0].prism);
  const MbPlacement3D placements[] = {MbPlacement3D({1, 2, 3}), MbPlacement3D({}, {0, 1, 0}, {1, 0, 0})};
  for (const MbPlacement3D& placement : placements) {
    for (const double up : {2.0, -2.0}) {
      ExtrusionValues values;
      values.side1 = 2;
      SPtr<MbSolid> fromPlan, fromData;
      ExtrusionSolid(plans, placement, placement.GetNormal() * up, values, {}, fromPlan);
      ExtrusionSolid(MbSweptData(placement, hollow), placement.GetNormal() * up, values, {}, fromData);
      ASSERT_TRUE(fromPlan && fromData && fromData->GetPrismLayout());
      // Prisms made from a plan point to the plan's own layout, so these are compared by address.
      // The one made from placed data has a layout of its own and can only match in content.
      EXPECT_EQ(fromPlan->GetPrismLayout(), plans[0].prism.get());
      EXPECT_EQ(fromData->GetPrismLayout()->sections, plans[0].prism->sections);
    }
  }
  const SPtr<MbContour> round = CircleContour({0, 0}, 1);
  EXPECT_FALSE(PlanSections(MbSweptData(MbPlacement3D(), round)).front().prism);
}

TEST(Extrusion, RefusesWhatHasNoVolume) {
  const MbSweptData square(MbPlacement3D(), RectangleContour({0, 0}, {1, 1}));
  // In turn: a direction within the section plane, one of no length, one that is not a number, and
  // an outline whose corners lie on one line. NaN compares false with everything, so a plain check
  // for too small a height would let it through.
  EXPECT_FALSE(Extruded(square, {1, 0, 0}));
  EXPECT_FALSE(Extruded(square, {0, 0, 0}));
  EXPECT_FALSE(Extruded(square, {0, 0, NAN}));
  EXPECT_FALSE(Extruded({MbPlacement3D(), PolygonContour({{0, 0}, {1, 0}, {2, 0}})}, {0, 0, 1}));
}

// The volume is the section's area times the path of its centroid. The triangle has area 3 and its
// centroid at x = 1, so it gives 3 * 1 * angle. The second rectangle lies on the negative side and
// has an edge on the axis. Negative angles must give a positive volume as well.
TEST(Revolution, FollowsPappus) {
  for (const double angle : {2 * kPi, 1.0, -4.0}) {
    SCOPED_TRACE(angle);
    ExpectBody(Revolved(RectangleContour({1, 0}, {3, 1}), angle), 2 * 2 * std::abs(angle));
    ExpectBody(Revolved(RectangleContour({-2, 0}, {0, 1}), angle), 2 * 1 * std::abs(angle));
    ExpectBody(Revolved(PolygonContour({{0, 0}, {3, 0}, {0, 2}}), angle), 3 * 1 * std::abs(angle));
    ExpectBody(Revolved(CircleContour({3, 0}, 1), angle), kPi * 3 * std::abs(angle));
    const auto ellipse = MakeSPtr<MbArc>(MbCartPoint(4, 0), MbVector(1, 0), MbVector(0, 2));
    ExpectBody(Revolved(ClosedContour({ellipse}), angle), 2 * kPi * 4 * std::abs(angle));
  }
}

TEST(Revolution, OfACircleThatTouchesTheAxis) {
  // With radius 1 the circle touches the axis at one point, or misses it by 1e-12. Both have to
  // close, and the volume is pi * 1 * angle in either case.
  for (const double centre : {1.0, 1 + 1e-12, -1.0, -1 - 1e-12}) {
    for (const double angle : {2.0, 2 * kPi})
      ExpectBody(Revolved(CircleContour({centre, 0}, 1), angle), kPi * angle, 1e-3);
  }
}

TEST(Evolution, MitresCornersAndBendsOnArcs) {
  const auto corners = MbPolyline3D::Through({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 10}});
  // The legs add up to 30. A mitre takes from one side of the corner what it adds on the other, so
  // the volume stays area times length. The wall of 0.5 leaves 1 - 0.25 = 0.75 of the disc.
  ExpectBody(Swept(CircleContour({}, 1), corners), 30 * kPi);
  ExpectBody(Swept(CircleContour({}, 1), corners, {.wallThickness = 0.5}), 30 * kPi * 0.75);
  ExpectBody(Swept(RectangleContour({-1, -1}, {1, 1}), corners), 120);

  const auto hook = MakeSPtr<MbContour3D>(MbPolyline3D::Through({{-10, 0, 0}, {0, 0, 0}}));
  hook->AddSegment(ArcAbout({{0, 3, 0}, {0, 0, 1}}, {0, 0, 0}, kPi));
  // Rises by 0.001 over a length of 5, so it leaves the arc almost but not quite along its
  // tangent. The five faces expected below are three tubes and two caps, with nothing added at
  // this joint.
  hook->AddSegment(MbPolyline3D::Through({{0, 6, 0}, {-5, 6.001, 0}}));
  const auto bar = Swept(CircleContour({}, 1), hook);
  ExpectBody(bar, (15 + 3 * kPi) * kPi);
  EXPECT_EQ(bar->GetFacesCount(), 5u);
  // The arc of radius 3 swings out to x = 3 and the bar adds its radius of 1.
  EXPECT_NEAR(bar->GetCube().pmax.x, 4, 0.2);
}

TEST(Evolution, JoinsAClosedSpineWithoutCaps) {
  const auto frame = Swept(RectangleContour({-1, -1}, {1, 1}),
                           MbPolyline3D::Through({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}));
  ExpectBody(frame, 160);
  // Four legs of four sides each; caps at the seam would make it 18.
  EXPECT_EQ(frame->GetFacesCount(), 16u);
  ExpectBody(Swept(CircleContour({}, 1), ArcAbout({}, {5, 0, 0}, 2 * kPi)), 10 * kPi * kPi);
}

TEST(Evolution, FollowsASplineAndKeepsAReference) {
  const auto spine =
      MbNurbs3D::FromControlPoints({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {20, 20, 10}, {30, 30, 10}}, false);
  ExpectBody(Swept(CircleContour({}, 1), spine), kPi * spine->GetMetricLength(), 1e-3);

  // A flat bar stays level.
  const auto up = [](const MbCartPoint3D&) { return MbVector3D(0, 0, 1); };
  const auto bar = Swept(RectangleContour({-0.1, -2}, {0.1, 2}), spine, {.reference = up});
  ExpectBody(bar, 0.8 * spine->GetMetricLength(), 1e-2);
  MbCube endCap;
  // Relies on the end cap being the last face. The spine ends level, so the cap stands upright and
  // its height is the bar's thickness of 0.2; any roll would lift the 4 wide side and show at
  // once.
  bar->GetFace(bar->GetFacesCount() - 1)->AddYourGabaritTo(endCap);
  EXPECT_NEAR(endCap.GetSize().z, 0.2, 1e-6);
}

TEST(Loft, JoinsLikeAndUnlikeContours) {
  const MbPlacement3D above(MbCartPoint3D(0, 0, 3));
  const auto square = RectangleContour({-2, -2}, {2, 2}), half = RectangleContour({-1, -1}, {1, 1});
  // A frustum of height 3 has the volume A + B + sqrt(A * B), here 16 + 4 + 8 = 28.
  ExpectBody(Lofted(square, half, above, nullptr), 16 + 8 + 4);
  ExpectBody(Lofted(CircleContour({}, 2), CircleContour({}, 1), MbPlacement3D(MbCartPoint3D(0, 0, -3)), nullptr),
             7 * kPi);
  // Between the prism of the square and that of its inscribed circle.
  ExpectBody(Lofted(square, CircleContour({}, 2), above, nullptr), 24 + 6 * kPi, 0.03);

  const MbAxis3D axis({10, 0, 0}, {0, 1, 0});
  MbPlacement3D turned;
  turned.Rotate(axis, 2);
  // The arc has radius 10 and angle 2, so it is 20 long. The mean area of the frustum, 28 / 3,
  // times that length is the volume. The temporary arc lives until the whole call is done.
  ExpectBody(Lofted(square, half, turned, ArcAbout(axis, {}, 2).get()), 28.0 / 3 * 20, 1e-3);
}

TEST(Construction, GivesTheVolumeAreaAndBoxOfTheFormulas) {
  const auto square = RectangleContour({-2, -2}, {2, 2}), half = RectangleContour({-1, -1}, {1, 1});
  const struct {
    SPtr<MbSolid> solid;
    double volume, area;
    MbVector3D size;
  } bodies[] = {
      {Elementary(et_Block, {{1, 1, 1}, {3, 1, 1}, {1, 4, 1}, {1, 1, 5}}), 24, 52, {2, 3, 4}},
      {Elementary(et_Pyramid, {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}, {3, 3, 4}}), 48, 96, {6, 6, 4}},
      {Elementary(et_Cylinder, {{0, 0, 0}, {0, 0, 3}, {2, 0, 0}}), 12 * kPi, 20 * kPi, {4, 4, 3}},
      {Elementary(et_Cone, {{0, 0, 4}, {0, 0, 0}, {3, 0, 0}}), 12 * kPi, 24 * kPi, {6, 6, 4}},
      {Elementary(et_Sphere, {{0, 0, 0}, {0, 0, 3}, {3, 0, 0}}), 36 * kPi, 36 * kPi, {6, 6, 6}},
      {Extruded({MbPlacement3D(), square}, {0, 3, 4}), 64, 32 + 40 + 32, {4, 7, 4}},
      {Revolved(CircleContour({4, 0}, 1), kPi), 4 * kPi * kPi, 8 * kPi * kPi + 2 * kPi, {10, 2, 5}},
      {Swept(half, MbPolyline3D::Through({{0, 0, 0}, {0, 0, 9}, {9, 0, 9}})), 72, 8 * 18 + 8, {10, 2, 10}},
      {Lofted(square, half, MbPlacement3D(MbCartPoint3D(0, 0, 0.75)), nullptr), 7, 20 + 12 * 1.25, {4, 4, 0.75}}};
  for (const auto& [solid, volume, area, size] : bodies) {
    SCOPED_TRACE(area);
    ExpectBody(solid, volume);
    EXPECT_NEAR(MeasureShell(*solid->GetShell()).area, area, 1e-4 * area);
    EXPECT_LT((solid->GetCube().GetSize() - size).Length(), 0.05 * size.Length());
  }
  // The third point lies on the axis, so the radius is zero and no solid may come out.
  EXPECT_FALSE(Elementary(et_Cylinder, {{0, 0, 0}, {0, 0, 3}, {0, 0, 0}}));
}

TEST(GridSolid, ClosesLooseTrianglesWhicheverWayTheyFace) {
  // The first four corners span a tetrahedron of 2 * 3 * 4 / 6 = 4. The fifth is the middle of the
  // side from 0 to 1, which the last set splits in two triangles but leaves whole in the third.
  const Points corners = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {1, 0, 0}};
  const std::vector<MbTriangle> tetrahedra[] = {
      {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}},              // outward
      {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}},              // inside out
      {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}},              // one face turned
      {{0, 2, 1}, {0, 4, 3}, {4, 1, 3}, {1, 2, 3}, {2, 0, 3}}};  // a corner on a side
  for (const auto& triangles : tetrahedra) {
    MbGrid grid;
    for (const MbTriangle& triangle : triangles) {
      const auto first = static_cast<uint32_t>(grid.points.size());
      // Each triangle brings its own three points, so neighbours share positions but no indices
      // and the builder has to find the joints itself.
      for (const uint32_t corner : triangle) grid.points.push_back(corners[corner]);
      grid.triangles.push_back({first, first + 1, first + 2});
    }
    SPtr<MbSolid> solid;
    GridSolid(grid, {}, solid);
    ExpectBody(solid, 4);
    // With one triangle gone the same input must still give a solid, but an open one.
    grid.triangles.pop_back();
    GridSolid(grid, {}, solid);
    EXPECT_FALSE(solid->IsClosed());
  }
}

TEST(FaceOnSurface, CoversTheSurfaceWithinItsBounds) {
  const auto areaOf = [](const SPtr<MbSurface>& surface) {
    return MeasureShell(MbFaceShell({FaceOnSurface(surface)})).area;
  };
  const SPtr<MbSurface> plane = MakeSPtr<MbPlane>(MbPlacement3D()),
                        sphere = MakeSPtr<MbSphereSurface>(MbPlacement3D(), 2);
  // A bare plane has no bounds, so no face can cover it, while a sphere is finite by itself.
  EXPECT_FALSE(FaceOnSurface(plane));
  EXPECT_NEAR(areaOf(MakeSPtr<MbCurveBoundedSurface>(
                  plane, std::vector{RectangleContour({-2, -2}, {2, 2}), CircleContour({}, 1)})),
              16 - kPi, 1e-3);
  EXPECT_NEAR(areaOf(sphere), 16 * kPi, 1e-2);
  // Half the way round and from the equator to the pole is a quarter of the sphere: 16 pi / 4 = 4
  // pi.
  EXPECT_NEAR(areaOf(MakeSPtr<MbCurveBoundedSurface>(sphere, MbRect{{0, 0}, {kPi, kPi / 2}})), 4 * kPi, 1e-2);
}

}  // namespace
