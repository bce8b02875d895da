/*
 * Builds shells from hand-made edges, loops and surfaces, meshes them, and compares the outcome
 * with volumes, areas and counts known from formulas. Small helpers make oriented edges, Face and
 * Flat gather them into faces, and two lists of shapes pair such faces with their exact volume and
 * area. Many tests wrap the faces in an MbFaceShell, pass it to FactsOfMesh for the mesh and to
 * MeasureShell for the integrals, and check both. Others call CalculateGrid, CalculateMesh,
 * MeshShell or EdgeSampler directly, for odd input, assemblies and drawn edges. Some tests pick
 * shapes and faces by position, so the order within the lists matters.
 */
#include <gtest/gtest.h>

#include <random>

#include "q7g/curves/Arc.h"
#include "q7g/curves/Line.h"
#include "q7g/meshing/FaceBoundary.h"
#include "q7g/meshing/MassProperties.h"
#include "q7g/meshing/Meshing.h"
#include "q7g/model/Model.h"
#include "q7g/model/Solid.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SplineSurface.h"
#include "q7g/surfaces/SweptSurfaces.h"
#include "support/ShellMesh.h"

namespace {

using Faces = std::vector<SPtr<MbFace>>;
using Loops = std::vector<std::vector<MbOrientedEdge>>;
using Math::kPi;
using Math::kTwoPi;

const MbPlacement3D kGlobal;
const MbVector3D kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
// Chords that span 0.1 radian make an inscribed circle's area too small by about 0.1 * 0.1 / 6, or
// 0.17 percent, well within the one percent that ExpectShape allows a mesh.
const MbStepData kFine(MbStepData::kBySag | MbStepData::kByAngle, 0.002, 0.1);

// Lets a loop be written as a walk: an edge shared by two faces stands as `edge` in one loop and
// as `-edge` in the other.
MbOrientedEdge operator-(const MbOrientedEdge& edge) { return edge.Reversed(); }

// Each call makes new vertices and a new edge, even for equal points, so faces that are to share
// an edge must be given the same object. No curve is passed here, which is why the ruled surfaces
// below take MakeCurve() from a line but GetCurve() from a ring.
MbOrientedEdge Line(const MbCartPoint3D& from, const MbCartPoint3D& to) {
  return {MakeSPtr<MbCurveEdge>(MakeSPtr<MbVertex>(from), MakeSPtr<MbVertex>(to))};
}

MbOrientedEdge Along(SPtr<MbCurve3D> curve, const MbCartPoint3D& from, const MbCartPoint3D& to) {
  return {MakeSPtr<MbCurveEdge>(MakeSPtr<MbVertex>(from), MakeSPtr<MbVertex>(to), std::move(curve))};
}

MbOrientedEdge Arc(const MbCartPoint3D& from, const MbCartPoint3D& via, const MbCartPoint3D& to) {
  return Along(MbArc3D::Through(from, via, to), from, to);
}

// A closed edge that starts and ends at centre + u and sets out towards centre + v. Swapping or
// turning u and v therefore moves the starting point or the direction without changing the circle;
// u and v of unequal length give an ellipse.
MbOrientedEdge Ring(const MbCartPoint3D& centre, const MbVector3D& u, const MbVector3D& v) {
  return Along(MakeSPtr<MbArc3D>(centre, u, v), centre + u, centre + u);
}

MbOrientedEdge Ring(double radius, double z) { return Ring({0, 0, z}, kX * radius, kY * radius); }

// A closed polyline through the points of the surface at path(0) to path(1).
MbOrientedEdge Drawn(const MbSurface& surface, const std::function<MbCartPoint(double)>& path) {
  std::vector<MbCartPoint3D> points;
  // The last point is path(199/200); the closing side of the polyline supplies the rest, so
  // path(1) must land on the same point in space as path(0), though its parameters may differ by
  // whole periods.
  for (int i = 0; i < 200; ++i) points.push_back(surface.PointOn(path(i / 200.0)));
  return Along(MakeSPtr<MbPolyline3D>(points, true), points[0], points[0]);
}

SPtr<MbFace> Face(SPtr<MbSurface> surface, const Loops& edges, bool sameSense = true) {
  std::vector<MbLoop> loops;
  for (const auto& loop : edges) loops.push_back({loop});
  return MakeSPtr<MbFace>(loops, std::move(surface), sameSense);
}

// The plane passes through the start of the very first edge, so there must be at least one loop
// with an edge in it. The normal need not have unit length: the mitre passes kZ - kX.
SPtr<MbFace> Flat(const MbVector3D& normal, const Loops& edges) {
  return Face(MakeSPtr<MbPlane>(MbPlacement3D(edges[0][0].GetBegPoint(), normal)), edges);
}

// The expected values belong to the shell of all the faces together, oriented outwards. An area of
// zero makes ExpectShape skip its area checks.
struct Shape {
  const char* name;
  Faces faces;
  double volume;
  double area;
};

// Two rules hold for this list. The curved face comes last in each shape, because
// StraightSidedFacesGetNoInnerPoints meshes faces.back(). The order of shapes is fixed too: the
// assembly test takes the front one, with its faces in the order floor, roof, side, and the centre
// of mass test takes the cone at index 6.
std::vector<Shape> StraightSidedShapes() {
  const auto cylinder = MakeSPtr<MbCylinderSurface>(kGlobal, 1);
  // The radius shrinks by 0.5 for each unit of height, so from 1 at the base it reaches 0.5 at the
  // waist and 0 at the apex, at z = 2.
  const auto cone = MakeSPtr<MbConeSurface>(kGlobal, 1, -0.5);
  const auto base = Ring(1, 0), top = Ring(1, 2), turnedTop = Ring({0, 0, 2}, kY, -kX), waist = Ring(0.5, 1);
  // The rim of the cylinder cut by the plane z = 2 + x. The height averages 2 over the disc, so
  // the volume stays 2 pi, while the cut itself has an area of pi times the root of 2.
  const auto slanted = Ring({0, 0, 2}, kX + kZ, kY);
  const auto seam = Line({1, 0, 0}, {1, 0, 2}), coneSeam = Line({1, 0, 0}, {0, 0, 2});
  const auto floor = Flat(-kZ, {{-base}}), roof = Flat(kZ, {{top}});
  // The vector points down, so the surface's own stretch runs from z = 0 to -1, whereas the face
  // made on it reaches from 0 up to 2.
  const auto extrusion = MakeSPtr<MbExtrusionSurface>(base.edge->GetCurve(), -kZ);
  const auto ruled = MakeSPtr<MbRuledSurface>(base.edge->GetCurve(), waist.edge->GetCurve());
  // The edges lie 0.001 inside this surface. The shell can only close if the mesh takes its
  // boundary points from the edges and not from the surface.
  const auto tooWide = MakeSPtr<MbCylinderSurface>(kGlobal, 1.001);
  const double slant = std::sqrt(5.0);
  return {
      {"cylinder with a seam", {floor, roof, Face(cylinder, {{base, seam, -top, -seam}})}, kTwoPi, 6 * kPi},
      {"cylinder without", {floor, Flat(kZ, {{turnedTop}}), Face(cylinder, {{-turnedTop}, {base}})}, kTwoPi, 6 * kPi},
      {"edges off the surface", {floor, roof, Face(tooWide, {{base}, {-top}})}, kTwoPi, 6 * kPi},
      {"wrong sense", {floor, roof, Face(cylinder, {{base, seam, -top, -seam}}, false)}, kTwoPi, 6 * kPi},
      {"extrusion", {floor, roof, Face(extrusion, {{seam, -top, -seam, base}}, false)}, kTwoPi, 6 * kPi},
      {"mitre",
       {floor, Flat(kZ - kX, {{slanted}}), Face(cylinder, {{base}, {-slanted}})},
       kTwoPi,
       (5 + std::sqrt(2.0)) * kPi},
      {"cone", {floor, Face(cone, {{base}})}, kTwoPi / 3, (1 + slant) * kPi},
      {"cone with a seam", {floor, Face(cone, {{coneSeam, -coneSeam, base}})}, kTwoPi / 3, (1 + slant) * kPi},
      {"ruled frustum",
       {floor, Flat(kZ, {{waist}}), Face(ruled, {{base}, {-waist}})},
       7 * kPi / 12,
       (1.25 + 0.75 * slant) * kPi},
  };
}

std::vector<Shape> RoundShapes() {
  const auto sphere = MakeSPtr<MbSphereSurface>(kGlobal, 1);
  const auto torus = MakeSPtr<MbTorusSurface>(kGlobal, 3, 1);
  const MbCartPoint3D south(0, 0, -1), north(0, 0, 1);
  const auto meridian = Arc(south, {1, 0, 0}, north), quarterOn = Arc(south, {0, 1, 0}, north);
  const auto axis = Line(south, north);
  // The ring over the poles lies in the plane x = 0 and passes through both poles, where the
  // longitude of the sphere is undefined.
  const auto equator = Ring(1, 0), overPoles = Ring({}, kY, kZ), outerEquator = Ring(4, 0), innerEquator = Ring(2, 0);
  const auto section = Ring({3, 0, 0}, kX, kZ), lastSection = Ring({0, 3, 0}, kY, kZ);
  const auto bend = Arc({4, 0, 0}, {2.4, 3.2, 0}, {0, 4, 0});
  const auto revolved = MakeSPtr<MbRevolutionSurface>(meridian.edge->GetCurve(), MbAxis3D());
  const double ball = 4 * kPi / 3, ring = 6 * kPi * kPi;
  // A face with no loops covers its whole closed surface. The wedge lies between the half planes
  // through +X and +Y, so it has a quarter of the ball, and its area is pi of sphere plus two half
  // discs of pi / 2. For the spindle torus, whose tube radius 2 exceeds its ring radius 1, the
  // inner sheet is a lens standing on the unit circle and rising to the root of 3 on the axis.
  return {
      {"sphere", {Face(sphere, {})}, ball, 4 * kPi},
      {"sphere with a seam", {Face(sphere, {{meridian, -meridian}})}, ball, 4 * kPi},
      {"revolved sphere", {Face(revolved, {{-meridian, meridian}})}, ball, 4 * kPi},
      {"upper half", {Face(sphere, {{equator}}), Flat(-kZ, {{-equator}})}, ball / 2, 3 * kPi},
      {"lower half", {Face(sphere, {{-equator}}), Flat(kZ, {{equator}})}, ball / 2, 3 * kPi},
      {"half over the poles", {Face(sphere, {{overPoles}}), Flat(-kX, {{-overPoles}})}, ball / 2, 3 * kPi},
      {"wedge",
       {Face(sphere, {{quarterOn, -meridian}}), Flat(-kY, {{meridian, -axis}}), Flat(-kX, {{axis, -quarterOn}})},
       ball / 4,
       kTwoPi},
      {"all but the wedge",
       {Face(sphere, {{meridian, -quarterOn}}), Flat(kY, {{axis, -meridian}}), Flat(kX, {{quarterOn, -axis}})},
       3 * ball / 4,
       4 * kPi},
      {"inner sheet of a spindle torus",
       {Face(MakeSPtr<MbTorusSurface>(kGlobal, 1, 2), {{equator}}, false), Flat(-kZ, {{-equator}})},
       kPi * (3 * std::sqrt(3.0) - 4 * kPi / 3),
       kPi + 4 * kPi * (std::sqrt(3.0) - kPi / 3)},
      {"torus", {Face(torus, {})}, ring, 2 * ring},
      {"torus with seams", {Face(torus, {{outerEquator, section, -outerEquator, -section}})}, ring, 2 * ring},
      {"upper half of a torus",
       {Face(torus, {{outerEquator}, {-innerEquator}}), Flat(-kZ, {{innerEquator}, {-outerEquator}})},
       ring / 2,
       ring + 12 * kPi},
      {"elbow",
       {Face(torus, {{bend, lastSection, -bend, -section}}), Flat(-kY, {{section}}), Flat(-kX, {{-lastSection}})},
       ring / 4,
       ring / 2 + kTwoPi},
      {"long elbow without a seam",
       {Face(torus, {{section}, {-lastSection}}), Flat(kY, {{-section}}), Flat(kX, {{lastSection}})},
       3 * ring / 4,
       1.5 * ring + kTwoPi},
  };
}

// The unit square on the ground, up to a roof whose rim is straight.
Faces BoxUnder(SPtr<MbSurface> roof) {
  std::vector<MbOrientedEdge> eaves, sills, posts;
  // Corners in the surface's parameters; the first is repeated so that side i can run from corner
  // i to corner i + 1.
  const MbCartPoint corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    const MbCartPoint3D from = roof->PointOn(corners[i]), to = roof->PointOn(corners[i + 1]);
    eaves.push_back(Line(from, to));
    sills.push_back(Line({from.x, from.y, 0}, {to.x, to.y, 0}));
    posts.push_back(Line({from.x, from.y, 0}, from));
  }
  // The floor takes the sills reversed and in reverse order, so that its loop runs the right way
  // round when seen from below.
  Faces faces = {Face(roof, {eaves}), Flat(-kZ, {{-sills[3], -sills[2], -sills[1], -sills[0]}})};
  for (int i = 0; i < 4; ++i) {
    // The sills run counterclockwise seen from above, so this product points out of the box: along
    // the side y = 0 the sill goes towards +X, and X cross Z is -Y.
    const MbVector3D outward = Cross(sills[i].GetEndPoint() - sills[i].GetBegPoint(), kZ);
    // Up the post at the far end, back along the eave, down the post at the near end. The
    // remainder wraps the fourth side round to the first post.
    faces.push_back(Flat(outward, {{sills[i], posts[(i + 1) % 4], -eaves[i], -posts[i]}}));
  }
  return faces;
}

