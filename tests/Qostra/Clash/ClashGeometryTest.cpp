#include <gmock/gmock.h>

#include <numbers>

#include "Qostra/Clash/ClashCalculator.h"
#include "StoredSolids.h"
#include "q7g/booleans/Booleans.h"
#include "support/IfcFile.h"

namespace {

using namespace test_host;
using Qostra::ClashCalculator;
using testing::DoubleNear;
using testing::IsEmpty;
using testing::Pointwise;
using testing::SizeIs;

// A placement at the point, such as "1.,2.,3.".
std::string PlacementAt(IfcFile& file, const std::string& at) {
  return file.Add("IFCLOCALPLACEMENT($," +
                  file.Add("IFCAXIS2PLACEMENT3D(" + file.Add("IFCCARTESIANPOINT((" + at + "))") + ",$,$)") + ")");
}

// 5000 long, 200 thick and 3000 high around the point (in millimetres), with an opening 600 square whose middle is at
// x = 1000, z = 1300 from there.
IfcFile WallWithOpening(const std::string& at = "0.,0.,0.") {
  IfcFile file(R"(#1=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,5000.,200.);
    #2=IFCEXTRUDEDAREASOLID(#1,@origin,@up,3000.);
    #3=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,600.,400.);
    #4=IFCCARTESIANPOINT((1000.,0.,1000.));
    #5=IFCAXIS2PLACEMENT3D(#4,$,$);
    #6=IFCEXTRUDEDAREASOLID(#3,#5,@up,600.);)");
  const std::string placement = PlacementAt(file, at);
  const std::string wall = file.AddElement("IFCWALL", "wall", "#2", placement);
  const std::string opening =
      file.Add("IFCOPENINGELEMENT(@guid,$,$,$,$," + placement + "," + file.AddShape("#6") + ")");
  file.Add("IFCRELVOIDSELEMENT(@guid,$,$,$," + wall + "," + opening + ")");
  return file;
}

// In metres: 100 mm across, along y, at x = 0 and z = 1300 mm from the point (in metres).
IfcFile Pipe(const std::string& at = "0.,0.,0.") {
  IfcFile file(R"(#1=IFCCIRCLEPROFILEDEF(.AREA.,$,$,0.05);
    #2=IFCCARTESIANPOINT((0.,-1.,1.3));
    #3=IFCDIRECTION((0.,1.,0.));
    #4=IFCDIRECTION((1.,0.,0.));
    #5=IFCAXIS2PLACEMENT3D(#2,#3,#4);
    #6=IFCEXTRUDEDAREASOLID(#1,#5,@up,2.);)",
               {.lengthUnit = "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)"});
  file.AddElement("IFCPIPESEGMENT", "pipe", "#6", PlacementAt(file, at));
  return file;
}

TEST(ClashGeometry, APipeClashesWithAWallButNotInItsOpening) {
  TestHost walls, pipes;
  walls.Parse(WallWithOpening());
  pipes.Parse(Pipe());
  const std::vector<int> wallType{walls.solids.at(IfcFile::GuidOf("wall")).type};
  const auto detect = [&](const Placement& placement, double tolerance) {
    const CollisionDetectorParameters parameters{tolerance, wallType.data(), 1};
    const ClashRun run = walls.DetectCollision(pipes, {.secondPlacement = placement, .parameters = parameters});
    EXPECT_EQ(run.result, 1);
    return run.clashes;
  };
  constexpr double kThrough = std::numbers::pi * 50 * 50 * 200;

  const auto clashes = detect(kIdentity, 99);
  ASSERT_THAT(clashes, SizeIs(1));
  EXPECT_EQ(clashes[0].first, IfcFile::GuidOf("wall"));
  EXPECT_EQ(clashes[0].second, IfcFile::GuidOf("pipe"));
  EXPECT_EQ(clashes[0].firstType, wallType[0]);
  EXPECT_EQ(clashes[0].secondType, pipes.solids.at(IfcFile::GuidOf("pipe")).type);
  EXPECT_FALSE(clashes[0].isWeak);
  EXPECT_TRUE(IsClosed(clashes[0].meshes));
  EXPECT_NEAR(Volume(clashes[0].meshes), kThrough, 0.02 * kThrough);
  EXPECT_THAT(Box(clashes[0].meshes), Pointwise(DoubleNear(1), Bounds{-50, -100, 1250, 50, 100, 1350}));

  EXPECT_THAT(detect(kIdentity, 101), IsEmpty());
  EXPECT_THAT(detect(Shift(1000, 0, 0), 0), IsEmpty());
  EXPECT_THAT(detect(Shift(1270, 0, 0), 19), SizeIs(1)) << "20 mm into the reveal";
  EXPECT_THAT(detect(Shift(1270, 0, 0), 21), IsEmpty());

  // A host's single precision leaves the axes of a turned placement slightly skew.
  const double c = std::cos(0.5), s = std::sin(0.5);
  const auto turned = detect({c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 5);
  ASSERT_THAT(turned, SizeIs(1));
  EXPECT_NEAR(Volume(turned[0].meshes), kThrough / c, 0.02 * kThrough);
}

// The solids and their placements are doubles, so that two models 5,000 km out clash as they do at the origin; only
// the mesh of a clash, which has no placement, is in floats, which step by half a metre there.
TEST(ClashGeometry, ModelsFarFromTheOriginClashAsNearIt) {
  const struct {
    std::string millimetres, metres;
    double x;
  } places[] = {{"0.,0.,0.", "0.,0.,0.", 0}, {"5000000000.3,0.,0.", "5000000.0003,0.,0.", 5000000000.3}};
  for (const auto& [millimetres, metres, x] : places) {
    SCOPED_TRACE(x);
    TestHost walls, pipes;
    walls.Parse(WallWithOpening(millimetres));
    pipes.Parse(Pipe(metres));
    const auto detect = [&](double shift, double tolerance) {
      return walls
          .DetectCollision(pipes, {.secondPlacement = Shift(shift, 0, 0),
                                   .parameters = CollisionDetectorParameters{.tolerance = tolerance}})
          .clashes;
    };
    const auto clashes = detect(0, 99);
    ASSERT_THAT(clashes, SizeIs(1));
    EXPECT_THAT(Box(clashes[0].meshes),
                Pointwise(DoubleNear(1 + x * 1e-7), Bounds{x - 50, -100, 1250, x + 50, 100, 1350}));
    EXPECT_THAT(detect(0, 101), IsEmpty());
    EXPECT_THAT(detect(1000, 0), IsEmpty()) << "In the opening";
    EXPECT_THAT(detect(1270, 19), SizeIs(1)) << "20 mm into the reveal";
    EXPECT_THAT(detect(1270, 21), IsEmpty());
  }
}

TEST(ClashGeometry, FindsTheCommonBodyOfTwoElements) {
  const MbMatrix3D turn = MbMatrix3D::Rotation({}, 0.5);
  // DN 50: 60.3 across, 2.9 thick. Its end sits a film or 2 deep in a fitting of the same size.
  const auto tubeFrom = [&](double x) {
    const MbPlacement3D end(MbCartPoint3D(x, 0, 0), MbVector3D(1, 0, 0));
    return Extruded({end, {CircleContour({}, 30.15), CircleContour({}, 27.25)}}, {13.8, 0, 0})->Transformed(turn);
  };
  const auto fitting = CylinderSolid({-50, 0, 0}, {50, 0, 0}, 30.15)->Transformed(turn);
  const auto angle = Extruded(
      {MbPlacement3D(), PolygonContour({{0, 0}, {100, 0}, {100, 10}, {10, 10}, {10, 100}, {0, 100}})}, {0, 0, 100});
  const struct {
    const char* name;
    std::vector<SPtr<MbSolid>> first, second;
    double tolerance;
    double volume;
  } cases[] = {
      {"inside", {CubeAt(0)}, {BoxSolid({40, 40, 40}, {60, 60, 60})}, 5, 8000},
      {"inside a round body", {CylinderSolid({}, {0, 0, 100}, 100)}, {BoxSolid({0, 0, 40}, {20, 20, 60})}, 5, 8000},
      {"inside the box only", {angle}, {BoxSolid({40, 40, 40}, {60, 60, 60})}, 0, 0},
      {"the same", {CubeAt(0)}, {CubeAt(0)}, 0, 1e6},
      {"touching", {CubeAt(0)}, {CubeAt(100)}, 0, 0},
      {"touching aslant", {CubeAt(0)->Transformed(turn)}, {CubeAt(100)->Transformed(turn)}, 0, 0},
      {"as thick as the tolerance", {CubeAt(0)}, {CubeAt(99.5)}, 0.5, 5000},
      {"thinner than the tolerance", {CubeAt(0)}, {CubeAt(99.5)}, 1, 0},
      // The Boolean takes faces within 3 millionths of the cubes' diagonal, 0.0005, to coincide, and a body needs ten
      // times that on the whole.
      {"a film", {CubeAt(0)}, {CubeAt(99.999)}, 0, 0},
      {"a film aslant", {CubeAt(0)->Transformed(turn)}, {CubeAt(99.999)->Transformed(turn)}, 5, 0},
      {"thin but a body", {CubeAt(0)}, {CubeAt(99.99)}, 0, 100},
      {"a tube's end on a fitting", {tubeFrom(-0.001)}, {fitting}, 5, 0},
      {"a tube's end in a fitting",
       {tubeFrom(-2)},
       {fitting},
       5,
       std::numbers::pi * (30.15 * 30.15 - 27.25 * 27.25) * 2},
      {"thin aslant", {CubeAt(0)->Transformed(turn)}, {CubeAt(99.5)->Transformed(turn)}, 1, 5000},
      {"two thin parts far apart", {CubeAt(0), CubeAt(199), CubeAt(900)}, {CubeAt(99.5)}, 1, 10000},
  };
  for (const auto& [name, first, second, tolerance, volume] : cases) {
    SCOPED_TRACE(name);
    TestHost a, b;
    a.solids["a"] = Stored(first);
    b.solids["b"] = Stored(second);
    for (const ClashRun& run :
         {a.DetectCollision(b, WithTolerance(tolerance)), b.DetectCollision(a, WithTolerance(tolerance))}) {
      ASSERT_THAT(run.clashes, SizeIs(volume > 0 ? 1 : 0));
      if (volume == 0) continue;
      EXPECT_THAT(run.clashes[0].meshes, SizeIs(1));
      EXPECT_NEAR(Volume(run.clashes[0].meshes), volume, 1);
    }
  }
}

// Pieces that meet only along an edge or at a corner have common bodies that meet so too: whether fused or not, they
// keep their whole volume and come as one closed mesh.
TEST(ClashGeometry, PiecesThatMeetAlongAnEdgeOrAtACornerKeepTheirVolume) {
  const struct {
    const char* name;
    SPtr<MbSolid> piece;
    SPtr<MbSolid> other;
  } cases[] = {
      {"along an edge", BoxSolid({100, 100, 0}, {200, 200, 100}), BoxSolid({50, 50, 25}, {150, 150, 75})},
      {"at a corner", BoxSolid({100, 100, 100}, {200, 200, 200}), BoxSolid({50, 50, 50}, {150, 150, 150})},
  };
  for (const auto& [name, piece, other] : cases) {
    SCOPED_TRACE(name);
    TestHost a, b;
    a.solids["a"] = Stored({CubeAt(0), piece});
    b.solids["b"] = Stored({other});
    for (const ClashRun& run : {a.DetectCollision(b), b.DetectCollision(a)}) {
      ASSERT_THAT(run.clashes, SizeIs(1));
      EXPECT_THAT(run.clashes[0].meshes, SizeIs(1));
      EXPECT_TRUE(IsClosed(run.clashes[0].meshes));
      EXPECT_NEAR(Volume(run.clashes[0].meshes), 2 * 50 * 50 * 50, 1);
    }
  }
}

// A counter top on a range: two pieces of an element that share a face, and so do their common bodies with a third.
// Those come as one body, without the face between them.
TEST(ClashGeometry, PiecesThatShareAFaceGiveOneClosedBody) {
  const struct {
    const char* name;
    SPtr<MbSolid> top;
    SPtr<MbSolid> other;
    double volume;
  } cases[] = {
      {"through both", BoxSolid({0, 0, 100}, {100, 100, 200}), BoxSolid({25, 25, 50}, {75, 75, 150}), 50 * 50 * 100},
      {"wider above", BoxSolid({-50, -50, 100}, {150, 150, 120}), BoxSolid({50, 50, 50}, {200, 200, 110}),
       50 * 50 * 50 + 100 * 100 * 10},
  };
  for (const auto& [name, top, other, volume] : cases) {
    SCOPED_TRACE(name);
    TestHost a, b;
    a.solids["a"] = Stored({CubeAt(0), top});
    b.solids["b"] = Stored({other});
    for (const ClashRun& run : {a.DetectCollision(b), b.DetectCollision(a)}) {
      ASSERT_THAT(run.clashes, SizeIs(1));
      EXPECT_THAT(run.clashes[0].meshes, SizeIs(1));
      EXPECT_TRUE(IsClosedManifold(run.clashes[0].meshes));
      EXPECT_EQ(EulerCharacteristic(run.clashes[0].meshes), 2);
      EXPECT_NEAR(Volume(run.clashes[0].meshes), volume, 1);
    }
  }
}

// The sheet looks down, like the bottom of a body whose other faces are lost, or up, as a surface model wound inward
// does. Either way only a sheet that passes through the inside clashes: one on a face, top or bottom, only touches.
TEST(ClashGeometry, ASheetClashesInABodyButNotOnItsFaces) {
  const SPtr<MbSolid> column = CylinderSolid({}, {0, 0, 100}, 100);
  const auto sheetsAt = [](const SPtr<MbSolid>& body, double z, bool isInward) {
    std::vector<SPtr<MbFace>> floor = body->GetShell()->GetFaces();
    std::erase_if(floor, [](const SPtr<MbFace>& face) { return !face->IsPlanar() || face->GetPlaneNormal().z > -0.5; });
    if (isInward)
      std::ranges::transform(floor, floor.begin(), [](const SPtr<MbFace>& face) { return face->Reversed(); });
    return MakeSPtr<MbSolid>(MakeSPtr<MbFaceShell>(floor))->Transformed(MbMatrix3D::Translation({10, 10, z}));
  };
  const MbMatrix3D aslant = MbMatrix3D::Rotation({}, 0.5) * MbMatrix3D::Rotation(MbAxis3D({}, {1, 0, 0}), 0.3);
  for (const SPtr<MbSolid>& body : {CubeAt(0), column}) {
    // Just below the top, the sheet lies on it but for a film.
    for (const double z : {0., 50., 99.999, 100.}) {
      for (const MbMatrix3D& turn : {MbMatrix3D(), aslant}) {
        for (const bool isInward : {false, true}) {
          TestHost a, b;
          a.solids["body"] = Stored({body->Transformed(turn)});
          b.solids["sheet"] = Stored({sheetsAt(body, z, isInward)->Transformed(turn)});
          EXPECT_THAT(a.DetectCollision(b, WithTolerance(turn == aslant ? 5 : 0)).clashes, SizeIs(z == 50 ? 1 : 0))
              << body->GetFacesCount() << " faces, z " << z << (turn == aslant ? ", aslant" : "")
              << (isInward ? ", inward" : "");
        }
      }
    }
  }
}

TEST(ClashGeometry, PipesClashWhereTheyCrossButNotWhereTheyTouch) {
  TestHost a, b;
  a.solids["pipe"] = Stored({CylinderSolid({-500, 0, 0}, {1000, 0, 0}, 50)});
  b.solids = {
      {"crossing", Stored({CylinderSolid({0, -500, 0}, {0, 1000, 0}, 30)})},
      {"resting",
       Stored(
           {CylinderSolid({200, -400, 300}, {0, 800, -600}, 30)->Transformed(MbMatrix3D::Translation({0, 48, 64}))})},
      {"next", Stored({CylinderSolid({500, 0, 0}, {1000, 0, 0}, 50)})}};
  EXPECT_THAT(a.DetectCollision(b).clashes, testing::ElementsAre(testing::Field(&Clash::second, "crossing")));
}

TEST(ClashGeometry, PlacesEachPieceAndThenTheModel) {
  TestHost a, b;
  a.solids["a"] = Stored({CubeAt(0), CubeAt(0), CubeAt(0)});
  a.solids["a"].placements = {Shift(200, 0, 0), Shift(400, 0, 0)};
  a.solids["a"].box = {500, 100, 100, 0, 0, 0};
  b.solids["b"] = Stored({BoxSolid({-1000, -1000, 0}, {1000, 1000, 1000})});
  const Placement quarterTurn{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 50, 0, 0, 0, 1};

  const ClashRun run = a.DetectCollision(b, {.firstPlacement = quarterTurn, .secondPlacement = std::nullopt});
  ASSERT_THAT(run.clashes, SizeIs(1));
  EXPECT_NEAR(Volume(run.clashes[0].meshes), 3e6, 1);
  EXPECT_EQ(Box(run.clashes[0].meshes), (Bounds{-100, 0, 50, 0, 500, 150}));
}

TEST(ClashGeometry, ATurnedModelKeepsTheClashesAtItsCorners) {
  const double h = std::sqrt(0.5);
  const Placement eighthTurn{h, -h, 0, 0, h, h, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  TestHost turned, still;
  turned.solids["a"] = Stored({CubeAt(0)});
  still.solids["b"] = Stored({BoxSolid({50, 60, 0}, {100, 80, 100})});
  EXPECT_THAT(turned.DetectCollision(still, {.firstPlacement = eighthTurn}).clashes, SizeIs(1));
  EXPECT_THAT(still.DetectCollision(turned, {.secondPlacement = eighthTurn}).clashes, SizeIs(1));
}

TEST(ClashGeometry, DamagedPiecesHideNoOthers) {
  TestHost a, b;
  Solid& damaged = a.solids["a"] = Stored({CubeAt(0), CubeAt(0), CubeAt(0), CubeAt(0), CubeAt(200)});
  damaged.buffers[0].back() ^= 1;
  damaged.buffers[1].clear();
  damaged.placements = {kIdentity, kIdentity, Placement{}, Shift(NAN, 0, 0)};
  a.solids["unreadable"] = {.buffers = {"no image"}, .box = damaged.box};
  a.solids["nowhere"] = {.box = {NAN, 0, 0, INFINITY, 1, 1}};
  b.solids["b"] = Stored({CubeAt(0, 1000)});

  for (const ClashRun& run : {a.DetectCollision(b), b.DetectCollision(a)}) {
    EXPECT_EQ(run.result, 1);
    ASSERT_THAT(run.clashes, SizeIs(1));
    EXPECT_EQ(Box(run.clashes[0].meshes), (Bounds{200, 0, 0, 300, 100, 100}));
  }
}

// A body is meshed as finely as the defaults ask, which for one 40 m across is more than the kernel's most of 1024
// steps to a turn: two caps of 1022 triangles and a side of 2048.
TEST(ClashGeometry, AHugeRoundBodyGetsTheMeshOfTheDefaults) {
  TestHost a, b;
  a.solids["tank"] = Stored({CylinderSolid({}, {0, 0, 10'000}, 20'000)});
  b.solids["ground"] = Stored({BoxSolid({-50'000, -50'000, -1000}, {50'000, 50'000, 1000})});
  const ClashRun run = a.DetectCollision(b);
  ASSERT_THAT(run.clashes, SizeIs(1));
  EXPECT_EQ(TriangleCount(run.clashes[0].meshes), 2 * 1022 + 2048u);
}

TEST(ClashCalculator, TakesTheFacetsOfRoundSolidsWhereOpenCascadeFails) {
  const auto handle = [](SPtr<MbSolid> solid) { return ifcapi::TIfcSolidImpl::create(std::move(solid)); };
  const auto pipe = handle(CylinderSolid({-500, 0, 0}, {1000, 0, 0}, 50));
  const BooleanBudget none(std::chrono::seconds(0));
  const auto crossing =
      ClashCalculator::Calculate(pipe, handle(CylinderSolid({0, -500, 0}, {0, 1000, 0}, 50)), 1, false, false);
  ASSERT_TRUE(crossing.body);
  EXPECT_NEAR(crossing.body->GetInertProperties().first, 16.0 / 3 * 50 * 50 * 50, 1400);
  const auto resting =
      CylinderSolid({200, -400, 300}, {0, 800, -600}, 30)->Transformed(MbMatrix3D::Translation({0, 48, 64}));
  EXPECT_FALSE(ClashCalculator::Calculate(pipe, handle(resting), 0, false, false).body);
  EXPECT_TRUE(none.WasReached());
}

TEST(ClashCalculator, BothWaysGiveTheBodyOfAWeakClash) {
  const auto handle = [](SPtr<MbSolid> solid) { return ifcapi::TIfcSolidImpl::create(std::move(solid)); };
  for (const Qostra::ClashResult& result :
       {ClashCalculator::Calculate(handle(CubeAt(0)), handle(CubeAt(99.5)), 1, false, false),
        ClashCalculator::CalculateSolidsClash(*CubeAt(0), *CubeAt(99.5), 1, false, false)}) {
    EXPECT_TRUE(result.isWeak);
    ASSERT_TRUE(result.body);
    EXPECT_NEAR(result.body->GetInertProperties().first, 5000, 1e-6);
  }
  const auto empty = ifcapi::IfcSolid::Load(std::vector<char>());
  EXPECT_FALSE(ClashCalculator::Calculate(handle(CubeAt(0)), empty, 0, false, false).body);
}

}  // namespace
