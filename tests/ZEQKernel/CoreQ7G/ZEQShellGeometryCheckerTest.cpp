/*
 * Builds shells, sound and broken, and compares the checker's whole list of findings with the
 * expected one, in order and with counts. The helpers stack up: corners become loops, loops become
 * sheets, sheets become shells, and Check runs the checker on them. A failed run ends its list
 * with GeometryCheckFailed, while some findings are only remarks and leave the result true. The
 * last tests call the kernel functions for points on faces, projection and detaching parts
 * directly.
 */
#include <gmock/gmock.h>

#include "ZEQKernel/CoreQ7G/ZEQShellGeometryChecker.h"
#include "q7g/booleans/Booleans.h"
#include "q7g/checks/Parts.h"
#include "q7g/checks/ShellProjector.h"
#include "q7g/exchange/Exchange.h"
#include "q7g/image/Image.h"
#include "q7g/model/Model.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "support/KernelShapes.h"

namespace ZEQ {

// The test library finds this by the namespace of its argument, so it has to stand in ZEQ itself
// and not in the unnamed namespace below.
void PrintTo(const ShellGeometryChecker::Diagnostic& finding, std::ostream* out) {
  *out << "kind " << finding.kind << " value " << finding.value;
}

namespace {

using enum ShellGeometryChecker::DiagnosticKind;
using Findings = std::vector<ShellGeometryChecker::Diagnostic>;
using Faces = std::vector<SPtr<MbFace>>;
using Corners = std::vector<MbCartPoint3D>;

Findings Check(const MbFaceShell& shell) {
  ShellGeometryChecker checker(&shell);
  const bool isSound = checker.CheckShellGeometry();
  const Findings& findings = checker.diagnostics();
  // The result is false exactly when the list ends with GeometryCheckFailed. This ties the two
  // together for each shell tested, so the tests need compare only the list. The findings are
  // returned as a copy, since the checker goes with this call.
  EXPECT_EQ(isSound, findings.empty() || findings.back().kind != GeometryCheckFailed);
  return findings;
}
Findings Check(const SPtr<MbSolid>& solid) { return Check(*solid->GetShell()); }
Findings CheckOpen(Faces faces) { return Check(MbFaceShell(std::move(faces))); }
Findings CheckClosed(Faces faces) { return Check(MbFaceShell(std::move(faces), true)); }

Findings Fails(ShellGeometryChecker::DiagnosticKind kind, uint64_t value = 0) {
  // The finding itself, then the closing mark that a failed run adds, which carries no count.
  return {{kind, value}, {GeometryCheckFailed}};
}

// Sheets are made of edges that are meant as a rim, which are no finding.
MbOrientedEdge Rim(SPtr<MbVertex> from, SPtr<MbVertex> to, SPtr<MbCurve3D> curve = nullptr) {
  return {MakeSPtr<MbCurveEdge>(from, to, curve, true, cbt_Boundary)};
}

MbLoop Polygon(const Corners& corners, double tolerance = 0) {
  std::vector<SPtr<MbVertex>> vertices;
  // Each corner is made once and shared by the two edges that meet there. Edges that merely ended
  // at equal points would not be joined.
  for (const MbCartPoint3D& corner : corners) vertices.push_back(MakeSPtr<MbVertex>(corner, tolerance));
  MbLoop loop;
  for (size_t i = 0; i < corners.size(); ++i)
    loop.edges.push_back(Rim(vertices[i], vertices[(i + 1) % corners.size()]));
  return loop;
}

MbLoop Square(double low, double high, double tolerance = 0) {
  return Polygon({{low, low, 0}, {high, low, 0}, {high, high, 0}, {low, high, 0}}, tolerance);
}

// Counter-clockwise about Z. Its vertex lies `miss` beyond the end of the first radius.
MbLoop Circle(const MbCartPoint3D& centre, const MbVector3D& radius, double miss = 0) {
  const auto vertex = MakeSPtr<MbVertex>(centre + radius + radius.Normalized() * miss);
  // The second axis, Z x radius, is the radius after a quarter turn, which gives the sense of
  // rotation. One vertex serves as both ends of the full circle.
  return {{Rim(vertex, vertex, MakeSPtr<MbArc3D>(centre, radius, Cross({0, 0, 1}, radius), Math::kTwoPi))}};
}

SPtr<MbSurface> Ground() { return MakeSPtr<MbPlane>(MbPlacement3D()); }
// With sameSense false the face looks against the normal of its surface.
SPtr<MbFace> Sheet(std::vector<MbLoop> loops, SPtr<MbSurface> surface = Ground(), bool sameSense = true) {
  return MakeSPtr<MbFace>(std::move(loops), std::move(surface), sameSense);
}
Findings CheckSheet(std::vector<MbLoop> loops, SPtr<MbSurface> surface = Ground()) {
  return CheckOpen({Sheet(std::move(loops), std::move(surface))});
}

Faces BoxFaces(double low, double high) {
  return BoxSolid({low, low, low}, {high, high, high})->GetShell()->GetFaces();
}
Faces operator+(Faces first, const Faces& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

SPtr<MbSolid> Cut(const SPtr<MbSolid>& solid, const std::vector<SPtr<MbSolid>>& tools) {
  SPtr<MbSolid> result;
  UnionResult(*solid, tools, bo_Difference, {}, result);
  return result;
}

SPtr<MbSolid> Elementary(ElementaryShellType type, const Corners& points) {
  SPtr<MbSolid> solid;
  ElementarySolid(points, type, {}, solid);
  return solid;
}

SPtr<MbSolid> Ring(double angle) {
  RevolutionValues values;
  values.side1 = angle;
  SPtr<MbSolid> solid;
  // A circle of radius 10 whose centre is 30 away from the Y axis is turned about that axis. A
  // full turn gives a closed torus, a smaller angle a bend with two end faces.
  RevolutionSolid({MbPlacement3D(), CircleContour({30, 0}, 10)}, {{}, {0, 1, 0}}, values, {}, solid);
  return solid;
}

SPtr<MbSolid> WallWithOpenings() {
  // The tools reach from -1 to 201 through a wall that spans 0 to 200, so no face of theirs
  // coincides with its front or back. The first starts at the floor and so cuts the bottom face as
  // well.
  return Cut(BoxSolid({0, 0, 0}, {5000, 200, 3000}),
             {BoxSolid({500, -1, 0}, {1400, 201, 2100}), BoxSolid({2000, -1, 900}, {3000, 201, 2100}),
              CylinderSolid({4000, -1, 1500}, {0, 202, 0}, 400)});
}

// Follows only the first item of each assembly and looks through instances. An empty assembly
// makes at() throw.
const MbSolid* FirstSolid(const MbItem* item) {
  if (const auto* assembly = ItemAs<MbAssembly>(item)) return FirstSolid(assembly->GetItems().at(0).get());
  if (const auto* instance = ItemAs<MbInstance>(item)) return FirstSolid(instance->GetItem().get());
  return ItemAs<MbSolid>(item);
}

TEST(ShellChecker, FindsNothingInSoundSolids) {
  // Each solid brings something of its own: seams, poles, an apex, holes or an inner void. The
  // mirrored wall swaps X and Y, which turns its handedness round, so its faces have to be turned
  // with it.
  const std::pair<const char*, SPtr<MbSolid>> solids[] = {
      {"box", BoxSolid({0, 0, 0}, {1, 2, 3})},
      {"cylinder", CylinderSolid({1, 2, 3}, {10, 20, 30}, 5)},
      {"sphere", Elementary(et_Sphere, {{0, 0, 0}, {0, 0, 5}, {5, 0, 0}})},
      {"cone", Elementary(et_Cone, {{0, 0, 9}, {0, 0, 0}, {5, 0, 0}})},
      {"torus", Ring(Math::kTwoPi)},
      {"bend", Ring(2)},
      {"wall", WallWithOpenings()},
      {"mirrored wall", WallWithOpenings()->Transformed(MbMatrix3D({7, 8, 9}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}))},
      {"box with a void", Cut(BoxSolid({0, 0, 0}, {9, 9, 9}), {BoxSolid({3, 3, 3}, {6, 6, 6})})},
      {"drilled rod", Cut(CylinderSolid({}, {0, 0, 100}, 20), {CylinderSolid({-30, 0, 50}, {60, 0, 0}, 8)})}};
  for (const auto& [name, solid] : solids) EXPECT_EQ(Check(solid), Findings()) << name;
}

TEST(ShellChecker, FindsNothingInAnImportedStepPart) {
  MbModel model;
  ASSERT_EQ(q7g::ImportFromFile(model, QOSTRA_TEST_DATA "/models/cylinder.step"), cnv_Success);
  const MbSolid* part = FirstSolid(model.GetItems().at(0).get());
  ASSERT_TRUE(part && part->IsClosed());
  EXPECT_EQ(Check(*part->GetShell()), Findings());
}

TEST(ShellChecker, WithoutAShellOnlyTheWholeRunFails) {
  // Without a shell each single check has nothing to object to and passes, while the whole run
  // answers false and records nothing. Check above expects a finding for each failure, so it
  // cannot be used here.
  ShellGeometryChecker checker(nullptr);
  EXPECT_FALSE(checker.CheckShellGeometry());
  EXPECT_TRUE(checker.CheckBaseSurfaceAndFacePointers() && checker.CheckIncorrectEdges() &&
              checker.CheckBoundaryEdges() && checker.CheckInexactVertices() && checker.CheckLoopsInterposition() &&
              checker.CheckLoopsConnection() && checker.CheckInexactEdges() && checker.CheckFacesOverlapping());
  checker.CheckMultiPartStructure();
  EXPECT_EQ(checker.diagnostics(), Findings());
}

TEST(ShellChecker, FindsBadFacesEdgesAndVertices) {
  // Both axes point along X, so this plane has no normal.
  const auto flattened = MakeSPtr<MbPlane>(MbCartPoint3D(), MbVector3D(1, 0, 0), MbVector3D(2, 0, 0));
  EXPECT_EQ(CheckSheet({Square(0, 9)}, nullptr), Fails(BadBaseSurfaces));
  EXPECT_EQ(CheckSheet({Square(0, 9)}, flattened), Fails(BadBaseSurfaces));
  EXPECT_EQ(CheckSheet({}), Fails(BadBaseSurfaces));
  // Faces(1) is a list of one null face, appended to a complete box.
  EXPECT_EQ(CheckClosed(BoxFaces(0, 9) + Faces(1)), Fails(BadFacePointers));
  // The repeated corner makes an edge without length.
  EXPECT_EQ(CheckSheet({Polygon({{0, 0, 0}, {9, 0, 0}, {9, 0, 0}, {0, 9, 0}})}), Fails(IncorrectEdges));
  EXPECT_EQ(CheckSheet({Square(0, 9, 0.001)}), Findings());
  // A vertex tolerance of 0.001 is still accepted and 0.0011 is not. The count is that of the four
  // corners.
  EXPECT_EQ(CheckSheet({Square(0, 9, 0.0011)}), Fails(InexactVertices, 4));
  // One corner is lifted 0.01 off the plane, and the two edges that meet there are counted.
  EXPECT_EQ(CheckSheet({Polygon({{0, 0, 0}, {9, 0, 0}, {9, 9, 0.01}, {0, 9, 0}})}), Fails(InexactEdges, 2));
  // What else a NaN sets off is left open; only the first finding is fixed.
  EXPECT_EQ(CheckSheet({Polygon({{0, 0, 0}, {9, 0, 0}, {std::nan(""), 9, 0}})}).front().kind, IncorrectEdges);
}

TEST(ShellChecker, PassesOverLoopsWithoutEdges) {
  // A sphere is bounded by itself, so its face may have no loop at all. On a plane the same is a
  // bad face, and a loop without edges does not help there, though it does no harm beside a real
  // one.
  const auto ball = MakeSPtr<MbSphereSurface>(MbPlacement3D(), 5.0);
  MbModel model;
  model.AddItem(MakeSPtr<MbSolid>(MakeSPtr<MbFaceShell>(Faces{Sheet({}, ball)}, true)));
  MbModel stored;
  ASSERT_TRUE(ReadModelItems(WriteModelItems(model), stored));
  EXPECT_EQ(Check(*ItemAs<MbSolid>(stored.GetItems().at(0).get())->GetShell()), Findings());
  EXPECT_EQ(CheckClosed({Sheet({MbLoop()}, ball)}), Findings());
  EXPECT_EQ(CheckSheet({MbLoop(), Square(0, 9), MbLoop()}), Findings());
  EXPECT_EQ(CheckSheet({MbLoop()}), Fails(BadBaseSurfaces));
}

TEST(ShellChecker, ARimCountsOnlyAgainstAShellMarkedClosed) {
  // A box without one face has four free edges. The closed shell fails by them; the open one gets
  // a remark with the same count.
  Faces tray = BoxFaces(0, 9);
  tray.pop_back();
  EXPECT_EQ(CheckClosed(tray), Fails(BoundaryEdgesInClosedShell, 4));
  EXPECT_EQ(CheckOpen(tray), (Findings{{BoundaryEdgesWithBuildType, 4}}));
}

TEST(ShellChecker, FindsBrokenLoops) {
  MbLoop gapped = Square(0, 9);
  // The square lacks its last edge, so there is one place where an edge does not start where the
  // one before it ends.
  gapped.edges.pop_back();
  EXPECT_EQ(CheckSheet({gapped}), Fails(LoopConnectionBadOrientedEdges, 1));
  EXPECT_EQ(CheckSheet({Circle({}, {9, 0, 0}, 1e-4)}), Fails(LoopConnectionBadCurveEdges, 1));
}

TEST(ShellChecker, FindsLoopsThatCrossButNotThoseThatComeClose) {
  const Findings crossing = Fails(LoopSelfIntersections);
  // The corners are taken crosswise, so two sides meet at (4.5, 4.5).
  EXPECT_EQ(CheckSheet({Polygon({{0, 0, 0}, {9, 9, 0}, {9, 0, 0}, {0, 9, 0}})}), crossing);
  EXPECT_EQ(CheckSheet({Square(0, 9), Square(8, 10).Reversed()}), crossing);
  // The inner circle has radius 500 and its centre at 500.5, so it reaches 1000.5 and leaves the
  // outer one by half a unit.
  EXPECT_EQ(CheckSheet({Circle({}, {1000, 0, 0}), Circle({0, 500.5, 0}, {300, 400, 0}).Reversed()}), crossing);
  // These circles are 0.1 apart all round but start at different angles, so coarse polygons drawn
  // in their place would cross.
  EXPECT_EQ(CheckSheet({Circle({}, {1000.1, 0, 0}), Circle({}, {600, 800, 0}).Reversed()}), Findings());
  // The triangle touches the outer side with its corner (4, 0), and touching is not crossing.
  EXPECT_EQ(CheckSheet({Square(0, 9), Polygon({{4, 0, 0}, {3, 2, 0}, {5, 2, 0}})}), Findings());
}

TEST(ShellChecker, FindsMisplacedLoops) {
  const MbLoop outer = Square(0, 9), hole = Square(2, 7).Reversed();
  // The rule behind these: the outer loop comes first and runs counter-clockwise, holes run
  // clockwise, lie inside it and do not lie in one another. Each sheet breaks one part of it.
  const std::pair<const char*, std::vector<MbLoop>> sheets[] = {
      {"clockwise", {outer.Reversed()}},
      {"hole the wrong way round", {outer, hole.Reversed()}},
      {"hole first", {hole, outer}},
      {"hole outside", {outer, Circle({20, 4, 0}, {1, 0, 0}).Reversed()}},
      {"hole in a hole", {outer, hole, Square(4, 5).Reversed()}}};
  for (const auto& [name, loops] : sheets) EXPECT_EQ(CheckSheet(loops), Fails(BadLoopsInterposition)) << name;

  const auto tube = MakeSPtr<MbCylinderSurface>(MbPlacement3D(), 5);
  // Both loops go right round the tube, so neither lies inside the other, and what counts is that
  // they run in opposite senses. They start at different angles, so no common seam can be relied
  // on.
  const MbLoop bottom = Circle({}, {5, 0, 0}), top = Circle({0, 0, 9}, {3, 4, 0});
  EXPECT_EQ(CheckSheet({bottom, top.Reversed()}, tube), Findings());
  EXPECT_EQ(CheckSheet({bottom, top}, tube), Fails(BadLoopsInterposition));
}

TEST(ShellChecker, JudgesBoundedSurfaces) {
  const auto bounded = [](SPtr<MbContour> contour) {
    return MakeSPtr<MbCurveBoundedSurface>(Ground(), std::vector{contour});
  };
  EXPECT_EQ(CheckSheet({Square(0, 9)}, bounded(RectangleContour({0, 0}, {9, 9}))), Findings());
  // With its Y values swapped the rectangle runs clockwise, which makes its area -81.
  EXPECT_EQ(CheckSheet({Square(0, 9)}, bounded(RectangleContour({0, 9}, {9, 0}))), Fails(NegativeFaceContourArea));
  // The face spans 10 to 19 and the surface ends at 9, so they do not meet.
  EXPECT_EQ(CheckSheet({Square(10, 19)}, bounded(RectangleContour({0, 0}, {9, 9}))), Fails(FacePointOutsideSurface));
}

TEST(ShellChecker, FacesOverlapWhenTheyFaceTheSameWayWhateverTheirSurfacesDo) {
  // Y x X is -Z, so this plane looks down. A face on it with sameSense false looks up again, like
  // the plain sheet, and the two overlap although their surfaces are opposed.
  const auto downwards = MakeSPtr<MbPlane>(MbCartPoint3D(), MbVector3D(0, 1, 0), MbVector3D(1, 0, 0));
  const MbLoop loop = Square(0, 9);
  EXPECT_EQ(CheckOpen({Sheet({loop}), Sheet({loop})}), Fails(OverlappingFaces));
  EXPECT_EQ(CheckOpen({Sheet({loop}), Sheet({loop}, downwards, false)}), Fails(OverlappingFaces));
  // Back to back the same outline is allowed: the two faces close a shell without thickness.
  EXPECT_EQ(CheckClosed({Sheet({loop}), Sheet({loop})->Reversed()}), Findings());

  const MbLoop hole = Circle({4, 4, 0}, {3, 0, 0});
  // The disc fills the hole exactly and shares only its rim with the sheet around it.
  EXPECT_EQ(CheckOpen({Sheet({loop, hole.Reversed()}), Sheet({hole})}), Findings());
  const auto tube = MakeSPtr<MbCylinderSurface>(MbPlacement3D(), 5);
  const MbLoop bottom = Circle({}, {5, 0, 0});
  const auto sleeve = [&](double top) { return Sheet({bottom, Circle({0, 0, top}, {5, 0, 0}).Reversed()}, tube); };
  // The short sleeve covers part of the long one, so overlap does not need equal outlines.
  EXPECT_EQ(CheckOpen({sleeve(9), sleeve(2)}), Fails(OverlappingFaces));
}

TEST(ShellChecker, SeveralPartsAreListedButDoNotFail) {
  EXPECT_EQ(CheckClosed(BoxFaces(0, 1) + BoxFaces(2, 9)), (Findings{{MultiSolidShell}}));

  const MbLoop square = Square(0, 9);
  // The triangle takes over this vertex object of the square and shares no edge with it. The two
  // therefore count as separate parts that still hang together at a point.
  const auto corner = square.edges[0].GetBegVertex();
  const auto left = MakeSPtr<MbVertex>(MbCartPoint3D(-9, 0, 0)), low = MakeSPtr<MbVertex>(MbCartPoint3D(0, -9, 0));
  EXPECT_EQ(CheckOpen({Sheet({square}), Sheet({{{Rim(corner, left), Rim(left, low), Rim(low, corner)}}})}),
            (Findings{{MultiSolidShell}, {PartsNotDetached}}));

  Faces leaking = BoxFaces(0, 1) + BoxFaces(2, 9);
  // The second box loses a face and with it closes no longer. The order of the findings is fixed
  // too: the count of 4 comes before the parts are listed, and the second boundary finding after
  // them has the value 0.
  leaking.pop_back();
  EXPECT_EQ(
      CheckClosed(leaking),
      (Findings{
          {BoundaryEdgesInClosedShell, 4}, {MultiSolidShell}, {BoundaryEdgesInClosedShell, 0}, {GeometryCheckFailed}}));
}

TEST(ShellChecker, GivesAPointOfAFaceWithItsOwnNormal) {
  // A frame one unit wide round an opening from 1 to 8, so the middle of the face is not on it.
  const MbFaceShell shell({Sheet({Square(0, 9), Square(1, 8).Reversed()})->Reversed()});
  const ShellGeometryChecker checker(&shell);
  MbCartPoint3D point;
  MbVector3D normal;
  ASSERT_TRUE(checker.getAnyPointOnFace(0, point, normal));
  EXPECT_FALSE(checker.getAnyPointOnFace(1, point, normal));
  // On the frame the larger distance from the middle lies between 3.5 and 4.5. Asking for 4 within
  // 0.49 keeps the point off both rims.
  EXPECT_NEAR(std::max(std::abs(point.x - 4.5), std::abs(point.y - 4.5)), 4, 0.49);
  EXPECT_EQ(normal, MbVector3D(0, 0, -1));
}

// A flange of a curved beam, 5 cm wide: less than the sag of a coarse grid's chords along its rims.
TEST(KernelChecks, APointOfAFaceIsOnTheFaceBesideAHollowRim) {
  // Six chords along the outer rim would turn 0.253 each, and their middles would lie at 7.25 *
  // cos(0.1267) = 7.192. That is below the inner radius of 7.2 and so off the face.
  constexpr double kInner = 7.2, kOuter = 7.25, kTurn = 1.52;
  const auto at = [](double radius, double angle) {
    return MbCartPoint3D(radius * cos(angle), radius * sin(angle), 0);
  };
  const auto arc = [](double radius, double from, double turn) {
    // The sign of the turn picks the axis, and the cross product gives the direction in which the
    // arc leaves its start. The angle itself is passed as positive. The inner rim uses this to run
    // back from kTurn to 0.
    const MbVector3D start(radius * cos(from), radius * sin(from), 0);
    return MakeSPtr<MbArc3D>(MbCartPoint3D(), start, Cross({0, 0, turn > 0 ? 1.0 : -1.0}, start), std::abs(turn));
  };
  const SPtr<MbVertex> corners[] = {MakeSPtr<MbVertex>(at(kOuter, 0)), MakeSPtr<MbVertex>(at(kOuter, kTurn)),
                                    MakeSPtr<MbVertex>(at(kInner, kTurn)), MakeSPtr<MbVertex>(at(kInner, 0))};
  const SPtr<MbFace> flange =
      Sheet({{{Rim(corners[0], corners[1], arc(kOuter, 0, kTurn)), Rim(corners[1], corners[2]),
               Rim(corners[2], corners[3], arc(kInner, kTurn, -kTurn)), Rim(corners[3], corners[0])}}});
  MbCartPoint3D point;
  MbVector3D normal;
  ASSERT_TRUE(GetAnyPointOn(*flange, point, normal));
  const double radius = Distance(point, MbCartPoint3D());
  EXPECT_GT(radius, kInner);
  EXPECT_LT(radius, kOuter);
  EXPECT_EQ(normal, MbVector3D(0, 0, 1));
}

TEST(KernelChecks, ProjectionFindsTheNearestPointOfTheTrimmedFaces) {
  const SPtr<MbSolid> wall = WallWithOpenings();
  ShellProjector projector(*wall->GetShell());
  // The second point is in the round opening, 300 below its axis, so the wall of radius 400 is
  // nearest, at 1500 - 400 = 1100. The third is in front of the opening and projects to its rim,
  // where two faces meet. The far point ends at a corner of three faces.
  const std::tuple<MbCartPoint3D, MbCartPoint3D, size_t> cases[] = {{{100, -50, 100}, {100, 0, 100}, 1},
                                                                    {{4000, 100, 1200}, {4000, 100, 1100}, 1},
                                                                    {{4300, -10, 1500}, {4400, 0, 1500}, 2},
                                                                    {{-1e5, -1e5, -1e5}, {0, 0, 0}, 3}};
  for (const auto& [point, nearest, faceCount] : cases) {
    const std::vector<FaceProjection> found = projector.NearPointProjection(point);
    ASSERT_EQ(found.size(), faceCount);
    EXPECT_NEAR(Distance(found.front().point, nearest), 0, 1e-6);
  }
}

TEST(KernelChecks, DetachingLeavesTheLargestPartWithItsVoid) {
  // Turned inside out, the small box bounds a void. It lies within the box from 2 to 9, though its
  // faces come before that box's in the list, so the order of faces cannot tell where it belongs.
  const Faces cavity = MbFaceShell(BoxFaces(4, 5)).Reversed()->GetFaces();
  MbSolid solid(MakeSPtr<MbFaceShell>(BoxFaces(0, 1) + cavity + BoxFaces(2, 9), true));
  std::vector<SPtr<MbSolid>> parts;
  ASSERT_EQ(DetachParts(solid, parts, true, {}), 1u);
  // The large box keeps its six faces and the six of the void. The unit box is the one part split
  // off.
  EXPECT_EQ(solid.GetFacesCount(), 12u);
  EXPECT_EQ(parts[0]->GetCube(), (MbCube{{0, 0, 0}, {1, 1, 1}}));
}

}  // namespace
}  // namespace ZEQ