void ExpectSound(const ShellMeshFacts& facts) {
  EXPECT_EQ(facts.openSides, 0u);
  EXPECT_EQ(facts.looseSegments, 0u);
  EXPECT_EQ(facts.wrongNormals, 0u);
}

// The mesh with default steps is only checked for soundness, since it may be coarse. Comparing
// ratios with 1 makes the tolerances relative and lets a reversed shell pass with a negative
// volume. The integrals of MeasureShell have to be a hundred times closer than the fine mesh.
void ExpectShape(const MbFaceShell& shell, double volume, double area) {
  ExpectSound(FactsOfMesh(shell));
  const ShellMeshFacts facts = FactsOfMesh(shell, kFine);
  ExpectSound(facts);
  EXPECT_NEAR(facts.volume / volume, 1, 0.01);
  const InertiaProperties measured = MeasureShell(shell);
  EXPECT_NEAR(measured.volume / volume, 1, 1e-4);
  if (area == 0) return;
  EXPECT_NEAR(facts.area / area, 1, 0.01);
  EXPECT_NEAR(measured.area / area, 1, 1e-4);
}

TEST(Meshing, ClosedShapesAreWatertightAndHaveTheirVolume) {
  // The images of the axes have the determinant -6, so the map mirrors and makes volumes six times
  // as large. The expected ratio is still +6, because the transformed shell has to face outwards
  // again. Areas are not compared, since a skew stretches each face differently.
  const MbMatrix3D mirrorAndSkew({1e5, -2e5, 30}, {0, 2, 0}, {3, 0, 1}, {0, 0, 1});
  for (const auto& shapes : {StraightSidedShapes(), RoundShapes()}) {
    for (const auto& [name, faces, volume, area] : shapes) {
      SCOPED_TRACE(name);
      const auto shell = MakeSPtr<MbFaceShell>(faces, true);
      ExpectShape(*shell, volume, area);
      ExpectShape(*shell->Reversed(), -volume, area);
      const ShellMeshFacts mapped = FactsOfMesh(*shell->Transformed(mirrorAndSkew), kFine);
      EXPECT_EQ(mapped.openSides, 0u);
      EXPECT_NEAR(mapped.volume / volume, 6, 0.06);
    }
  }
}

