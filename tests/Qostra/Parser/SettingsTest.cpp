/*
 * Parses the same small IFC file several times under changed tessellation parameters and compares
 * what comes back: triangles, line segments, volumes, boxes, solids and states. Most checks go
 * through the Settings fixture, which holds one file and one set of parameters; a test adds its
 * elements, changes a field and parses again, so a difference in the result comes from that field
 * alone. Settings stay in force until the end of a test, which makes the order of the steps
 * matter.
 */
#include <cmath>
#include <filesystem>
#include <numbers>

#include "ShapeFile.h"
#include "ZEQIfcTypes/ZEQIfcTypes.h"

namespace {

using namespace testing;
using namespace test_host;

// The parameters take a list as a pointer and a count, so the array has to outlive each parse that
// uses it. At this scope it does.
constexpr int kWalls[] = {ZEQ::IfcTypes::IfcWall};
constexpr double kPi = std::numbers::pi;

// Adds up the segments in the coordinates of each mesh and leaves out where the mesh is placed.
// That gives the true length as long as the placement does not scale. A shape without segments has
// length 0.
double LengthOfLines(const Shape& shape) {
  double length = 0;
  for (const PlacedMesh& use : shape) {
    for (const auto& [a, b] : use.mesh->segments) {
      const Point& from = use.mesh->vertices[a];
      const Point& to = use.mesh->vertices[b];
      length += std::hypot(to[0] - from[0], to[1] - from[1], to[2] - from[2]);
    }
  }
  return length;
}

// Starts each test with an empty file and the default parameters.
class Settings : public Test {
 protected:
  // Parses the file anew on each call, so it sees the parameters as they are at that moment. It
  // counts the first mesh alone: for an item in several colours that is one colour's share. An
  // element without a mesh makes at() throw, which fails the test.
  std::size_t SegmentsOf(const std::string& name) const {
    return Parsed(file, parameters)[name].meshes.at(0).mesh->segments.size();
  }

