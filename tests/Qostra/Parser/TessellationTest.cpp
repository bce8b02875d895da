/*
 * Parses small files, mostly written with ShapeFile, and checks the three things an element ends
 * up with: the meshes that were sent, the solid that was stored, and its state bits. Parsed turns
 * a file into a Model, and elements are looked up there by name or GlobalId. Meshes are measured
 * after their placement, in millimetres; stored solids are loaded again from their images, which
 * are in the unit of the file. Expected boxes, volumes and areas are worked out by hand from the
 * sizes in each file. The tests near the end of the file cover failures, diffs and the parser's
 * direct entry point.
 */
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

#include "Qostra/Host/IfcSolidStorageRef.h"
#include "Qostra/Host/IfcStorageRef.h"
#include "Qostra/Parser/IfcParser.h"
#include "Qostra/Parser/IfcTessellationCreator.h"
#include "ShapeFile.h"
#include "ZEQIfcReader/IfcProjectTree/IfcSolid.h"
#include "q7g/booleans/Booleans.h"

namespace {

using namespace testing;
using namespace test_host;

// The reference points into `model`, so the model must live as long as the result is used. The
// lookup fails with an exception if no solid was stored for the element.
const Solid& SolidOf(const Model& model, std::string_view name) { return model.solids.at(IfcFile::GuidOf(name)); }

// In the unit of the file, and unplaced.
double StoredVolume(const Model& model, std::string_view name) {
  double volume = 0;
  for (const std::string& image : SolidOf(model, name).buffers) {
    // An image that is stored twice counts twice, and the placements of the solid are not applied,
    // so neither a move nor a scale shows in the sum.
    volume += ifcapi::IfcSolid::Load(std::vector<char>(image.begin(), image.end()))->GetInertProperties().first;
  }
  return volume;
}

TEST(Tessellation, AModelInMetresArrivesInMillimetres) {
  ShapeFile file("", {.lengthUnit = "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)"});
  // The second block is deeper than the first, 1 m against 0.25 m, and lies on the other side of
  // the origin, so both items have a part in the box.
  file.AddElement("IFCWALL", "Wall", file.Block("5.,0.25,3.") + "," + file.Block("1.,1.,1.", "-1.,0.,0."),
                  file.Place("10.,20.,30."));
  const std::string shape = file.AddShape(file.Block("2.,2.,2."));
  // The storey carries a shape of its own, so it is written by hand.
  const std::string floor = file.Add("IFCBUILDINGSTOREY('" + file.GuidOf("Floor") + "',$,'Floor',$,$," +
                                     file.Place("0.,0.,7.") + "," + shape + ")");
  file.Add("IFCRELAGGREGATES(@guid,$,$,$,@building,(" + floor + "))");

  const Model model = Parsed(file);
  // In x from 10 - 1 = 9 m to 10 + 5 = 15 m, in y from 20 to 20 + 1 m, and in z from 30 to 30 + 3
  // m.
  const Bounds wall{9000, 20000, 30000, 15000, 21000, 33000};
  EXPECT_EQ(model["Wall"].state, 0);
  EXPECT_TRUE(IsClosed(model["Wall"].meshes));
  EXPECT_THAT(Box(model["Wall"].meshes), BoxIs(wall));
  EXPECT_EQ(SolidOf(model, "Wall").box, wall);
  // The image keeps the unit of the file: 5 x 0.25 x 3 + 1 = 4.75 cubic metres.
  EXPECT_NEAR(StoredVolume(model, "Wall"), 4.75, 1e-9);
  EXPECT_THAT(Box(model["Floor"].meshes), BoxIs({0, 0, 7000, 2000, 2000, 9000}));
  EXPECT_EQ(SolidOf(model, "Floor").box, (Bounds{0, 0, 7000, 2000, 2000, 9000}));
  // The matrix goes row by row. The 1000 on its diagonal takes the metres of the image to
  // millimetres, and the offset of 7 m is already converted to 7000.
  EXPECT_THAT(SolidOf(model, "Floor").placements,
              ElementsAre(Placement{1000, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 1000, 7000, 0, 0, 0, 1}));
}

TEST(Tessellation, TheStoredBoxEnclosesTheSolidAndNotJustItsMesh) {
  ShapeFile file;
  // The facets of a round solid can fall short of its radius, and at 1e9 mm a single-precision
  // number steps by 64 mm. Either could leave a part of the column outside its box.
  file.AddElement("IFCCOLUMN", "Column", file.Add("IFCRIGHTCIRCULARCYLINDER(@origin,100.,50.)"),
                  file.Place("1000000001.,0.,0."));
  // The box is copied out within this statement, before the temporary model is gone.
  const Bounds box = SolidOf(Parsed(file), "Column").box;
  // The column spans 1000000001 - 50 to 1000000001 + 50 in x, where just the outer side is
  // checked. In y, close to the origin, the box must reach 50 on either side but stay within 51.
  EXPECT_THAT(
      box, ElementsAre(Le(999999951), AllOf(Le(-50), Gt(-51)), Le(0), Ge(1000000051), AllOf(Ge(50), Lt(51)), Ge(100)));
}

TEST(Tessellation, ASharedItemIsSentOnceAndStoredForEveryUser) {
  ShapeFile file;
  const std::string direct = file.Block("10.,10.,10.");
  const std::string map = file.Map(file.Block("20.,20.,20."));
  for (const std::string name : {"A", "B", "C"}) {
    file.AddElement("IFCWALL", "Direct" + name, direct);
    // The third use is moved by 100, which must change its placement but not call for a mesh of
    // its own.
    file.AddElement("IFCWALL", "Mapped" + name, file.Mapped(map, name == "C" ? "100.,0.,0." : "0.,0.,0."));
  }
  const Model model = Parsed(file);
  // Six walls, but one mesh for the direct block and one for the mapped block.
  EXPECT_THAT(model.meshes, SizeIs(2));
  // A shared mesh belongs to the element that was sent first, here "MappedA".
  EXPECT_EQ(model["MappedC"].meshes.at(0).mesh->ownerGlobalId, file.GuidOf("MappedA"));
  EXPECT_THAT(Box(model["MappedC"].meshes), BoxIs({100, 0, 0, 120, 20, 20}));
  EXPECT_EQ(SolidOf(model, "MappedC").box, (Bounds{100, 0, 0, 120, 20, 20}));
  for (const std::string name : {"A", "B", "C"}) {
    // Solids are not shared between elements as meshes are: each wall must be able to give its
    // full volume by itself.
    EXPECT_NEAR(StoredVolume(model, "Direct" + name), 1000, 1e-6);
    EXPECT_NEAR(StoredVolume(model, "Mapped" + name), 8000, 1e-6);
  }
}

// Each of the two maps has but one use, so the element takes their item to be its own: its second use stores the
// image of the first, after the image of another item.
TEST(Tessellation, AnItemThatAnElementTakesToBeItsOwnIsStoredForEachOfItsUses) {
  ShapeFile file;
  const std::string block = file.Block("20.,20.,20.");
  const std::string items =
      file.Block("30.,30.,30.") + "," + file.Mapped(file.Map(block)) + "," + file.Mapped(file.Map(block), "100.,0.,0.");
  file.AddElement("IFCMEMBER", "Frame", items);
  const Model model = Parsed(file);
  const Solid& frame = SolidOf(model, "Frame");
  // One image per item, in the order of the items: the block of 30, then the two uses of the block
  // of 20.
  ASSERT_THAT(frame.buffers, SizeIs(3));
  EXPECT_NE(frame.buffers[0], frame.buffers[1]);
  EXPECT_EQ(frame.buffers[1], frame.buffers[2]);
  // The second use runs from 100 to 120 in x, while the block of 30 sets the other two extents.
  EXPECT_EQ(frame.box, (Bounds{0, 0, 0, 120, 30, 30}));
  EXPECT_NEAR(StoredVolume(model, "Frame"), 27000 + 2 * 8000, 1e-6);
}

// The odd links turn a quarter about Z, and the even ones step 100 along X and Z in the coordinates of the link below.
// So the m-th link from the root has turned (m + 1) / 2 quarters; after n steps it stands at (0, 0), (0, 100),
// (-100, 100) or (-100, 0) as n counts round, at height 100 n.
Placement OnLink(int m) {
  constexpr double kCos[] = {1, 0, -1, 0}, kSin[] = {0, 1, 0, -1}, kX[] = {0, 0, -100, -100}, kY[] = {0, 100, 100, 0};
  // Link 3, for example, has turned (3 + 1) / 2 = 2 quarters after 3 / 2 = 1 step, so it faces
  // backwards at (0, 100) and height 100.
  const int turns = (m + 1) / 2 % 4, steps = m / 2;
  const double c = kCos[turns], s = kSin[turns];
  return {c, -s, 0, kX[steps % 4], s, c, 0, kY[steps % 4], 0, 0, 1, 100.0 * steps, 0, 0, 0, 1};
}

TEST(Placements, FollowAChainThousandsDeepWithAnElementOnEveryLink) {
  // The depth is odd, so the last link is a turn: 1501 quarters come to one quarter, and 1500
  // steps end at x = 0, y = 0 and height 150,000.
  constexpr int kDepth = 3001;
  ShapeFile file;
  // An X axis of (0, 1, 0) is a quarter turn about Z.
  const std::string turn = file.Add("IFCAXIS2PLACEMENT3D(@zero,@up," + file.Add("IFCDIRECTION((0.,1.,0.))") + ")");
  const std::string step = file.Axes("100.,0.,100.");
  const std::string block = file.Block("10.,10.,10.");
  // The root link has no parent. After the loop `link` and `wall` name the last placement and the
  // last wall, which the slot and the grid build on.
  std::string link = "$", wall;
  for (int m = 1; m <= kDepth; ++m) {
    link = file.Add("IFCLOCALPLACEMENT(" + link + "," + (m % 2 ? turn : step) + ")");
    wall = file.AddElement("IFCWALL", "Wall" + std::to_string(m), block, link);
  }
  // A slot through the last wall, and a grid beside it.
  const std::string slot = file.Add("IFCLOCALPLACEMENT(" + link + "," + file.Axes("3.,-5.,-5.") + ")");
  const std::string opening =
      file.Add("IFCOPENINGELEMENT(@guid,$,'Slot',$,$," + slot + "," + file.AddShape(file.Block("4.,20.,20.")) + ")");
  file.Add("IFCRELVOIDSELEMENT(@guid,$,$,$," + wall + "," + opening + ")");
  const std::string axis = file.Add("IFCGRIDAXIS('A'," + file.Add("IFCPOLYLINE((@zero,@zero))") + ",.T.)");
  const std::string grid = file.Add("IFCGRID(@guid,$,'Grid',$,$," + link + ",$,(" + axis + "),(),$)");
  file.Add("IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(" + grid + "),@storey)");

  const Model model = Parsed(file);
  // The last wall is left out, since its opening gives it a mesh of its own; it is checked by
  // volume and box below.
  for (int m = 1; m < kDepth; ++m) {
    const Shape& meshes = model["Wall" + std::to_string(m)].meshes;
    ASSERT_THAT(meshes, SizeIs(1)) << m;
    // Compared exactly, so thousands of quarter turns in a row must not build up any rounding
    // error.
    EXPECT_EQ(meshes[0].placement, OnLink(m)) << m;
  }
  EXPECT_NEAR(Volume(model["Wall" + std::to_string(kDepth)].meshes), 1000 - 4 * 10 * 10, 1e-6);
  // The quarter turn takes the block's x from 0 to 10 into y, and its y from 0 to 10 into x from
  // -10 to 0.
  EXPECT_THAT(Box(model["Wall" + std::to_string(kDepth)].meshes), BoxIs({-10, 0, 150000, 0, 10, 150010}));
  EXPECT_EQ(model["Grid"].grid.value().placement, OnLink(kDepth));
}

// All four walls use one map, and two of them have openings. Cutting the shared item itself would
// put a hole into the walls that have none.
TEST(Openings, OfASharedItemBelongToEachElementAlone) {
  ShapeFile file;
  const std::string map = file.Map(file.Block("5000.,200.,3000."));
  // A width of 0 stands for a wall without an opening.
  const std::pair<std::string, double> widths[] = {{"A", 900}, {"B", 0}, {"C", 1500}, {"D", 0}};
  for (const auto& [name, width] : widths) {
    const std::string wall = file.AddElement("IFCWALL", name, file.Mapped(map));
    // The cutter starts 100 before the wall and is 400 deep, so it passes through both faces of
    // the 200 thick wall.
    if (width > 0) file.AddOpening(wall, file.Block(std::to_string(width) + ",400.,2000."), "1000.,-100.,0.");
  }
  const Model model = Parsed(file);
  // "B" and "D" share the uncut mesh, while "A" and "C" get one each.
  EXPECT_THAT(model.meshes, SizeIs(3));
  for (const auto& [name, width] : widths) {
    const double volume = (5000 * 3000 - width * 2000) * 200;
    EXPECT_NEAR(Volume(model[name].meshes), volume, 1) << name;
    EXPECT_NEAR(StoredVolume(model, name), volume, 1) << name;
  }
}

TEST(Openings, FollowNestedScaledAndMirroredMappedItems) {
  ShapeFile file;
  // From 100 to 1100 in the outer map, from -2200 to -200 once doubled and mirrored, and so from 7800 to 9800.
  const std::string inner = file.Mapped(file.Map(file.Block("1000.,100.,1000.")), "100.,0.,0.");
  const std::string outer = file.Mapped(file.Map(inner), "0.,0.,0.", "2.", "-1.,0.,0.");
  const std::string wall = file.AddElement("IFCWALL", "Wall", outer, file.Place("10000.,0.,0."));
  // The cutter is nested in maps as well: x runs from 7000 + 600 to 8100, and in y and z it
  // reaches beyond the wall on both sides.
  const std::string cutter = file.Mapped(file.Map(file.Block("500.,1000.,3000.")), "0.,-400.,-500.");
  file.AddOpening(wall, file.Mapped(file.Map(cutter), "600.,0.,0."), "7000.,0.,0.");

  const Model model = Parsed(file);
  EXPECT_EQ(model["Wall"].state, 0);
  EXPECT_TRUE(IsClosed(model["Wall"].meshes));
  // The wall would run from 7800 to 9800 and the opening takes everything up to 8100, which leaves
  // 1700. The doubling also makes it 200 thick and 2000 high.
  EXPECT_THAT(Box(model["Wall"].meshes), BoxIs({8100, 0, 0, 9800, 200, 2000}));
  EXPECT_THAT(SolidOf(model, "Wall").box, BoxIs({8100, 0, 0, 9800, 200, 2000}));
  EXPECT_NEAR(Volume(model["Wall"].meshes), 1700 * 200 * 2000, 1);
}

TEST(Openings, CutEveryClosedItemAndMayLeaveNothingOfOne) {
  ShapeFile file;
  // A large block, a small one near the origin, and a single face, which is a sheet and not a
  // closed body.
  const std::string items =
      file.Block("100.,100.,100.") + "," + file.Block("10.,10.,10.") + "," + file.PolygonalCube({"1,2,6,5"});
  // The opening covers x from -10 to 50, so it takes half of the large block and all of the small
  // one.
  file.AddOpening(file.AddElement("IFCWALL", "Wall", items), file.Block("60.,200.,200."), "-10.,-50.,-50.");
  const Node wall = Parsed(file)["Wall"];
  // The small block has nothing left to draw, and the element says so, although its other items
  // are drawn.
  EXPECT_EQ(wall.state, QOSTRA_STATE_EMPTY_ITEM);
  ASSERT_THAT(wall.meshes, SizeIs(2));
  EXPECT_NEAR(Volume({wall.meshes[0]}), 50 * 100 * 100, 1e-3);
  // The sheet encloses no volume to cut, so it keeps its full area even where the opening covers
  // it.
  EXPECT_NEAR(Area({wall.meshes[1]}), 100 * 100, 1e-3);
}

TEST(Openings, LeaveNoFilmButKeepAThinPanel) {
  ShapeFile file;
  // The wall is 200 thick, so 0.01 is left behind the first opening and 0.5 behind the second.
  for (const auto& [name, depth] : {std::pair("Film", "199.99"), std::pair("Panel", "199.5")}) {
    const std::string wall = file.AddElement("IFCWALL", name, file.Block("5000.,200.,3000."));
    file.AddOpening(wall, file.Block(std::string("1000.,") + depth + ",1000."), "1000.,0.,1000.");
  }
  const Model model = Parsed(file);
  constexpr double kWall = 2 * (5000 * 3000 + 5000 * 200 + 3000 * 200);
  // When the film goes, the opening is a real hole: both faces lose 1000 x 1000, and the four
  // reveals add 4000 x 200. With the film still there the area would be about 2,000,000 larger,
  // far outside the tolerance.
  EXPECT_NEAR(Area(model["Film"].meshes), kWall - 2 * 1000 * 1000 + 4000 * 200, 1000);
  // The panel makes the opening a pocket, whose floor makes up for the area lost in front, so just
  // the reveals are added.
  EXPECT_NEAR(Area(model["Panel"].meshes), kWall + 4000 * 199.5, 1);
}

TEST(Openings, AreCutExactlyFromThinPartsInAnyUnit) {
  // The second value is the number of millimetres in one unit of the file.
  for (const auto& [prefix, unit] : {std::pair(".MILLI.", 1.), std::pair("$", 1000.)}) {
    ShapeFile file("", {.lengthUnit = std::string("IFCSIUNIT(*,.LENGTHUNIT.,") + prefix + ",.METRE.)"});
    const auto size = [unit = unit](double x, double y, double z) {
      // std::to_string writes six decimals, in metres a step of 0.001 mm. That is enough for the
      // sizes used here: 0.46 mm becomes 0.000460.
      return std::to_string(x / unit) + "," + std::to_string(y / unit) + "," + std::to_string(z / unit);
    };
    const std::string sheet = file.AddElement("IFCPLATE", "Sheet", file.Block(size(300, 0.5, 300)));
    // This leaves 0.04 mm of the 0.5 mm sheet behind the pocket.
    file.AddOpening(sheet, file.Block(size(100, 0.46, 100)), size(100, 0, 100));
    // A film behind one opening, and a membrane behind the other.
    const std::string wall = file.AddElement("IFCWALL", "Wall", file.Block(size(500, 200, 300)));
    // These two leave 0.03 mm and 0.1 mm of the wall.
    file.AddOpening(wall, file.Block(size(100, 199.97, 100)), size(100, 0, 100));
    file.AddOpening(wall, file.Block(size(100, 199.9, 100)), size(300, 0, 100));

    const Model model = Parsed(file);
    const double cubicUnit = unit * unit * unit;
    EXPECT_NEAR(StoredVolume(model, "Sheet") * cubicUnit, 300 * 300 * 0.5 - 100 * 100 * 0.46, 1) << prefix;
    // The stored solid keeps both thin parts, unlike the mesh in the test above. The film alone
    // holds 100 x 100 x 0.03 = 300 cubic millimetres, so losing it would break the tolerance of 1.
    EXPECT_NEAR(StoredVolume(model, "Wall") * cubicUnit, 500 * 200 * 300 - 100 * 100 * (199.97 + 199.9), 1) << prefix;
  }
}

// The cube of the given side from the corner, as twelve triangles, with the normals and the attribute after the
// triangles as given.
std::string TriangulatedCube(ShapeFile& file, std::array<double, 3> corner, double side,
                             const std::string& normals = "$", const std::string& last = "$") {
  std::string points;
  for (const auto [x, y, z] :
       {std::array{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}) {
    // Steps of 0 or 1 times the side from the corner, so the points come in the same order as in
    // ShapeFile and the triangles below fit them.
    const auto at = [&](int axis, int step) { return std::to_string(corner[axis] + step * side); };
    points += std::string(points.empty() ? "" : ",") + "(" + at(0, x) + "," + at(1, y) + "," + at(2, z) + ")";
  }
  return file.Add(
      "IFCTRIANGULATEDFACESET(" + file.Add("IFCCARTESIANPOINTLIST3D((" + points + "))") + "," + normals +
      ",.T.,((1,3,2),(1,4,3),(5,6,7),(5,7,8),(1,2,6),(1,6,5),(2,3,7),(2,7,6),(3,4,8),(3,8,7),(4,1,5),(4,5,8))," + last +
      ")");
}

// The first editions of IFC4 had an index into the normals, one for each corner, where the point index is now.
TEST(Tessellation, AFaceSetOfEarlyIfc4KeepsItsTrianglesButNotItsNormals) {
  // One normal per side, in the order in which the triangle list goes round the cube.
  const std::string normals = "((0.,0.,-1.),(0.,0.,1.),(0.,-1.,0.),(1.,0.,0.),(0.,1.,0.),(-1.,0.,0.))";
  std::string flat, nested;
  for (int face = 1; face <= 6; ++face) {
    for (int triangle = 0; triangle < 2; ++triangle) {
      const std::string index = std::to_string(face);
      // The same 36 indices once as a flat list and once as twelve triples. Read as an index into
      // the points, the first six entries would send corners 1 to 6 all to point 1 and the cube
      // would collapse, which the closedness and the volume would show.
      flat += (flat.empty() ? "" : ",") + index + "," + index + "," + index;
      nested += std::string(nested.empty() ? "" : ",") + "(" + index + "," + index + "," + index + ")";
    }
  }
  ShapeFile file;
  file.AddElement("IFCWALL", "Flat", TriangulatedCube(file, {0, 0, 0}, 100, normals, "(" + flat + ")"));
  file.AddElement("IFCWALL", "Nested", TriangulatedCube(file, {0, 0, 0}, 100, normals, "(" + nested + ")"));
  const Model model = Parsed(file);
  for (const std::string name : {"Flat", "Nested"}) {
    EXPECT_EQ(model[name].state, 0) << name;
    EXPECT_TRUE(IsClosed(model[name].meshes)) << name;
    EXPECT_NEAR(Volume(model[name].meshes), 1e6, 1e-3) << name;
  }
}

// Single precision steps by 512 mm at 6,000 km, so a metre cube there would be sent a fortieth too long.
TEST(Tessellation, AMeshFarFromTheOriginIsSentNearItAndPlacedThere) {
  ShapeFile file;
  const std::array<double, 3> far{6e9, 3e9, 0};
  file.AddElement("IFCWALL", "Far", TriangulatedCube(file, far, 1000));
  // The coordinates in the map are far out too, so here the item itself is distant and not its
  // placement.
  const std::string map = file.Map(TriangulatedCube(file, far, 1000));
  file.AddElement("IFCWALL", "FirstUse", file.Mapped(map));
  file.AddElement("IFCWALL", "SecondUse", file.Mapped(map, "0.,0.,2000."));
  const std::string coloured = TriangulatedCube(file, far, 1000);
  // The first six triangles get one colour and the last six the other, which splits the cube into
  // two meshes.
  file.AddElement("IFCWALL", "Coloured", file.Coloured(coloured, "(1.,0.,0.),(0.,1.,0.)", "1,1,1,1,1,1,2,2,2,2,2,2"));
  file.AddElement("IFCWALL", "Near", TriangulatedCube(file, {1000, 0, 0}, 1000));

  const Model model = Parsed(file);
  const Bounds box{6e9, 3e9, 0, 6e9 + 1000, 3e9 + 1000, 1000};
  for (const std::string name : {"Far", "FirstUse", "Coloured"}) {
    // Half a cube is open, so the coloured one is not asked to be closed; its volume is still
    // right as the sum of both parts.
    EXPECT_TRUE(IsClosed(model[name].meshes) || name == "Coloured") << name;
    EXPECT_NEAR(Volume(model[name].meshes), 1e9, 1) << name;
    EXPECT_THAT(Box(model[name].meshes), BoxIs(box)) << name;
  }
  EXPECT_THAT(model["Coloured"].meshes, SizeIs(2));
  EXPECT_NEAR(Volume(model["SecondUse"].meshes), 1e9, 1);
  EXPECT_THAT(Box(model["SecondUse"].meshes), BoxIs({6e9, 3e9, 2000, 6e9 + 1000, 3e9 + 1000, 3000}));
  // Looks at the vertices without their placement. The fourth value is the largest x, which the
  // file puts at 6e9 + 1000, so the mesh must have been moved towards its own origin.
  EXPECT_LT(Box({{model["Far"].meshes.at(0).mesh}})[3], 1000);

  // An ordinary mesh is sent in the coordinates of its item.
  EXPECT_EQ(model["Near"].meshes.at(0).placement, kIdentity);
  EXPECT_THAT(Box({{model["Near"].meshes.at(0).mesh}}), BoxIs({1000, 0, 0, 2000, 1000, 1000}));
}

// A real as the file writes it, and the double that a reader makes of that text.
std::string Real(double value) {
  std::array<char, 32> text{};
  // Seventeen significant digits bring any double back unchanged when the text is read.
  std::snprintf(text.data(), text.size(), "%.17g", value);
  std::string real = text.data();
  // A STEP real needs a decimal point, so 3000 is written as "3000.".
  return real.find('.') == std::string::npos ? real + "." : real;
}

// Expected values go through this so that they carry the same rounding as the text in the file.
double ValueOf(const std::string& real) { return std::strtod(real.c_str(), nullptr); }

// A wall of 3 x 0.4 x 2.8 m: where it stands and how far it is turned about z.
struct FarWall {
  std::string name;
  double x, y, z;  // Millimetres.
  int degrees = 0;
  // Draws the wall through the map shared by all such walls. The map starts at x = 0, so `ownX`
  // must stay 0 for a mapped wall; otherwise the expected corners would move without the wall.
  bool isMapped = false;
  double ownX = 0;  // Where the wall starts in its own coordinates.
};

// Single precision steps by 0.5 mm at 5 km and by 2 m at 20,000 km; placed by floats in double, every corner of every
// wall lands where its file puts it, in millimetres or in metres.
TEST(Tessellation, AWallFarFromTheOriginLandsWhereItsFilePutsIt) {
  const FarWall walls[] = {
      {"Near", 1000.3, 2000.7, 0, 0, true},
      {"NearToo", 10000.3, 2000.7, 0, 90, true},
      {"At5km", 5e6 + 0.3, 0, 0},
      {"At500km", 5e8 + 0.3, 0, 0},
      {"UtmNorthing", 512345678.9, 5123456789.1, 0},
      {"Geocentric", 4123456789.3, 812345678.9, 4765432109.7},
      {"At20000km", 2e10 - 0.7, 0, 123.4},
      {"Turned", 512345678.9, 5123456789.1, 0, 30},
      {"Before", 5e9 + 0.3, 0, 0},
      {"After", 5e9 + 3000.3, 0, 0},
      {"Map0", 512345678.9, 5123456789.1, 0, 0, true},
      {"Map30", 512345678.9 + 5000, 5123456789.1, 0, 30, true},
      {"Map90", 512345678.9 + 10000, 5123456789.1 + 0.7, 0, 90, true},
      {"FarFromItsOwnOrigin", 512345678.9, 5123456789.1, 0, 30, false, 1.5e6},
  };
  for (const double millimetresPerUnit : {1.0, 1000.0}) {
    const bool inMetres = millimetresPerUnit == 1000;
    const IfcFileOptions options{.lengthUnit =
                                     inMetres ? "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)" : IfcFileOptions{}.lengthUnit};
    ShapeFile file("", options);
    // Turns millimetres into the unit of the file and writes them as text.
    const auto length = [&](double millimetres) { return Real(millimetres / millimetresPerUnit); };
    const std::string size = length(3000) + "," + length(400) + "," + length(2800);
    const std::string map = file.Map(file.Block(size));
    struct Placed {
      Point at;
      double angle;
      double ownX;
    };
    std::map<std::string, Placed> placed;
    for (const FarWall& wall : walls) {
      const double angle = wall.degrees * std::numbers::pi / 180;
      const std::string at = length(wall.x) + "," + length(wall.y) + "," + length(wall.z);
      // The rotation is written as the direction of the wall's X axis, the cosine and sine of its
      // angle.
      const std::string direction = Real(std::cos(angle)) + "," + Real(std::sin(angle)) + ",0.";
      const std::string axes = file.Add("IFCAXIS2PLACEMENT3D(" + file.Point(at) + ",@up," +
                                        file.Add("IFCDIRECTION((" + direction + "))") + ")");
      const std::string own = length(wall.ownX) + ",0.,0.";
      file.AddElement("IFCWALL", wall.name, wall.isMapped ? file.Mapped(map) : file.Block(size, own),
                      file.Add("IFCLOCALPLACEMENT($," + axes + ")"));
      // The exact position is read back from the text and not taken from the table. In metres, the
      // division and the scaling back each round, and at these distances this must not be mistaken
      // for an error of the parser.
      const Point exact{ValueOf(length(wall.x)) * millimetresPerUnit, ValueOf(length(wall.y)) * millimetresPerUnit,
                        ValueOf(length(wall.z)) * millimetresPerUnit};
      // The angle likewise comes from the cosine and sine as written.
      placed[wall.name] = {exact, std::atan2(ValueOf(Real(std::sin(angle))), ValueOf(Real(std::cos(angle)))),
                           ValueOf(length(wall.ownX)) * millimetresPerUnit};
    }

    // A diff with a version without the walls sends them all as new.
    const ShapeFile earlier("", options);
    TestHost diffed;
    // The diff has its own way to the host, so the same corners are checked for its result as for
    // the full parse.
    diffed.Diff(earlier, file);
    const Model parsed = Parsed(file);
    for (const auto& [name, where] : placed) {
      // The cast gives both pointers one type, which the braced list needs.
      for (const Model* model : {&parsed, static_cast<const Model*>(&diffed)}) {
        SCOPED_TRACE(name + (inMetres ? " in metres" : " in millimetres") +
                     (model == &parsed ? ", parsed" : ", diffed"));
        std::vector<Point> corners;
        for (const double x : {where.ownX, where.ownX + 3000})
          for (const double y : {0, 400})
            for (const double z : {0, 2800}) {
              // Turns the corner about the wall's origin in x and y and then moves it; z is not
              // affected by the turn.
              corners.push_back({where.at[0] + std::cos(where.angle) * x - std::sin(where.angle) * y,
                                 where.at[1] + std::sin(where.angle) * x + std::cos(where.angle) * y, where.at[2] + z});
            }
        const Node& wall = (*model)[name];
        ASSERT_EQ(wall.state, 0);
        ASSERT_THAT(wall.meshes, SizeIs(1));
        const PlacedMesh& use = wall.meshes[0];
        // Collects the index of the expected corner nearest to each vertex.
        std::set<size_t> met;
        for (const Point& vertex : use.mesh->vertices) {
          Point landed;
          for (int row = 0; row < 3; ++row) {
            // The first three values of a row turn the vertex and the fourth moves it. The sum is
            // done in double, as a host has to do it to keep the precision.
            const double* values = &use.placement[4 * row];
            landed[row] = values[0] * vertex[0] + values[1] * vertex[1] + values[2] * vertex[2] + values[3];
          }
          const auto distance = [&](const Point& corner) {
            return std::hypot(landed[0] - corner[0], landed[1] - corner[1], landed[2] - corner[2]);
          };
          const auto nearest = std::ranges::min_element(corners, {}, distance);
          EXPECT_LT(distance(*nearest), 0.01);
          met.insert(nearest - corners.begin());
        }
        // All eight corners must be met. Being close to some corner is not enough, since a mesh
        // that had collapsed onto one would pass the distance check.
        EXPECT_THAT(met, SizeIs(corners.size()));
      }
    }
    // Near the origin the map is sent once for all its uses.
    EXPECT_EQ(parsed["NearToo"].meshes.at(0).uuid, parsed["Near"].meshes.at(0).uuid);
  }
}

// A mesh in coloured parts, shared by two uses 5,000 km out, lands under each with every part.
TEST(Tessellation, AMeshInPartsLandsUnderEachOfItsFarUses) {
  ShapeFile file;
  const std::string cube = TriangulatedCube(file, {0, 0, 0}, 1000);
  const std::string map = file.Map(file.Coloured(cube, "(1.,0.,0.),(0.,1.,0.)", "1,1,1,1,1,1,2,2,2,2,2,2"));
  // The two uses stand 4999.4 mm apart.
  const double xs[] = {512345678.9, 512350678.3};
  for (int i = 0; i < 2; ++i) {
    file.AddElement("IFCWALL", "Use" + std::to_string(i), file.Mapped(map),
                    file.Place(Real(xs[i]) + ",5123456789.1,0."));
  }
  const Model model = Parsed(file);
  for (int i = 0; i < 2; ++i) {
    const Shape& parts = model["Use" + std::to_string(i)].meshes;
    // One mesh per colour must arrive under the second use as well as under the first.
    ASSERT_THAT(parts, SizeIs(2)) << i;
    EXPECT_THAT(Box(parts), BoxIs({xs[i], 5123456789.1, 0, xs[i] + 1000, 5123456789.1 + 1000, 1000})) << i;
    EXPECT_NEAR(Volume(parts), 1e9, 1e3) << i;
  }
}

TEST(Tessellation, WhatIsTooLargeForAFloatIsNeitherSentNorStored) {
  ShapeFile file;
  // The largest single-precision number is about 3.4e38, so 1e39 cannot be held even though a
  // double reads it without trouble.
  const std::string corners = file.Add("IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.E39,0.,0.),(0.,1.E39,0.)))");
  file.AddElement("IFCWALL", "Huge", file.Add("IFCTRIANGULATEDFACESET(" + corners + ",$,$,((1,2,3)))"));
  // Here the block is ordinary and it is the placement that goes out of range, which is reported
  // by a different state.
  file.AddElement("IFCWALL", "Far", file.Block("1.,1.,1."), file.Place("1.E50,0.,0."));
  const Model model = Parsed(file);
  EXPECT_EQ(model["Huge"].state, QOSTRA_STATE_SOLID_NOT_MESHED);
  EXPECT_EQ(model["Far"].state, QOSTRA_STATE_TRANSLATION_ERRORS);
  EXPECT_THAT(model.meshes, IsEmpty());
  EXPECT_THAT(model.solids, IsEmpty());
}

TEST(Tessellation, ASolidThatItsPlacementTakesBeyondTheFloatsIsNotStored) {
  ShapeFile file;
  // Neither the scale of 1e36 nor the size of 1000 is too large by itself; their product of 1e39
  // is.
  const std::string operation =
      file.Add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + file.Point("0.,0.,0.") + ",1.E36,$)");
  file.AddElement("IFCWALL", "Scaled",
                  file.Add("IFCMAPPEDITEM(" + file.Map(file.Block("1000.,1000.,1000.")) + "," + operation + ")"));
  const Model model = Parsed(file);
  EXPECT_EQ(model["Scaled"].state, QOSTRA_STATE_TRANSLATION_ERRORS);
  EXPECT_THAT(model.solids, IsEmpty());
}

TEST(Tessellation, MappedItemsThatLoopOrMultiplyEndWithAnError) {
  // #4 maps #3, whose representation #2 holds a block and #4 again, so following the map leads
  // back to the start.
  ShapeFile file(R"(
#1=IFCBLOCK(@origin,1.,1.,1.);
#2=IFCSHAPEREPRESENTATION(@context,'Body','CSG',(#1,#4));
#3=IFCREPRESENTATIONMAP(@origin,#2);
#4=IFCMAPPEDITEM(#3,$);)");
  file.AddElement("IFCWALL", "Loop", "#4");
  std::string item = file.Point("0.,0.,0.");
  // Each level uses the one below twice. The file grows by a few entities a level, but visiting
  // every use would come to 2^60, about 10^18, points.
  for (int level = 0; level < 60; ++level) item = file.Mapped(file.Map(item + "," + item));
  file.AddElement("IFCWALL", "Doubling", item);

  const Model model = Parsed(file);
  EXPECT_EQ(model["Loop"].state, QOSTRA_STATE_TRANSLATION_ERRORS);
  // The block inside the loop is drawn once, and the way back into the loop is cut off with an
  // error.
  EXPECT_THAT(model["Loop"].meshes, SizeIs(1));
  // The item at the bottom is a mere point, so apart from the error there is nothing to draw
  // either.
  EXPECT_EQ(model["Doubling"].state, QOSTRA_STATE_TRANSLATION_ERRORS | QOSTRA_STATE_EMPTY_ITEM);
}

TEST(Tessellation, ABodyInAnotherContextIsDrawnOnlyWhenThereIsNoOther) {
  // Block #2 of side 2 is in a subcontext, and block #4 of side 3 is in the main context. One wall
  // has just the first, the other has both.
  ShapeFile file(R"(
#1=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,@context,$,.MODEL_VIEW.,$);
#2=IFCBLOCK(@origin,2.,2.,2.);
#3=IFCSHAPEREPRESENTATION(#1,'Body','CSG',(#2));
#4=IFCBLOCK(@origin,3.,3.,3.);
#5=IFCSHAPEREPRESENTATION(@context,'Body','CSG',(#4));
#6=IFCPRODUCTDEFINITIONSHAPE($,$,(#3));
#7=IFCPRODUCTDEFINITIONSHAPE($,$,(#3,#5));
#8=IFCWALL(@guid,$,'Elsewhere',$,$,@placement,#6);
#9=IFCWALL(@guid,$,'Both',$,$,@placement,#7);)");
  for (const char* name : {"A", "B"}) file.AddElement("IFCWALL", name, "#4");
  const Model model = Parsed(file);
  EXPECT_NEAR(Volume(model["Elsewhere"].meshes), 8, 1e-6);
  // The volume tells which body was drawn: 8 for the subcontext, 27 for the main context, and 35
  // would mean both.
  EXPECT_NEAR(Volume(model["Both"].meshes), 27, 1e-6);
}

TEST(Tessellation, StateBitsTellWhatWasNotDrawn) {
  ShapeFile file;
  // An extrusion without a profile, which cannot be built. Two walls share it.
  const std::string broken = file.Add("IFCEXTRUDEDAREASOLID($,@origin,@up,1.)");
  file.AddElement("IFCWALL", "Bare");
  file.AddElement("IFCWALL", "First", broken);
  file.AddElement("IFCWALL", "Second", broken + "," + file.Block("1.,1.,1."));
  const std::string shape = file.AddShape(file.Block("1.,1.,1."));
  // A space with a perfectly good block, to show that it is left out for being a space and not for
  // its shape.
  file.Add("IFCRELAGGREGATES(@guid,$,$,$,@storey,(" +
           file.Add("IFCSPACE(@guid,$,'Room',$,$,@placement," + shape + ")") + "))");

  const Model model = Parsed(file);
  EXPECT_EQ(model["Bare"].state, QOSTRA_STATE_NO_REPRESENTATION);
  EXPECT_EQ(model["Room"].state, QOSTRA_STATE_NOT_DRAWN);
  EXPECT_EQ(model["First"].state, QOSTRA_STATE_EMPTY_ITEM);
  // The broken item was already tried for "First". The second wall must still learn that an item
  // is missing, although it has a block to show.
  EXPECT_EQ(model["Second"].state, QOSTRA_STATE_EMPTY_ITEM);
  EXPECT_THAT(model["First"].meshes, IsEmpty());
  EXPECT_THAT(model["Second"].meshes, SizeIs(1));
  EXPECT_THAT(model.meshes, SizeIs(1));
  // Neither the room nor the wall with nothing but the broken item has a solid stored.
  EXPECT_THAT(model.solids, ElementsAre(Key(file.GuidOf("Second"))));
}

TEST(Tessellation, BooleansThatRunOutOfTimeLeaveTheirCutsUndone) {
  ShapeFile file;
  // Cylinders of one radius that cross have the common part 16 r^3 / 3; Open CASCADE settles that.
  const auto column = [&] { return file.Add("IFCRIGHTCIRCULARCYLINDER(@origin,1000.,50.)"); };
  // Runs along Y from -100 to 100 at half the height of the column, so it crosses the column
  // completely.
  const auto pipe = [&] {
    const std::string axes =
        "IFCAXIS2PLACEMENT3D(" + file.Point("0.,-100.,500.") + "," + file.Add("IFCDIRECTION((0.,1.,0.))") + ",$)";
    return file.Add("IFCRIGHTCIRCULARCYLINDER(" + file.Add(axes) + ",200.,50.)");
  };
  // The same cut is made in two ways, as an opening of the element and as a boolean inside its
  // shape, because the two fail differently below.
  file.AddOpening(file.AddElement("IFCCOLUMN", "Drilled", column()), pipe());
  file.AddElement("IFCCOLUMN", "Clipped", file.Add("IFCBOOLEANRESULT(.DIFFERENCE.," + column() + "," + pipe() + ")"));
  file.AddOpening(file.AddElement("IFCWALL", "Wall", file.Block("5000.,200.,3000.")), file.Block("900.,200.,2000."),
                  "1000.,0.,0.");
  // The full column is pi r^2 h with r^2 = 2500, and 16 r^3 / 3 is what the pipe takes from it.
  constexpr double kColumn = 2500 * std::numbers::pi * 1000, kCross = 16 * 50 * 50 * 50 / 3.0;

  const Model cut = Parsed(file);
  for (const char* name : {"Drilled", "Clipped"}) {
    EXPECT_EQ(cut[name].state, 0) << name;
    EXPECT_NEAR(StoredVolume(cut, name), kColumn - kCross, 1e-5 * kColumn) << name;
  }

  // A budget of zero seconds applies to the parse that follows it, while the parse above had time
  // for its cuts.
  const BooleanBudget none(std::chrono::seconds(0));
  const Model uncut = Parsed(file);
  EXPECT_EQ(uncut["Drilled"].state, QOSTRA_STATE_TRANSLATION_ERRORS);
  // If an opening cannot be cut, the element is drawn and stored whole, with the error bit to tell
  // of it.
  EXPECT_THAT(uncut["Drilled"].meshes, SizeIs(1));
  EXPECT_NEAR(StoredVolume(uncut, "Drilled"), kColumn, 1e-5 * kColumn);
  // A boolean that is an item in itself has no such whole to fall back on, so nothing is drawn.
  EXPECT_EQ(uncut["Clipped"].state, QOSTRA_STATE_TRANSLATION_ERRORS | QOSTRA_STATE_EMPTY_ITEM);
  EXPECT_THAT(uncut["Clipped"].meshes, IsEmpty());
  // A box cut from a box still comes out right and without an error, so this cut does not depend
  // on the time allowed.
  EXPECT_EQ(uncut["Wall"].state, 0);
  EXPECT_NEAR(Volume(uncut["Wall"].meshes), (5000 * 3000 - 900 * 2000) * 200.0, 1);
}

TEST(Tessellation, AnExceptionKeepsWhatCameBeforeItAndSparesLaterElements) {
  ShapeFile file;
  const std::string shared = file.Block("2.,2.,2.");
  // The block in the middle is shared with the second wall, and its mesh is the one that fails.
  file.AddElement("IFCWALL", "A", file.Block("1.,1.,1.") + "," + shared + "," + file.Block("3.,3.,3."));
  file.AddElement("IFCWALL", "B", shared);
  TestHost host;
  // The lambda keeps its own count of mesh calls and throws at the second, which is the shared
  // block sent for "A".
  host.onCall = [meshes = 0](const std::string& call) mutable {
    if (call.starts_with("mesh") && ++meshes == 2) throw std::runtime_error("Full");
  };
  host.Parse(file);
  EXPECT_EQ(host["A"].state, QOSTRA_STATE_EXCEPTION);
  // Just the first block of volume 1 remains. The third is not drawn, since the exception ends the
  // element.
  EXPECT_NEAR(Volume(host["A"].meshes), 1, 1e-6);
  EXPECT_TRUE(host.solids.contains(file.GuidOf("A")));
  EXPECT_EQ(host["B"].state, 0);
  // The shared block must be sent again for "B": a mesh whose sending failed must not be taken as
  // already known to the host.
  EXPECT_NEAR(Volume(host["B"].meshes), 8, 1e-6);
}

TEST(Tessellation, OfTwoElementsWithOneGlobalIdOneIsDrawnWithItsOwnPlacement) {
  for (const bool isSmallFirst : {true, false}) {
    ShapeFile file;
    // Adds both walls under one name, and so under one GlobalId, in either order.
    for (const bool isSmall : {isSmallFirst, !isSmallFirst}) {
      file.AddElement("IFCWALL", "Twin", file.Block(isSmall ? "1.,1.,1." : "2.,2.,2."),
                      file.Place(isSmall ? "0.,0.,0." : "50.,0.,0."));
    }
    // Either wall may win, but its block and its placement must belong together. A box from 50 to
    // 51, or from 0 to 2, would mix the two.
    EXPECT_THAT(Box(Parsed(file)["Twin"].meshes), AnyOf(BoxIs({0, 0, 0, 1, 1, 1}), BoxIs({50, 0, 0, 52, 2, 2})));
  }
}

TEST(Tessellation, ADiffRemovesOldSolidsOnlyWhereNoNewOnesAreStored) {
  const auto version = [](const std::string& size, bool isBroken) {
    ShapeFile file;
    file.AddElement("IFCWALL", "Grows", file.Block(size));
    file.AddElement("IFCWALL", "Breaks", isBroken ? "" : file.Block(size));
    // The size is also written to a property, so the versions differ in more than their geometry.
    file.AddLines("#1=IFCPROPERTYSINGLEVALUE('Size',$,IFCLABEL('" + size +
                  "'));#2=IFCPROPERTYSET('Set',$,'Set',$,(#1));"
                  "#3=IFCRELDEFINESBYPROPERTIES('Relation',$,$,$,(@storey),#2);");
    return file;
  };
  const ShapeFile before = version("1.,1.,1.", false), after = version("2.,2.,2.", true);
  TestHost host;
  host.Parse(before);
  host.Diff(before, after);
  // "Breaks" has no shape in the new version, so its old solid must be gone for the two sets to be
  // equal.
  EXPECT_EQ(host.solids, Parsed(after).solids);
  // "Grows" gets a new solid that replaces the old one, without a removal that would leave it with
  // none in between.
  EXPECT_THAT(host.job.calls, Not(Contains("removeSolid " + before.GuidOf("Grows"))));
}

TEST(Tessellation, TheOneFilePassSendsOnlyMeshesAndSolids) {
  ShapeFile file;
  file.AddElement("IFCWALL", "Wall", file.Block("1.,1.,1."));
  TestHost host;
  Qostra::IfcParser parser;
  parser.SetStorage(new Qostra::IfcStorageRef(host.storage));
  // This call without a solid storage, and the next one without a path, must leave no trace: the
  // checks below find the calls and the progress of just the third.
  parser.ParseIfcFile(file.Path(), nullptr, host.progress);
  parser.ParseIfcFile("", new Qostra::IfcSolidStorageRef(host.solidStorage), host.progress);
  parser.ParseIfcFile(file.Path(), new Qostra::IfcSolidStorageRef(host.solidStorage), host.progress);
  EXPECT_THAT(host.job.calls, ElementsAre("mesh " + file.GuidOf("Wall"), "storeSolid " + file.GuidOf("Wall")));
  // One report at the start and one at the end, both for step 1.
  EXPECT_EQ(host.job.progress, (std::vector<ProgressReport>{{1, 0}, {1, 100}}));

  host.job = {};
  // A file without even the project skeleton still reports its start and end, and sends nothing.
  parser.ParseIfcFile(IfcFile("", {.hasSkeleton = false}).Path(), new Qostra::IfcSolidStorageRef(host.solidStorage),
                      host.progress);
  EXPECT_EQ(host.job.progress, (std::vector<ProgressReport>{{1, 0}, {1, 100}}));
  // A file that cannot be read is told in two ways, by an exception to the caller and by a message
  // with the last progress report.
  EXPECT_THROW(parser.ParseIfcFile("no/such.ifc", new Qostra::IfcSolidStorageRef(host.solidStorage), host.progress),
               std::runtime_error);
  // The first two reports are left from the parse before, as the record was not cleared in
  // between.
  EXPECT_THAT(host.job.progress,
              ElementsAre(_, _, ProgressReport{1, 0}, FieldsAre(1, 100, HasSubstr("Cannot read \"no/such.ifc\""))));
  EXPECT_THAT(host.job.calls, IsEmpty());
}

TEST(Tessellation, PointsAndBoxesAreDividedByTheirWeight) {
  using Creator = Qostra::IfcTessellationCreator;
  // The last value of the matrix is the weight, here 2: x = (1 + 9) / 2 = 5, y = 2 / 2 = 1, z = 3
  // / 2 = 1.5.
  EXPECT_THAT(Creator::GetTransformedPoint(1, 2, 3, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 9, 0, 0, 2}),
              ElementsAre(5, 1, 1.5));
  // The matrix mirrors x, so 0 and 2 go to 10 and 8 and, halved, to 5 and 4. The lower and upper
  // ends have to be sorted again after the transformation.
  EXPECT_THAT(Creator::GetSolidDimensions(ZEQ::BoundingBox{{0, 0, 0}, {2, 4, 6}},
                                          {-1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}),
              ElementsAre(4, 0, 0, 5, 2, 3));
}

}  // namespace

// A long mesh shared by uses far out, the first of them near or far: every corner lands within a hundredth of a
// millimetre under each, the vertices being rounded to floats no more often than the guide allows for.
TEST(Tessellation, ALongMeshLandsUnderEachOfItsFarUses) {
  // Half of 480 m is 240,000 mm, where single precision steps by 1/64 mm. Rounding once costs up
  // to 0.0078 mm, which fits under the limit of 0.01; rounding twice could exceed it.
  for (const double length : {300e3, 480e3}) {
    for (const bool isFirstNear : {true, false}) {
      ShapeFile file;
      // The block is nearly centred on its origin: at 300 m it runs from -150000.3 to 149999.7, so
      // its ends are not whole numbers.
      const std::string map = file.Map(file.Block(Real(length) + ",400.,2800.", Real(-length / 2 - 0.3) + ",0.,0."));
      struct Use {
        Point at;
        int degrees;
      };
      std::vector<Use> uses{{{512345678.9, 5123456789.1, 0}, 0},
                            {{512345678.9 + 5000.3, 5123456789.1, 0}, 30},
                            {{512345678.9, 5123456789.1 + 10000.7, 0}, 90}};
      // Put in front, the near use is the first to be sent, so the mesh that the far ones share is
      // the one made for a place near the origin.
      if (isFirstNear) uses.insert(uses.begin(), {{1000.3, 2000.7, 0}, 0});
      for (size_t i = 0; i < uses.size(); ++i) {
        const double angle = uses[i].degrees * std::numbers::pi / 180;
        const std::string axes =
            file.Add("IFCAXIS2PLACEMENT3D(" +
                     file.Point(Real(uses[i].at[0]) + "," + Real(uses[i].at[1]) + "," + Real(uses[i].at[2])) + ",@up," +
                     file.Add("IFCDIRECTION((" + Real(std::cos(angle)) + "," + Real(std::sin(angle)) + ",0.))") + ")");
        file.AddElement("IFCWALL", "Use" + std::to_string(i), file.Mapped(map),
                        file.Add("IFCLOCALPLACEMENT($," + axes + ")"));
      }
      const Model model = Parsed(file);
      for (size_t i = 0; i < uses.size(); ++i) {
        SCOPED_TRACE(std::to_string(static_cast<int>(length / 1000)) + " m, use " + std::to_string(i) +
                     (isFirstNear ? " after a near one" : ""));
        const double angle = uses[i].degrees * std::numbers::pi / 180;
        // Taken from the text of the direction, as in the file, because over 240 m even a small
        // error in the angle moves the end of the wall.
        const double c = ValueOf(Real(std::cos(angle))), s = ValueOf(Real(std::sin(angle)));
        std::vector<Point> corners;
        for (const double x : {-length / 2 - 0.3, length / 2 - 0.3})
          for (const double y : {0, 400})
            for (const double z : {0, 2800})
              corners.push_back({uses[i].at[0] + c * x - s * y, uses[i].at[1] + s * x + c * y, uses[i].at[2] + z});
        const Node& wall = model["Use" + std::to_string(i)];
        ASSERT_THAT(wall.meshes, SizeIs(1));
        const PlacedMesh& use = wall.meshes[0];
        // Keeps the largest of the distances between a vertex and its nearest corner, so a failure
        // reports one number per use.
        double worst = 0;
        for (const Point& vertex : use.mesh->vertices) {
          Point landed;
          for (int row = 0; row < 3; ++row) {
            const double* values = &use.placement[4 * row];
            // Places the vertex in double, row by row, with the offset in the fourth column.
            landed[row] = values[0] * vertex[0] + values[1] * vertex[1] + values[2] * vertex[2] + values[3];
          }
          double nearest = HUGE_VAL;
          for (const Point& corner : corners) {
            nearest =
                std::min(nearest, std::hypot(landed[0] - corner[0], landed[1] - corner[1], landed[2] - corner[2]));
          }
          worst = std::max(worst, nearest);
        }
        EXPECT_LT(worst, 0.01);
      }
    }
  }
}