TEST(Meshing, StraightSidedFacesGetNoInnerPoints) {
  for (const Shape& shape : StraightSidedShapes()) {
    MbGrid grid;
    CalculateGrid(*shape.faces.back(), kFine, grid);
    size_t boundaryPoints = 0;
    for (const MbLoop& loop : shape.faces.back()->GetLoops()) boundaryPoints += loop.Sample(kFine).size();
    // A band between two loops with n points in all has n triangles, and so has a fan of n points
    // around the apex of the cone. Each further inner point would add two triangles.
    EXPECT_LE(grid.triangles.size(), boundaryPoints) << shape.name;
  }
}

TEST(Meshing, FollowsTheInsideOfFreeFormFaces) {
  std::vector<MbCartPoint3D> points;
  // The divisions of i are meant to be whole: i / 3 is the row and i % 3 the column of a 3 by 3
  // net. Under a surface of second degree with evenly spaced points the volume is the mean height
  // of the net, (8 * 1 + 1.9) / 9 = 1.1. The saddle likewise has the mean of its corners, (1 + 1 +
  // 1 + 1.8) / 4 = 1.2.
  for (int i = 0; i < 9; ++i) points.push_back({i / 3 * 0.5, i % 3 * 0.5, i == 4 ? 1.9 : 1});
  const MbKnots knots{2, {0, 0, 0, 1, 1, 1}};
  const auto dome = MbSplineSurface::Create(knots, knots, points);
  const auto saddle = MakeSPtr<MbRuledSurface>(Line({0, 0, 1}, {1, 0, 1}).edge->MakeCurve(),
                                               Line({0, 1, 1}, {1, 1, 1.8}).edge->MakeCurve());
  for (const auto& [roof, volume] : {std::pair<SPtr<MbSurface>, double>{dome, 1.1}, {saddle, 1.2}}) {
    const MbFaceShell shell(BoxUnder(roof), true);
    const ShellMeshFacts facts = FactsOfMesh(shell, kFine);
    ExpectSound(facts);
    EXPECT_NEAR(facts.volume, volume, 0.005);
    EXPECT_NEAR(MeasureShell(shell).volume, volume, 2e-4);
  }
}