  ShapeFile file;
  TessellationParameters parameters = DefaultParameters();
};

TEST_F(Settings, TheDeviationBoundsTheDistanceToTheSurface) {
  file.AddElement("IFCCOLUMN", "Column", file.Add("IFCRIGHTCIRCULARCYLINDER(@origin,1000.,1000.)"));
  // The column has radius and height 1000, so its volume is pi times 1e9 and its side is 2 pi
  // times 1e6. Flat facets with corners on the surface lose volume, at most the side times the
  // deviation. The lower bound of a quarter of that keeps the mesh from being much finer than
  // asked: for a deviation of 1 the loss must be between 1.57e6 and 6.28e6.
  const double exact = std::numbers::pi * 1e9, side = 2 * std::numbers::pi * 1e6;
  for (const double deviation : {10.0, 1.0}) {
    parameters.deviation = deviation;
    EXPECT_THAT(exact - Volume(Parsed(file, parameters)["Column"].meshes),
                AllOf(Lt(side * deviation), Gt(side * deviation / 4)));
  }
}

// The angle is a tenth of the deviation in radians, whatever the unit; no step turns more than a quarter of a circle,
// and a circle has at most 1024 steps. A column of n steps has 4n - 4 triangles.
TEST(Deviation, SetsAnAngleOfATenthOfItInRadiansWhateverTheUnit) {
  const std::string metres = "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)";
  // The sizes are height and radius. At radius 500, deviation 10 lets the distance decide: 16
  // steps, 60 triangles. Deviation 1 means 0.1 radians, hence 63 steps and 248 triangles, and 0.01
  // meets the limit of 1024 steps, 4092 triangles. In metres, 10 exceeds the radius, so the angle
  // of 1 radian decides: 7 steps, 24 triangles. Deviation 30 would be 3 radians and is held to
  // quarter turns.
  const std::tuple<std::string, std::string, double, int> cases[] = {
      {"1000.,500.", "", 10, 60},     {"1000.,500.", "", 1, 248},     {"1000.,500.", "", 0.1, 2512},
      {"1000.,500.", "", 0.01, 4092}, {"1.,0.5", metres, 10, 24},     {"1.,0.5", metres, 1, 248},
      {"1.,0.5", metres, 0.1, 2512},  {"1.,0.5", metres, 0.01, 4092}, {"1.,0.05", metres, 30, 4 * 4 - 4}};
  for (const auto& [size, unit, deviation, triangles] : cases) {
    ShapeFile file("", unit.empty() ? IfcFileOptions{} : IfcFileOptions{.lengthUnit = unit});
    file.AddElement("IFCCOLUMN", "Column", file.Add("IFCRIGHTCIRCULARCYLINDER(@origin," + size + ")"));
    TessellationParameters parameters = DefaultParameters();
    parameters.deviation = deviation;
    EXPECT_EQ(TriangleCount(Parsed(file, parameters)["Column"].meshes), triangles) << size << " " << deviation;
  }
}

TEST_F(Settings, ThinBarsOfTheListedClassesBecomeLines) {
  const std::string axis = file.Add("IFCPOLYLINE((@zero," + file.Point("1000.,0.,0.") + "))");
  const auto bar = [&](const std::string& radius) {
    return file.Add("IFCSWEPTDISKSOLID(" + axis + "," + radius + ")");
  };
  // With a limit of 16 for the diameter, radius 6 gives 12 and is thin. Radius 8 gives exactly 16
  // and stays a solid, so the limit itself is outside. The beam is as thin as the first wall, but
  // its class is not listed.
  file.AddElement("IFCWALL", "Thin", bar("6."));
  file.AddElement("IFCWALL", "Thick", bar("8."));
  file.AddElement("IFCBEAM", "Unlisted", bar("6."));
  parameters.maxBarDiameter = 16;
  parameters.barTypes = kWalls;
  parameters.barTypeCount = 1;
  // The limit and the list have no effect while simplifyBars is off: all three bars still have
  // solids.
  EXPECT_THAT(Parsed(file, parameters).solids, SizeIs(3));

  parameters.simplifyBars = true;
  const Model model = Parsed(file, parameters);
  EXPECT_EQ(model["Thin"].state, 0);
  EXPECT_EQ(TriangleCount(model["Thin"].meshes), 0);
  EXPECT_EQ(SegmentsOf("Thin"), 1);
  // The box has no thickness, because the line follows the axis of the bar and not its surface.
  EXPECT_THAT(Box(model["Thin"].meshes), BoxIs({0, 0, 0, 1000, 0, 0}));
  EXPECT_THAT(model.solids, UnorderedElementsAre(Key(file.GuidOf("Thick")), Key(file.GuidOf("Unlisted"))));
}

TEST_F(Settings, AThinBarIsDrawnAsFarAsItsSolidRuns) {
  const std::string ring = file.Add("IFCCIRCLE(@origin,1000.)");
  const std::string line =
      file.Add("IFCLINE(@zero," + file.Add("IFCVECTOR(" + file.Add("IFCDIRECTION((1.,0.,0.))") + ",1.)") + ")");
  const std::string corner =
      file.Add("IFCPOLYLINE((@zero," + file.Point("10.,0.,0.") + "," + file.Point("10.,10.,0.") + "))");
  // The last two numbers of a swept disk bound the part of its curve that is swept. On the circle
  // they are angles, here a quarter turn from (1000, 0) to (0, 1000); on the line they are
  // lengths, from 3 to 8.
  file.AddElement("IFCWALL", "Quarter", file.Add("IFCSWEPTDISKSOLID(" + ring + ",5.,$,0.,1.5707963267948966)"));
  file.AddElement("IFCWALL", "Stretch", file.Add("IFCSWEPTDISKSOLID(" + line + ",5.,$,3.,8.)"));
  file.AddElement("IFCWALL", "Bounded", file.Add("IFCSWEPTDISKSOLID(" + corner + ",5.,$,0.,1.)"));
  parameters.simplifyBars = true;
  parameters.maxBarDiameter = 16;
  parameters.barTypes = kWalls;
  parameters.barTypeCount = 1;
  const Model model = Parsed(file, parameters);
  EXPECT_THAT(Box(model["Quarter"].meshes), BoxIs({0, 0, 0, 1000, 1000, 0}));
  EXPECT_THAT(Box(model["Stretch"].meshes), BoxIs({3, 0, 0, 8, 0, 0}));
  // The range 0 to 1 covers both legs of the polyline, as the box reaches 10 in y as well as in x.
  EXPECT_THAT(Box(model["Bounded"].meshes), BoxIs({0, 0, 0, 10, 10, 0}));
  EXPECT_THAT(model.solids, IsEmpty());
}

// Its line and its solid are as long as each other, here in a file that counts angles in degrees.
TEST(ThinBars, RunAlongTheStretchThatTheirSolidsFollowOnEveryKindOfDirectrix) {
  ShapeFile file(
      "#1=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);"
      "#2=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.017453292519943295),#1);",
      {.angleUnit = "IFCCONVERSIONBASEDUNIT($,.PLANEANGLEUNIT.,'DEGREE',#2)"});
  const std::string ring = file.Add("IFCCIRCLE(@origin,100.)");
  const auto arc = [&](const std::string& sense) {
    return file.Add("IFCTRIMMEDCURVE(" + ring + ",(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.))," + sense +
                    ",.PARAMETER.)");
  };
  const auto segment = [&](const std::string& curve) {
    return file.Add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + curve + ")");
  };
  // The leg ends at (100, 0, 0), where the arc begins, so the two segments join into one curve.
  const std::string leg =
      file.Add("IFCPOLYLINE((" + file.Point("100.,-100.,0.") + "," + file.Point("100.,0.,0.") + "))");
  const std::string hook = file.Add("IFCCOMPOSITECURVE((" + segment(leg) + "," + segment(arc(".T.")) + "),.F.)");
  // A quarter of the circle of radius 100 is 50 pi long. Against its sense the trimmed curve runs
  // from 0 to 90 the long way round, three quarters or 150 pi. The hook adds its straight leg of
  // 100 to a quarter.
  const std::tuple<std::string, std::string, double> cases[] = {{"Quarter", ring + ",1.,$,0.,90.", 50 * kPi},
                                                                {"Reversed", arc(".F.") + ",1.,$,$,$", 150 * kPi},
                                                                {"Hook", hook + ",1.,$,0.,1.", 100 + 50 * kPi}};
  for (const auto& [name, disk, length] : cases) {
    file.AddElement("IFCWALL", name, file.Add("IFCSWEPTDISKSOLID(" + disk + ")"));
  }
  TessellationParameters parameters = DefaultParameters();
  // A fine mesh is needed here, since chords are shorter than their arc and facets take volume
  // away.
  parameters.deviation = 0.001;
  const Model solids = Parsed(file, parameters);
  parameters.simplifyBars = true;
  parameters.maxBarDiameter = 16;
  parameters.barTypes = kWalls;
  parameters.barTypeCount = 1;
  const Model lines = Parsed(file, parameters);
  for (const auto& [name, disk, length] : cases) {
    EXPECT_NEAR(LengthOfLines(lines[name].meshes), length, 0.01) << name;
    // The disk has radius 1 and so an area of pi, which makes the volume pi times the length. Line
    // and solid are thus held to the same length, the solid within half a percent.
    EXPECT_NEAR(Volume(solids[name].meshes), kPi * length, kPi * length * 0.005) << name;
  }
}

