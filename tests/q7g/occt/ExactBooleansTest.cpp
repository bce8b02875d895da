/*
 * Runs exact Booleans on solids whose results have known volumes, and checks the resulting shells
 * by integration and by meshing. Helpers build the bodies; Combined calls occt::Boolean with a
 * tolerance taken from the body's size, and ExpectBody tests that the result is closed and has the
 * right volume. Other tests go through BooleanResult and SolidCutting, which work on whole solids.
 * Some results are meant to be empty, which shows as success with a null shell.
 */
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <new>

#include "q7g/booleans/Booleans.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/meshing/MassProperties.h"
#include "q7g/occt/ExactBooleans.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "support/KernelShapes.h"
#include "support/ShellMesh.h"

namespace {

using Math::kPi;
using occt::Operation;

SPtr<MbSolid> Elementary(ElementaryShellType type, std::vector<MbCartPoint3D> points) {
  SPtr<MbSolid> solid;
  ElementarySolid(points, type, {}, solid);
  return solid;
}

// The three points are the centre, a pole above it and a point on the equator, both at the
// distance of the radius.
SPtr<MbSolid> Sphere(const MbCartPoint3D& centre, double radius) {
  return Elementary(et_Sphere, {centre, centre + MbVector3D(0, 0, radius), centre + MbVector3D(radius, 0, 0)});
}

// About the Z axis; the contour's Y is the height.
SPtr<MbSolid> Revolved(SPtr<MbContour> contour) {
  RevolutionValues values;
  values.side1 = 2 * kPi;
  SPtr<MbSolid> solid;
  // The normal -Y and the X axis (1, 0, 0) make the contour's Y axis point along +Z, which is what
  // turns its Y into height.
  RevolutionSolid({MbPlacement3D({}, {0, -1, 0}, {1, 0, 0}), std::move(contour)}, {}, values, {}, solid);
  return solid;
}

SPtr<MbContour> Ellipse(const MbCartPoint& centre, double a, double b) {
  return ClosedContour({MakeSPtr<MbArc>(centre, MbVector(a, 0), MbVector(0, b))});
}

SPtr<MbSolid> Lofted(SPtr<MbContour> bottom, SPtr<MbContour> top) {
  const MbPlacement3D placements[] = {{}, MbPlacement3D(MbCartPoint3D(0, 0, 3))};
  const SPtr<MbContour> contours[] = {bottom, top};
  SPtr<MbSolid> solid;
  LoftedSolid(placements, contours, nullptr, {}, solid);
  return solid;
}

// Uses the first operand's diagonal to scale the tolerance, and sets no limit of time. Success is
// expected even where nothing is left, so callers have to test the shell for null.
SPtr<MbFaceShell> Combined(const SPtr<MbSolid>& first, const SPtr<MbSolid>& tool, Operation operation) {
  SPtr<MbFaceShell> result;
  occt::Allowance time = occt::Allowance::max();
  EXPECT_EQ(occt::Boolean(*first->GetShell(), {&tool->GetShell(), 1}, operation, 1e-7 * first->GetCube().GetDiagonal(),
                          time, result),
            rt_Success);
  return result;
}

// A failed ASSERT leaves only this function, not the test that called it. The tolerances are
// relative: 0.1 percent for the integral, and 2 percent for the mesh, whose chords cut corners.
void ExpectBody(const SPtr<MbFaceShell>& shell, double volume) {
  ASSERT_TRUE(shell);
  EXPECT_TRUE(shell->IsClosed());
  EXPECT_NEAR(MeasureShell(*shell).volume, volume, 1e-3 * volume);
  const ShellMeshFacts mesh = FactsOfMesh(*shell, {MbStepData::kByAngle, 0, 0.1});
  EXPECT_EQ(mesh.openSides, 0u);
  EXPECT_NEAR(mesh.volume, volume, 2e-2 * volume);
}

// Each body is symmetric about the plane x = y.
TEST(ExactBooleans, HalveEveryKindOfSurfaceUnderEveryKindOfMap) {
  // An ellipse or the drop is symmetric about the X axis only along its own axes, so these bodies
  // are turned by 45 degrees to bring that axis onto the line x = y. Round bodies about Z need no
  // turn.
  const auto diagonal = [](const SPtr<MbSolid>& solid) {
    return solid->Transformed(MbMatrix3D::Rotation({}, kPi / 4));
  };
  const auto drop = MbNurbs::FromControlPoints({{-2, 0}, {0, -2}, {2, -1}, {2, 1}, {0, 2}}, true);
  const std::pair<const char*, SPtr<MbSolid>> bodies[] = {
      {"cylinder", CylinderSolid({}, {0, 0, 3}, 2)},
      {"cone", Elementary(et_Cone, {{0, 0, 3}, {}, {2, 0, 0}})},
      {"sphere", Sphere({}, 2)},
      {"torus", Revolved(CircleContour({3, 0}, 1))},
      {"revolution", Revolved(Ellipse({3, 0}, 1, 2))},
      {"extrusion", diagonal(Extruded({{}, Ellipse({}, 1, 2)}, {0, 0, 3}))},
      {"spline extrusion", diagonal(Extruded({{}, ClosedContour({drop})}, {0, 0, 3}))},
      {"ruled", diagonal(Lofted(Ellipse({}, 1, 2), Ellipse({}, 2, 1)))},
  };
  const std::pair<const char*, MbMatrix3D> maps[] = {
      {"plain", {}},
      {"mirrored", MbMatrix3D::Scaling(-1, 1, 1)},
      {"skewed", MbMatrix3D({}, {2, 0, 0}, {0.5, -1, 0}, {0.2, 0.3, 1.5})},
      {"tiny", MbMatrix3D::Scaling(1e-3, 1e-3, 1e-3)},
      {"far", MbMatrix3D::Scaling(1e3, 1e3, 1e3) * MbMatrix3D::Translation({5e8, 6e9, 0})},
  };
  // Before the turn the box fills y > 0, so afterwards its face lies in the plane x = y, and
  // subtracting it leaves half of each body.
  const SPtr<MbSolid> half = diagonal(BoxSolid({-9, 0, -9}, {9, 9, 9}));
  for (const auto& [bodyName, body] : bodies) {
    for (const auto& [mapName, map] : maps) {
      SCOPED_TRACE(std::string(mapName) + " " + bodyName);
      // Body and tool get the same map, so the cut halves the image as it halved the body. The
      // expected volume is scaled by the determinant: the skewed map has 2 * -1 * 1.5 = -3, so the
      // cylinder of 12 pi leaves 18 pi.
      const SPtr<MbFaceShell> image = body->GetShell()->Transformed(map), tool = half->GetShell()->Transformed(map);
      SPtr<MbFaceShell> rest;
      occt::Allowance time = occt::Allowance::max();
      const MbResultType code =
          occt::Boolean(*image, {&tool, 1}, Operation::kDifference, 1e-6 * map.MaxScale(), time, rest);
      // A skewed ring is a spline closed both ways, whose sections may be missed. That must not pass for a result.
      const MbSurface& surface = *body->GetFace(0)->GetSurface();
      // Only a plain error is let through, and only for a map that is no similarity and a surface
      // periodic in its second parameter. Any other code goes on to ExpectBody, which fails if
      // there is no shell.
      if (code == rt_Error && !map.IsSimilarity() && surface.IsPeriodic(MbSurface::kV)) continue;
      ExpectBody(rest, MeasureShell(*body->GetShell()).volume * std::abs(map.Determinant()) / 2);
    }
  }
}

TEST(ExactBooleans, CrossedPipesGiveTheVolumesOfTheFormulasOnSeveralThreads) {
  const SPtr<MbSolid> a = CylinderSolid({-3, 0, 0}, {6, 0, 0}, 1), b = CylinderSolid({0, -3, 0}, {0, 6, 0}, 1);
  // The launch policy gives each operation a thread of its own at once, and all three are started
  // before the first result is awaited, so they may overlap while reading the same two solids.
  const auto start = [&](Operation operation) { return std::async(std::launch::async, Combined, a, b, operation); };
  auto common = start(Operation::kIntersection), both = start(Operation::kUnion), rest = start(Operation::kDifference);
  // Two pipes of radius 1 that cross at right angles share 16 / 3. Each has the volume 6 pi, so
  // the union is 12 pi less the common part, and the difference 6 pi less it.
  ExpectBody(common.get(), 16.0 / 3);
  ExpectBody(both.get(), 12 * kPi - 16.0 / 3);
  ExpectBody(rest.get(), 6 * kPi - 16.0 / 3);
}

TEST(ExactBooleans, BoreThroughASphereAndKeepTheAttributesOfFaces) {
  // The drill's axis runs through the centre of the ball, and its length of about 26 clears the
  // ball at both ends.
  const SPtr<MbSolid> ball = Sphere({}, 5), drill = CylinderSolid({-9, -9, -3}, {18, 18, 6}, 3);
  for (const SPtr<MbFace>& face : ball->GetShell()->GetFaces()) face->SetColor(0x0000FF);
  for (const SPtr<MbFace>& face : drill->GetShell()->GetFaces()) face->SetColor(0x00FF00);
  SPtr<MbSolid> ring;
  ASSERT_EQ(BooleanResult(*ball, *drill, bo_Difference, {}, ring), rt_Success);
  // What is left of a bored ball depends only on the height of the hole, pi h^3 / 6. Radius 5 and
  // a drill of radius 3 leave half the height at 4, so h = 8.
  ExpectBody(ring->GetShell(), kPi * 8 * 8 * 8 / 6);
  for (const SPtr<MbFace>& face : ring->GetShell()->GetFaces()) {
    EXPECT_EQ(face->GetColor(), face->GetSurface()->As<MbSphereSurface>() ? 0x0000FFu : 0x00FF00u);
  }
}

TEST(ExactBooleans, TellVoidsFromTouchingAndFromNothingLeft) {
  // The small ball lies about 0.22 off the centre, so it reaches 1.22 at most and stays inside
  // radius 2. Subtracting it leaves a void and the volume 4 pi / 3 * (8 - 1).
  const SPtr<MbSolid> ball = Sphere({}, 2), core = Sphere({0.2, 0.1, 0}, 1);
  const SPtr<MbFaceShell> hollow = Combined(ball, core, Operation::kDifference);
  ExpectBody(hollow, 4 * kPi * 7 / 3);
  // Intersecting with a larger ball that holds everything has to keep the void rather than fill
  // it.
  ExpectBody(Combined(MakeSPtr<MbSolid>(hollow), Sphere({}, 3), Operation::kIntersection), 4 * kPi * 7 / 3);
  EXPECT_FALSE(Combined(core, ball, Operation::kDifference));
  // These balls touch in the single point (2, 0, 0), and the two cylinders below share a disc at z
  // = 1. Neither contact has a volume, so no shell may come back.
  EXPECT_FALSE(Combined(ball, Sphere({3, 0, 0}, 1), Operation::kIntersection));
  EXPECT_FALSE(
      Combined(CylinderSolid({}, {0, 0, 1}, 1), CylinderSolid({0, 0, 1}, {0, 0, 1}, 2), Operation::kIntersection));
}

// Cavalieri: at each height the common section of a solid about the Z axis and of its copy moved across the axis by
// `shift` is the lens of two equal circles. The profile climbs from the axis to the axis through (radius, height)
// corners.
double CommonVolumeOfShiftedCopies(std::span<const MbCartPoint> profile, double shift) {
  // Needs r to be at least half the shift, or the arc cosine has no value. For r = 5 and a shift
  // of 0.2 it gives about 76.54, against 78.54 for the full circle.
  const auto lens = [&](double r) {
    return 2 * r * r * std::acos(shift / (2 * r)) - shift / 2 * std::sqrt(4 * r * r - shift * shift);
  };
  constexpr int kSteps = 1000;
  double volume = 0;
  for (size_t i = 1; i < profile.size(); ++i) {
    const MbCartPoint &low = profile[i - 1], &high = profile[i];
    // Level stretches add no volume. Skipping them also keeps the radii near the axis, too small
    // for the formula, out of the sum.
    if (high.y == low.y) continue;
    for (int step = 0; step < kSteps; ++step) {
      // Takes the radius in the middle of each thin slice, which makes 1000 steps ample for the
      // tolerance of ExpectBody.
      volume += lens(Lerp(low, high, (step + 0.5) / kSteps).x) * (high.y - low.y) / kSteps;
    }
  }
  return volume;
}

// Faces that wrap around the axis cross their moved copies at a small angle. Open CASCADE lost the common part in
// some directions: without notice for the plain pin, and warning of faces that meet themselves for the countersunk
// one.
TEST(ExactBooleans, ARoundPinHasOneCommonBodyWithItsCopyMovedAcrossItsAxisInAnyDirection) {
  const std::vector<MbCartPoint> pins[] = {
      {{0, 0}, {4.08, 0}, {5, 0.92}, {5, 20}, {0, 20}},
      {{0, 0}, {4.08, 0}, {5, 0.92}, {5, 30}, {10, 35}, {0, 35}},
  };
  constexpr double kShift = 0.2;
  for (const std::vector<MbCartPoint>& profile : pins) {
    const SPtr<MbSolid> pin = Revolved(PolygonContour(profile));
    for (const double degrees : {0, 45, 90, 180, 270}) {
      SCOPED_TRACE(testing::Message() << profile.size() << " corners, moved towards " << degrees << " degrees");
      const double angle = degrees * kPi / 180;
      const SPtr<MbSolid> copy =
          pin->Transformed(MbMatrix3D::Translation({kShift * std::cos(angle), kShift * std::sin(angle), 0}));
      SPtr<MbSolid> common;
      ASSERT_EQ(BooleanResult(*copy, *pin, bo_Intersect, {}, common), rt_Success);
      ASSERT_TRUE(common);
      ExpectBody(common->GetShell(), CommonVolumeOfShiftedCopies(profile, kShift));
    }
  }
}

TEST(ExactBooleans, TrimAnOpenShell) {
  const auto wall = MakeSPtr<MbContour>(MakeSPtr<MbLineSegment>(MbCartPoint(-3, 0), MbCartPoint(3, 0)));
  const SPtr<MbFaceShell> sheet =
      Combined(Extruded({{}, wall}, {0, 0, 4}), Sphere({0, 0, 2}, 1), Operation::kDifference);
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(sheet->IsClosed());
  // The wall is 6 wide and 4 high, and the ball, centred on it, removes a disc of radius 1. The
  // result is open, so its area is checked instead of a volume.
  EXPECT_NEAR(MeasureShell(*sheet).area, 24 - kPi, 1e-3);
}

TEST(ExactBooleans, CutAlongACurvedSurfaceOnEitherSide) {
  const SPtr<MbSolid> block = BoxSolid({-2, -2, 100}, {2, 2, 103});
  const auto tube = MakeSPtr<MbCylinderSurface>(MbPlacement3D(), 1);
  // The block holds 4 * 4 * 3 = 48 and the tube passes through all of its height, taking 3 pi.
  // Side 1 keeps what lies outside the tube, and -1 the core. The block starts at z = 100, far
  // from the origin of the cylinder.
  for (const auto& [side, volume] : {std::pair(1, 48 - 3 * kPi), std::pair(-1, 3 * kPi)}) {
    SPtr<MbSolid> part;
    ASSERT_EQ(SolidCutting(*block, *tube, side, {}, part), rt_Success);
    ExpectBody(part->GetShell(), volume);
  }
}

// A Boolean that failed for want of memory would pass for one that the kernel cannot do, and the element would lose
// its opening without a word.
TEST(ExactBooleans, LetRunningOutOfMemoryThrough) {
  const SPtr<MbSolid> ball = Sphere({}, 2);
  const SPtr<MbSolid> bite = Sphere({1, 0, 0}, 2);
  SPtr<MbFaceShell> result;
  occt::Allowance time = occt::Allowance::max();
  // The verdict throws in place of judging, so the exception arises inside the call to Boolean and
  // has to reach the caller unchanged instead of being turned into a result code.
  const occt::Verdict exhausted = [](const MbFaceShell*) -> bool { throw std::bad_alloc(); };
  EXPECT_THROW(
      occt::Boolean(*ball->GetShell(), {&bite->GetShell(), 1}, Operation::kDifference, 1e-7, time, result, exhausted),
      std::bad_alloc);
}

}  // namespace