TEST(Meshing, BothSidesOfAnyCircleMakeUpTheSphere) {
  // A fixed seed repeats the same circles on each run. Three normally distributed components give
  // an axis with no preferred direction.
  std::mt19937 random(2);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> offset(-0.98, 0.98);
  const auto sphere = MakeSPtr<MbSphereSurface>(kGlobal, 1);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const MbPlacement3D place({}, MbVector3D(normal(random), normal(random), normal(random)));
    // Every fourth round sends the circle through the north pole: the plane at distance z along
    // the axis holds the point (0, 0, 1) exactly when z is the axis's own z component. Otherwise
    // the limit of 0.98 keeps the radius above 0.19.
    const double z = round % 4 == 0 ? place.GetAxisZ().z : offset(random), radius = std::sqrt(1 - z * z);
    const auto circle = Ring(ToPoint(place.GetAxisZ() * z), place.GetAxisX() * radius, place.GetAxisY() * radius);
    const ShellMeshFacts whole = FactsOfMesh(MbFaceShell({Face(sphere, {{circle}}), Face(sphere, {{-circle}})}), kFine);
    EXPECT_EQ(whole.openSides, 0u);
    EXPECT_NEAR(whole.area, 4 * kPi, 0.04);
    // A cap on the side to which the axis points has the area 2 pi (1 - z), for example pi at z =
    // 0.5. A face that took the other side of its loop would give 2 pi (1 + z).
    EXPECT_NEAR(MeasureShell(MbFaceShell({Face(sphere, {{circle}})})).area, kTwoPi * (1 - z), 1e-3);
  }
}