TEST_F(Settings, TheMeshProcessorMergesFacetsOfTheListedClassesWithinItsTolerance) {
  file.AddLines(R"(
#1=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(100.,0.,0.),(100.,100.,0.5),(0.,100.,0.)));
#2=IFCINDEXEDPOLYGONALFACE((1,2,3));
#3=IFCINDEXEDPOLYGONALFACE((1,3,4));
#4=IFCPOLYGONALFACESET(#1,$,(#2,#3));)");
  file.AddElement("IFCWALL", "Creased", "#4");
  file.AddElement("IFCWALL", "Cube", file.PolygonalCube());
  file.AddElement("IFCBEAM", "Unlisted", file.PolygonalCube());
  parameters.meshTypes = kWalls;
  parameters.meshTypeCount = 1;
  // The cube has seven facets, as one of its squares is cut in two. That seam is the thirteenth
  // segment beside the twelve edges.
  EXPECT_EQ(SegmentsOf("Cube"), 13);

  parameters.useMeshProcessor = true;
  EXPECT_EQ(SegmentsOf("Cube"), 12);
  EXPECT_EQ(SegmentsOf("Unlisted"), 13);
  // Four sides and the fold. The default tolerance is too small to merge across the fold, while
  // the seam of the cube is flat and goes.
  EXPECT_EQ(SegmentsOf("Creased"), 5);
  parameters.tolerance = 2;
  EXPECT_EQ(SegmentsOf("Creased"), 4);
  // The same tolerance of 2 no longer merges the fold, so the number has another meaning under
  // each kind. Whoever changes one of the two fields has to consider the other.
  parameters.toleranceKind = false;
  EXPECT_EQ(SegmentsOf("Creased"), 5);

  const std::string folder = file.Path() + ".dumps";
  // The folder is made before the parse that writes into it, and its name is kept in a variable
  // because the parameters hold a bare pointer to the characters.
  std::filesystem::create_directory(folder);
  parameters.dumpMesh = true;
  parameters.dumpFolder = folder.c_str();
  Parsed(file, parameters);
  // remove_all counts what it deletes: the folder itself and one file for each of the two walls.
  // The beam, whose class is not listed, leaves none. The same call clears the disk.
  EXPECT_EQ(std::filesystem::remove_all(folder), 1 + 2);
}

TEST_F(Settings, SimplifiedEdgesAreThoseOfFacetedItemsAboveTheAngle) {
  file.AddElement("IFCWALL", "Polygons", file.PolygonalCube());
  file.AddElement("IFCWALL", "Triangles", file.Coloured(file.TriangulatedCube(), "(1.,0.,0.)", "1"));
  file.AddElement("IFCWALL", "Uncoloured", file.TriangulatedCube());
  file.AddElement("IFCWALL", "Red", file.Coloured(file.PolygonalCube(), "(1.,0.,0.)", "1,1,1,1,1,1,1"));
  file.AddElement("IFCWALL", "Whole", file.Block("1.,1.,1."));
  // Twelve edges of the cube and one diagonal on each of its six sides.
  EXPECT_EQ(SegmentsOf("Triangles"), 18);
  EXPECT_EQ(SegmentsOf("Uncoloured"), 18);
  EXPECT_EQ(SegmentsOf("Red"), 13);

  parameters.simplifyEdges = true;
  for (const bool meshOnly : {false, true}) {
    parameters.meshOnlyFaceSets = meshOnly;
    // The sides of a cube meet at 90 degrees, and a seam or diagonal lies flat at 0. Angles of 10
    // and 75 therefore keep the twelve edges and drop the rest, while 100 drops them all. The
    // block is no faceted item and keeps its twelve throughout.
    for (const auto& [angle, count] : {std::pair(10, 12), std::pair(75, 12), std::pair(100, 0)}) {
      SCOPED_TRACE(testing::Message() << angle << (meshOnly ? " mesh only" : ""));
      parameters.edgeAngle = angle;
      EXPECT_EQ(SegmentsOf("Polygons"), count);
      EXPECT_EQ(SegmentsOf("Triangles"), count);
      EXPECT_EQ(SegmentsOf("Uncoloured"), count);
      EXPECT_EQ(SegmentsOf("Red"), count);
      EXPECT_EQ(SegmentsOf("Whole"), 12);
    }
  }
  // Its edges change, not its colour.
  EXPECT_THAT(ColorsOf(Parsed(file, parameters)["Red"]), ElementsAre(0xff0000ff));
}

// Whatever makes its mesh, a triangulated face set shows each of its edges once.
TEST_F(Settings, EveryEdgeOfATriangulatedFaceSetIsDrawnOnce) {
  const std::string corners =
      file.Add("IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(100.,0.,0.),(100.,100.,0.),(0.,100.,0.)))");
  file.AddElement("IFCWALL", "Square", file.Add("IFCTRIANGULATEDFACESET(" + corners + ",$,.T.,((1,2,3),(1,3,4)))"));
  file.AddElement("IFCWALL", "Cube", file.TriangulatedCube());
  file.AddElement("IFCWALL", "Coloured", file.Coloured(file.TriangulatedCube(), "(1.,0.,0.)", "1"));
  // Each colour is a mesh of its own, which draws the edges where it meets the other.
  file.AddElement("IFCWALL", "Split",
                  file.Coloured(file.TriangulatedCube(), "(1.,0.,0.),(0.,1.,0.)", "1,1,2,2,1,1,2,2,1,1,2,2"));
  // The fifth point is the first again; the first two triangles have no area and are left out.
  const std::string repeats =
      file.Add("IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(100.,0.,0.),(100.,100.,0.),(0.,100.,0.),(0.,0.,0.)))");
  // The last two triangles name the shared corner once as 5 and once as 1. Unless equal points are
  // taken as one, their common side would be drawn twice and the count would be 6 instead of 5.
  file.AddElement("IFCWALL", "Repeats",
                  file.Add("IFCTRIANGULATEDFACESET(" + repeats + ",$,.T.,((1,1,2),(1,5,2),(5,2,3),(1,3,4)))"));
  for (const bool meshOnly : {false, true}) {
    SCOPED_TRACE(meshOnly ? "mesh only" : "with solids");
    parameters.meshOnlyFaceSets = meshOnly;
    EXPECT_EQ(SegmentsOf("Square"), 5);
    EXPECT_EQ(SegmentsOf("Cube"), 18);
    EXPECT_EQ(SegmentsOf("Coloured"), 18);
    // The count covers the first colour's mesh. Its six triangles have 18 sides, of which five
    // pairs coincide, which leaves 13.
    EXPECT_EQ(SegmentsOf("Split"), 13);
    EXPECT_EQ(SegmentsOf("Repeats"), 5);
  }
}

// Other faceted items of those classes keep all their edges.
TEST_F(Settings, FaceSetsOfUnlistedClassesStillShowTheirFeatureEdgesUnderTheMeshProcessor) {
  file.AddElement("IFCBEAM", "Polygons", file.PolygonalCube());
  file.AddElement("IFCBEAM", "Triangles", file.TriangulatedCube());
  file.AddElement("IFCBEAM", "Faces", file.FacetedCube());
  file.AddElement("IFCBEAM", "Whole", file.Block("1.,1.,1."));
  parameters.useMeshProcessor = true;
  parameters.meshTypes = kWalls;
  parameters.meshTypeCount = 1;
  EXPECT_EQ(SegmentsOf("Polygons"), 13);

  parameters.simplifyEdges = true;
  parameters.edgeAngle = 100;
  EXPECT_EQ(SegmentsOf("Polygons"), 0);
  EXPECT_EQ(SegmentsOf("Triangles"), 0);
  // While the mesh processor is on, simplified edges reach the face sets of an unlisted class but
  // not this item, which keeps twelve edges and six diagonals.
  EXPECT_EQ(SegmentsOf("Faces"), 18);
  EXPECT_EQ(SegmentsOf("Whole"), 12);

  // With the processor off the same item is simplified like the face sets, and the angle of 100
  // leaves it no edges.
  parameters.useMeshProcessor = false;
  EXPECT_EQ(SegmentsOf("Faces"), 0);
}

TEST_F(Settings, AnOpenSolidFailsTheCheckButIsDelivered) {
  file.AddElement("IFCWALL", "Open", file.PolygonalCube({"1,2,6,5"}));
  file.AddElement("IFCWALL", "Closed", file.PolygonalCube());
  // Without checkSolids the open solid is sent with state 0, so that state alone does not tell
  // that a solid is closed.
  EXPECT_EQ(Parsed(file)["Open"].state, 0);

  parameters.checkSolids = true;
  const Model model = Parsed(file, parameters);
  EXPECT_EQ(model["Open"].state, QOSTRA_STATE_SOLID_CHECK_FAILED);
  EXPECT_EQ(model["Closed"].state, 0);
  // The failed check changes the state and holds nothing back: the open wall keeps both its mesh
  // and its solid.
  EXPECT_THAT(model.meshes, SizeIs(2));
  EXPECT_THAT(model.solids, SizeIs(2));
}

// The mesh of an item is made once, so the check tells of the element that first uses it.
TEST_F(Settings, AnOpenSolidFailsTheCheckOfTheElementThatFirstUsesIt) {
  const std::string map = file.Map(file.PolygonalCube({"1,2,6,5"}));
  // Both walls map the same item, the second one 500 further along x. Its state of 0 below means
  // that nothing was checked for it, not that its solid is closed.
  file.AddElement("IFCWALL", "First", file.Mapped(map));
  file.AddElement("IFCWALL", "Second", file.Mapped(map, "500.,0.,0."));
  parameters.checkSolids = true;
  const Model model = Parsed(file, parameters);
  EXPECT_EQ(model["First"].state, QOSTRA_STATE_SOLID_CHECK_FAILED);
  EXPECT_EQ(model["Second"].state, 0);
  EXPECT_THAT(model["Second"].meshes, SizeIs(1));
}

// A mesh too large for floats is dropped: that of a solid tells that the solid was not meshed.
TEST_F(Settings, AMeshBeyondTheRangeOfFloatsIsAnEmptyItemWithoutASolid) {
  // 1.E39 is beyond the largest float, about 3.4E38, but well within a double. The file can thus
  // be read, and the trouble begins where the mesh is turned into floats.
  const std::string corners =
      file.Add("IFCCARTESIANPOINTLIST3D(((-1.E39,0.,0.),(1.E39,0.,0.),(0.,1.E39,0.),(0.,0.,1.E39)))");
  file.AddElement("IFCWALL", "Huge",
                  file.Add("IFCTRIANGULATEDFACESET(" + corners + ",$,.T.,((1,3,2),(1,2,4),(2,3,4),(3,1,4)))"));
  for (const auto& [meshOnly, state] :
       {std::pair(false, QOSTRA_STATE_SOLID_NOT_MESHED), std::pair(true, QOSTRA_STATE_EMPTY_ITEM)}) {
    parameters.meshOnlyFaceSets = meshOnly;
    const Model model = Parsed(file, parameters);
    EXPECT_EQ(model["Huge"].state, state) << meshOnly;
    EXPECT_THAT(model["Huge"].meshes, IsEmpty());
  }
}

TEST_F(Settings, TrianglesCanDoWithoutASolid) {
  // Three colour numbers for twelve triangles: the rest have none of their own, and the item comes
  // as two meshes.
  const std::string coloured = file.Coloured(file.TriangulatedCube(), "(1.,0.,0.),(0.,1.,0.)", "2,2,2");
  file.AddElement("IFCWALL", "First", coloured);
  file.AddElement("IFCWALL", "Second", coloured);
  file.AddElement("IFCWALL", "Plain", file.TriangulatedCube());
  file.AddElement("IFCWALL", "Block", file.Block("100.,100.,100."));
  // The triangles have solids as long as meshOnlyFaceSets is off, which shows that the setting
  // below is what takes them away.
  EXPECT_THAT(Parsed(file, parameters).solids, SizeIs(4));

  parameters.meshOnlyFaceSets = true;
  parameters.checkSolids = true;
  const Model model = Parsed(file, parameters);
  // The check is on, but there is no solid that could fail it, so the state stays 0.
  EXPECT_EQ(model["First"].state, 0);
  EXPECT_EQ(model["Plain"].state, 0);
  EXPECT_THAT(model["Second"].meshes, SizeIs(2));
  // The volume is summed over both meshes, as neither colour encloses the cube by itself. The
  // second use of the item must be as complete as the first.
  EXPECT_NEAR(Volume(model["Second"].meshes), 1e6, 1e-3);
  EXPECT_NEAR(Volume(model["Plain"].meshes), 1e6, 1e-3);
  EXPECT_THAT(model.solids, ElementsAre(Key(file.GuidOf("Block"))));
}

TEST_F(Settings, OpeningsAreCutFromTrianglesWithASolidOnly) {
  const std::string wall = file.AddElement("IFCWALL", "Wall", file.TriangulatedCube());
  // The opening is 200 deep and starts 50 before the wall, so it sticks out on both sides of the
  // cube of 100. What it removes is 20 x 100 x 20, or 40,000 of the 1,000,000.
  file.AddOpening(wall, file.Block("20.,200.,20."), "40.,-50.,40.");
  EXPECT_NEAR(Volume(Parsed(file, parameters)["Wall"].meshes), 1e6 - 20 * 100 * 20, 1e-3);

  parameters.meshOnlyFaceSets = true;
  // The cut is made on solids. Without one the wall keeps its full volume, so the two settings
  // give different geometry for a wall with openings.
  EXPECT_NEAR(Volume(Parsed(file, parameters)["Wall"].meshes), 1e6, 1e-3);
}

}  // namespace