TEST(Meshing, LoopsMayWindAndLieAnywhereOnAPeriodicSurface) {
  const auto torus = MakeSPtr<MbTorusSurface>(kGlobal, 3, 1);
  const auto cylinder = MakeSPtr<MbCylinderSurface>(kGlobal, 1);
  const auto base = Ring(1, -2), top = Ring(1, 2);
  // Thirteen positions, from 0 to 6, carry the loops right around the period, so that they cross
  // the surface's seam in different places.
  for (double shift = 0; shift < kTwoPi; shift += 0.5) {
    SCOPED_TRACE(shift);
    const auto oval = [&](double v) {
      // The inner function copies v and shift, because v is gone once `oval` has returned while
      // Drawn still calls the result.
      return [=](double t) { return MbCartPoint(shift + 2 * std::cos(kTwoPi * t), v + std::sin(kTwoPi * t)); };
    };
    // Goes once around the ring and once around the tube, so in parameters it never closes. One
    // such loop bounds no patch; a band takes two of them, running opposite ways.
    const auto winding = [&](double v) { return [=](double t) { return MbCartPoint(kTwoPi * t, v + kTwoPi * t); }; };
    const auto patch = Drawn(*torus, oval(2 * shift)), window = Drawn(*cylinder, oval(0));
    const auto first = Drawn(*torus, winding(shift)), second = Drawn(*torus, winding(shift + 2));
    // Each list splits a whole body in two along its loops, so the sums are those of the full
    // torus, or of the cylinder from z = -2 to 2: 8 pi of wall and 2 pi of lids.
    const Shape shapes[] = {
        {"patch", {Face(torus, {{patch}}), Face(torus, {{-patch}})}, 6 * kPi * kPi, 12 * kPi * kPi},
        {"bands",
         {Face(torus, {{first}, {-second}}), Face(torus, {{-first}, {second}})},
         6 * kPi * kPi,
         12 * kPi * kPi},
        {"window",
         {Face(cylinder, {{-window}, {base}, {-top}}), Face(cylinder, {{window}}), Flat(-kZ, {{-base}}),
          Flat(kZ, {{top}})},
         4 * kPi,
         10 * kPi},
    };
    for (const auto& [name, faces, volume, area] : shapes) {
      SCOPED_TRACE(name);
      const ShellMeshFacts facts = FactsOfMesh(MbFaceShell(faces), kFine);
      ExpectSound(facts);
      EXPECT_NEAR(facts.volume / volume, 1, 0.005);
      EXPECT_NEAR(facts.area / area, 1, 0.005);
    }
  }
}

TEST(Meshing, StaysWatertightWhereChordsCrossAtASharpTip) {
  // The inner circle touches the outer one from within at (1, 0, 0), since 0.02 + 0.98 = 1, which
  // leaves a crescent with a sharp tip. The first hole starts at that very point; the turned one
  // starts elsewhere, so its chords near the tip need not meet those of the outer circle.
  const auto outer = Ring(1, 0), inner = Ring({0.02, 0, 0}, kX * 0.98, kY * 0.98);
  const auto turnedInner = Ring({0.02, 0, 0}, MbVector3D(0.6, 0.8, 0) * 0.98, MbVector3D(-0.8, 0.6, 0) * 0.98);
  for (const auto& hole : {inner, turnedInner}) {
    const MbFaceShell shell({Flat(kZ, {{outer}, {-hole}}), Flat(kZ, {{hole}}), Flat(-kZ, {{-outer}})});
    for (const double angle : {0.1, 0.25, 0.5}) EXPECT_EQ(FactsOfMesh(shell, {2, 0, angle}).openSides, 0u) << angle;
  }
}

TEST(Meshing, StaysBoundedOnAbsurdInput) {
  const auto sphere = MakeSPtr<MbSphereSurface>(kGlobal, 1e6);
  MbGrid grid;
  // Steps of a billionth on a radius of a million would ask for an impossible number of points.
  // The grid has to stop at a limit, yet still be dense.
  CalculateGrid(*sphere, MbStepData(7, 1e-9, 1e-9, 1e-9), grid);
  EXPECT_GT(grid.points.size(), 10000u);
  EXPECT_LT(grid.points.size(), 100000u);

  std::mt19937 random(3);
  const SPtr<MbSurface> surfaces[] = {
      MakeSPtr<MbTorusSurface>(kGlobal, 2, 1), MakeSPtr<MbTorusSurface>(kGlobal, 1, 2),
      MakeSPtr<MbSphereSurface>(kGlobal, 2),   MakeSPtr<MbSphereSurface>(kGlobal, 0),
      MakeSPtr<MbConeSurface>(kGlobal, 1, 1),  MakeSPtr<MbCylinderSurface>(kGlobal, NAN)};
  for (int round = 0; round < 600; ++round) {
    std::vector<MbCartPoint3D> points(1 + random() % 9);
    // The remainder is unsigned; subtracting the floating-point 2.0 turns it into a value from -2
    // to 2, where an integer 2 would wrap around. So few values make repeated points and crossing
    // edges common, and the loops mostly miss the surfaces.
    for (MbCartPoint3D& point : points) point = {random() % 5 - 2.0, random() % 5 - 2.0, random() % 5 - 2.0};
    std::vector<MbOrientedEdge> loop;
    // With a single point the loop is one edge from that point to itself.
    for (size_t i = 0; i < points.size(); ++i) loop.push_back(Line(points[i], points[(i + 1) % points.size()]));
    CalculateGrid(*Face(surfaces[round % 6], {loop}), {}, grid);
    ASSERT_EQ(grid.normals.size(), grid.points.size());
    for (const MbTriangle& triangle : grid.triangles) ASSERT_LT(std::ranges::max(triangle), grid.points.size());
    // A normal that is not a number fails here too. An empty grid passes, so a surface that cannot
    // be meshed may yield nothing.
    for (const MbVector3D& normal : grid.normals) ASSERT_NEAR(normal.Length(), 1, 1e-6);
  }
}

TEST(Meshing, CoversASurfaceWithinItsBounds) {
  const auto areaOf = [](const MbSurface& surface) {
    MbGrid grid;
    CalculateGrid(surface, kFine, grid);
    double area = 0;
    for (const auto& [a, b, c] : grid.triangles) {
      // The area is signed by the normal at the first corner, so a triangle that winds against its
      // normal is subtracted rather than hidden in the sum.
      area += Dot(Cross(grid.points[b] - grid.points[a], grid.points[c] - grid.points[a]), grid.normals[a]) / 2;
    }
    return area;
  };
  const auto cylinder = MakeSPtr<MbCylinderSurface>(kGlobal, 2);
  EXPECT_EQ(areaOf(*cylinder), 0);
  // Radius 2 times 3 radians times height 4 is 24. The range from 5 to 8 runs over the end of the
  // period at 2 pi. Without bounds, the cylinder above has to give no triangles at all.
  EXPECT_NEAR(areaOf(*MakeSPtr<MbCurveBoundedSurface>(cylinder, MbRect{{5, 0}, {8, 4}})), 24, 0.05);
  EXPECT_NEAR(areaOf(*MakeSPtr<MbExtrusionSurface>(MakeSPtr<MbArc3D>(MbCartPoint3D(), kX, kY, 2), kZ * 3)), 6, 0.02);
}

TEST(Meshing, PlacesTheItemsOfAnAssembly) {
  const auto solid = MakeSPtr<MbSolid>(MakeSPtr<MbFaceShell>(StraightSidedShapes().front().faces, true));
  const auto assembly = MakeSPtr<MbAssembly>();
  assembly->AddItem(MakeSPtr<MbInstance>(solid, MbPlacement3D(MbCartPoint3D(0, 0, 10))));
  assembly->AddItem(MakeSPtr<MbSpaceInstance>(MakeSPtr<MbPoint3D>(MbCartPoint3D(0, 0, 1))));
  const auto mesh = MakeSPtr<MbMesh>();
  // The inner instance lifts the cylinder to z = 10 to 12, then the outer one multiplies by -2, so
  // the roof lands at -24 and faces down. The loose point at z = 1 only gets the outer map and
  // lands at -2. The three polygons are the base, the top and the seam, each drawn once.
  CalculateMesh(*MakeSPtr<MbInstance>(assembly, MbPlacement3D(MbMatrix3D::Scaling(1, 1, -2))), {}, {.apexes = true},
                *mesh);
  ASSERT_EQ(mesh->grids.size(), 3u);
  EXPECT_EQ(mesh->polygons.size(), 3u);
  EXPECT_EQ(mesh->grids[1].points[0].z, -24);
  EXPECT_EQ(mesh->grids[1].normals[0], -kZ);
  EXPECT_EQ(mesh->apexes.back().point.z, -2);
}

// A face without a surface gets no grid, but its edges are drawn in their place.
TEST(Meshing, DrawsEachEdgeOnceInTheOrderOfFirstUseWithOrWithoutFaces) {
  const auto a = Line({0, 0, 0}, {1, 0, 0}), b = Line({1, 0, 0}, {0, 1, 0}), c = Line({0, 1, 0}, {0, 0, 0});
  const auto arc = Arc({1, 0, 0}, {0.5, 0, 0.5}, {0, 0, 0});
  // Both faces use edge `a`, so there are four edges and not five.
  const MbFaceShell shell({Face(nullptr, {{a, b, c}}), Flat(-kY, {{a, arc}})});
  const std::vector<const MbCurveEdge*> edges = shell.GetEdges();
  ASSERT_EQ(edges.size(), 4u);
  for (const MbStepData& step :
       {kFine, MbStepData(MbStepData::kBySag | MbStepData::kByLength, 0.01, Math::deviateSag, 0.25)}) {
    std::vector<std::vector<MbCartPoint3D>> withFaces, alone;
    size_t grids = 0;
    // The first function counts the grids that hold triangles: only the flat face should deliver
    // one. In the second call it is left empty, and the polygons still have to come out the same
    // and in the order of GetEdges().
    MeshShell(
        shell, step, [&](const MbGrid& grid) { grids += !grid.triangles.empty(); },
        [&](const MbPolygon3D& polygon) { withFaces.push_back(polygon.points); });
    MeshShell(shell, step, {}, [&](const MbPolygon3D& polygon) { alone.push_back(polygon.points); });
    EXPECT_EQ(grids, 1u);
    EXPECT_EQ(withFaces, alone);
    ASSERT_EQ(alone.size(), edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
      std::vector<MbCartPoint3D> sampled;
      edges[i]->Sample(step, sampled);
      EXPECT_EQ(alone[i], sampled) << i;
    }
    // A unit line in steps of a quarter has five points.
    EXPECT_EQ(alone[0].size(), step.LengthLimit() < 1 ? 5u : 2u);
  }
}

// Steps of a kilometre leave a unit line as its two ends, but through the sampling of curves.
TEST(Meshing, BoundsAFaceByItsStraightEdgesAsByTheirSampledLines) {
  const MbCartPoint3D a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  // Edges from a point to itself add neither a point nor an entry in edgeStarts, and the loop made
  // of one such edge disappears altogether. The loop that runs out and back stays, although it has
  // no area. That leaves four points and two, with the loops ending at 4 and 6.
  const Loops loops = {{Line(a, b), Line(b, b), Line(b, c), Line(c, d), -Line(a, d)},
                       {Line(a, a)},
                       {Line({0.2, 0.2, 0}, {0.4, 0.2, 0}), Line({0.4, 0.2, 0}, {0.2, 0.2, 0})}};
  const auto face = Flat(kZ, loops);
  q7g::FaceBoundary plain, sampled;
  q7g::EdgeSampler(kFine).Sample(*face, plain);
  q7g::EdgeSampler(MbStepData(MbStepData::kByLength, 0, Math::deviateSag, 1000)).Sample(*face, sampled);
  EXPECT_EQ(plain.points, sampled.points);
  EXPECT_EQ(plain.loopEnds, sampled.loopEnds);
  EXPECT_EQ(plain.edgeStarts, sampled.edgeStarts);
  EXPECT_EQ(plain.points.size(), 4u + 2u);
  EXPECT_EQ(plain.loopEnds, (std::vector<uint32_t>{4, 6}));
  EXPECT_EQ(plain.edgeStarts, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(MassProperties, FindTheCentreOfMassFarFromTheOrigin) {
  const MbMatrix3D far = MbMatrix3D::Translation({1e6, 2e6, 0});
  const auto cone = MakeSPtr<MbSolid>(MbFaceShell(StraightSidedShapes()[6].faces, true).Transformed(far));
  InertiaProperties properties;
  // The factor 3 turns the volume 2 pi / 3 into the mass 2 pi. A cone's centre of mass lies a
  // quarter of the way up, here at 0.5 of 2.
  MassInertiaProperties(cone.get(), 3, 0.01, properties);
  EXPECT_NEAR(properties.mass, kTwoPi, 1e-3);
  EXPECT_LT(Distance(properties.centre, MbCartPoint3D(1e6, 2e6, 0.5)), 1e-3);
  // The same object goes in again with the cone's values still in it, so the call without a solid
  // has to reset it.
  MassInertiaProperties(nullptr, 3, 0.01, properties);
  EXPECT_EQ(properties.volume, 0);
}

}  // namespace
