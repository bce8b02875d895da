/*
 * Checks how model files in other formats than IFC are imported as one element: its meshes, their
 * placements and colours, the solids put in storage and the progress reports. Tests either write a
 * model with the geometry kernel, extend a STEP file of two pins as text, or write a short file by
 * hand. Each then runs an import on a test host and reads the element back by the GlobalId that it
 * passed in. Occurrences of one body are expected to share a mesh, recognised by its UUID, and to
 * differ in placement and colour.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "q7g/image/Image.h"
#include "q7g/model/Mesh.h"
#include "q7g/model/Model.h"
#include "support/KernelShapes.h"
#include "support/ScratchFolder.h"
#include "support/TestHost.h"

namespace test_host {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

// The folder is a macro that has to expand to a string literal, as it is joined to the path at
// compile time.
constexpr char kPins[] = QOSTRA_TEST_DATA "/models/pins.step";
constexpr char kGlobalId[] = "0000000000000000000001";

// Leaves out the message texts, so that tests can compare the course of a job alone.
std::vector<std::pair<int, int>> StagesOf(const Model& model) {
  std::vector<std::pair<int, int>> stages;
  for (const ProgressReport& report : model.job.progress) stages.emplace_back(report.stage, report.percent);
  return stages;
}

// A kernel model: solid A twice, once through a turned instance of a shifted one; solid B; a one-triangle mesh.
std::string WriteMixedModel(const ScratchFolder& folder) {
  const SPtr<MbSolid> a = BoxSolid({0, 0, 0}, {10, 10, 10});
  // The kernel keeps red in the lowest byte: 0x332211 arrives as 0x112233FF. The item's own colour
  // here is not the one that the import reports, since the face's colour comes before it.
  a->SetColor(0x0000FF);
  a->GetFace(0)->SetColor(0x332211);
  const SPtr<MbSolid> b = BoxSolid({0, 0, 0}, {20, 20, 20});
  b->SetColor(0x665544);
  auto mesh = MakeSPtr<MbMesh>();
  // Has no colour, so it shows the default 0xC0C0C0FF. As it is a mesh and not a solid, it is
  // drawn but not stored.
  mesh->AddGrid() = {.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, .triangles = {{0, 1, 2}}};
  const auto shifted = MakeSPtr<MbInstance>(a, MbPlacement3D(MbCartPoint3D(0, 2000, 0)));
  // The new x axis points along the old y, a quarter turn about z. A point (x, y) is first shifted
  // to (x, y + 2000), then turned and moved to (-y - 1000, x), which gives the placement that the
  // first test expects.
  const MbPlacement3D turned(MbCartPoint3D(1000, 0, 0), MbVector3D(0, 0, 1), MbVector3D(0, 1, 0));
  auto assembly = MakeSPtr<MbAssembly>();
  assembly->AddItem(MakeSPtr<MbInstance>(shifted, turned));
  assembly->AddItem(b);
  MbModel model;
  model.AddItem(assembly);
  // The second use of A comes after B, so the test can tell the order of the items from an order
  // by body.
  model.AddItem(MakeSPtr<MbInstance>(a, MbPlacement3D(MbCartPoint3D(5000, 0, 0))));
  model.AddItem(mesh);
  const std::string path = folder.Path("mixed.q7g");
  // Stops here, so that a failed write is not taken for a fault of the import.
  if (!WriteModelFile(path, model)) throw std::runtime_error("Cannot write " + path);
  return path;
}

// The meshes that the import of `model` sends for its one element.
Shape MeshesOfImported(const MbModel& model) {
  // The folder and the host end with this call, while callers go on to read vertices through the
  // returned shape.
  const ScratchFolder folder;
  const std::string path = folder.Path("model.q7g");
  if (!WriteModelFile(path, model)) throw std::runtime_error("Cannot write " + path);
  TestHost host;
  host.Import(path, "Model", kGlobalId);
  return host[kGlobalId].meshes;
}

// Rows come one after another, so the translation stands at indices 3, 7 and 11.
Placement Shift(double x, double y, double z) { return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1}; }

TEST(ModelImport, NumbersItemsInOrderAndComposesInstancesFromTheTop) {
  const ScratchFolder folder;
  TestHost host;
  host.Import(WriteMixedModel(folder), "Mixed", kGlobalId);
  // Each solid is stored before its mesh is sent. The third storeSolid is A's second occurrence,
  // and no mesh follows for it; the mesh after it is the single triangle. The element comes last,
  // when all that it refers to has arrived.
  EXPECT_THAT(host.job.calls, ElementsAre(StartsWith("storeSolid"), StartsWith("mesh"), StartsWith("storeSolid"),
                                          StartsWith("mesh"), StartsWith("storeSolid"), StartsWith("mesh"),
                                          "setProperty SolidElementId", StartsWith("add")));
  const Shape& meshes = host[kGlobalId].meshes;
  ASSERT_EQ(meshes.size(), 4u);
  // The inner shift acts first, then the quarter turn and its move.
  EXPECT_EQ(meshes[0].placement, (Placement{0, -1, 0, -1000, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(meshes[1].placement, kIdentity);
  EXPECT_EQ(meshes[2].placement, Shift(5000, 0, 0));
  // Two occurrences of A share a mesh, while B and the triangle have their own.
  EXPECT_EQ(meshes[2].uuid, meshes[0].uuid);
  EXPECT_NE(meshes[1].uuid, meshes[0].uuid);
  EXPECT_NE(meshes[3].uuid, meshes[1].uuid);
  // A's first face carries a colour of its own; B has only the item's.
  const std::vector<unsigned> colors{meshes[0].color, meshes[1].color, meshes[2].color, meshes[3].color};
  EXPECT_THAT(colors, ElementsAre(0x112233FFu, 0x445566FFu, 0x112233FFu, 0xC0C0C0FFu));
  // Two occurrences of A and one of B; each occurrence of a solid is stored by itself.
  EXPECT_EQ(host.solids.size(), 3u);
}

TEST(ModelImport, SendsOneMeshAndStoresEachOccurrenceInABoxThatEnclosesIt) {
  TestHost host;
  host.Import(kPins, "Pins", kGlobalId);
  // Two solids but a single mesh: the second pin needs another placement, not another mesh.
  EXPECT_THAT(host.job.calls, ElementsAre(StartsWith("storeSolid"), StartsWith("mesh"), StartsWith("storeSolid"),
                                          "setProperty SolidElementId", StartsWith("add")));
  // Ties the stored solids to the element that they belong to.
  EXPECT_EQ(host.solidProperties["SolidElementId"], kGlobalId);
  const Node& node = host[kGlobalId];
  EXPECT_EQ(node.className, "Other3DModel");
  EXPECT_EQ(node.name, "Pins");
  ASSERT_EQ(node.meshes.size(), 2u);
  EXPECT_EQ(node.meshes[0].uuid, node.meshes[1].uuid);
  EXPECT_EQ(node.meshes[0].color, 0xFF3300FFu);
  EXPECT_TRUE(IsClosed(node.meshes));
  ASSERT_EQ(host.solids.size(), 2u);
  for (const auto& [globalId, solid] : host.solids) {
    EXPECT_EQ(solid.type, 1202);
    // The solids come in the order of their own ids, which does not tell which pin is which, so
    // either placement will do.
    ASSERT_THAT(solid.placements, ElementsAre(testing::AnyOf(node.meshes[0].placement, node.meshes[1].placement)));
    const double x = solid.placements[0][3], y = solid.placements[0][7];
    // A stored box may be larger than the pin but not smaller, hence the inequalities. The pin
    // reaches 25.4 mm, one inch, to each side of its axis.
    EXPECT_THAT(solid.box, ElementsAre(testing::Le(x - 25.4), testing::Le(y - 25.4), testing::Le(0),
                                       testing::Ge(x + 25.4), testing::Ge(y + 25.4), testing::Ge(0)));
    // The pin is three inches high: 3 * 25.4 = 76.2 mm. The small allowance is for rounding.
    EXPECT_GE(solid.box[5] - solid.box[2], 76.2 - 1e-9);
  }
}

// A presentation style of the colour, as entities numbered from `first` on, the style last.
std::string Style(int first, const char* rgb) {
  const auto id = [&](int offset) { return "#" + std::to_string(first + offset); };
  return id(0) + "=COLOUR_RGB(''," + rgb + ");" + id(1) + "=FILL_AREA_STYLE_COLOUR(''," + id(0) + ");" + id(2) +
         "=FILL_AREA_STYLE('',(" + id(1) + "));" + id(3) + "=SURFACE_STYLE_FILL_AREA(" + id(2) + ");" + id(4) +
         "=SURFACE_SIDE_STYLE('',(" + id(3) + "));" + id(5) + "=SURFACE_STYLE_USAGE(.BOTH.," + id(4) + ");" + id(6) +
         "=PRESENTATION_STYLE_ASSIGNMENT((" + id(5) + "));";
}

std::vector<unsigned> ColorsOf(const Shape& meshes) {
  std::vector<unsigned> colors;
  for (const PlacedMesh& mesh : meshes) colors.push_back(mesh.color);
  return colors;
}

// A blue style for the first pin's occurrence alone, and a third pin through a mapped item in green.
TEST(ModelImport, TakesTheColoursOfSingleOccurrences) {
  const ScratchFolder folder;
  // Inserting into a temporary stream gives back the stream under its own type, which is why str()
  // can be called on the result.
  std::string text = (std::ostringstream() << std::ifstream(kPins).rdbuf()).str();
  const auto replace = [&](const std::string& from, const std::string& to) {
    // Replaces the first match only. If there is none, replace throws std::out_of_range, so a
    // changed data file cannot let the test run on unedited text.
    text.replace(text.find(from), from.size(), to);
  };
  // #90 joins the assembly as a third item, a mapped pin at x = 300 that #94 colours green through
  // #106. #95 applies the blue #116 to the occurrence #80 alone, so the other original pin has to
  // keep its red.
  replace("#64=SHAPE_REPRESENTATION('',(#62,#63),#46);",
          "#64=SHAPE_REPRESENTATION('',(#62,#63,#90),#46);#90=MAPPED_ITEM('',#91,#92);#91=REPRESENTATION_MAP(#7,#36);"
          "#92=AXIS2_PLACEMENT_3D('',#93,$,$);#93=CARTESIAN_POINT('',(300.,0.,0.));#94=STYLED_ITEM('',(#106),#90);"
          "#95=CONTEXT_DEPENDENT_OVER_RIDING_STYLED_ITEM('',(#116),#34,#57,(#80));" +
              Style(100, "0.,1.,0.") + Style(110, "0.,0.,1."));
  TestHost host;
  host.Import(folder.Write("pins.stp", text), "Pins", kGlobalId);
  const Shape& meshes = host[kGlobalId].meshes;
  ASSERT_EQ(meshes.size(), 3u);
  EXPECT_EQ(meshes[1].uuid, meshes[0].uuid);
  EXPECT_EQ(meshes[2].uuid, meshes[0].uuid);
  // Which colour belongs to which mesh is left open; each must occur exactly once.
  EXPECT_THAT(ColorsOf(meshes), testing::UnorderedElementsAre(0x00FF00FFu, 0x0000FFFFu, 0xFF3300FFu));
  // The third pin stands as the first does, 200 mm further on.
  TestHost two;
  two.Import(kPins, "Pins", kGlobalId);
  // Three equal pins have one and a half times the volume of two.
  EXPECT_NEAR(Volume(meshes), 1.5 * Volume(two[kGlobalId].meshes), 1e-3);
  Bounds expected = Box(two[kGlobalId].meshes);
  // Index 3 is the greatest x. The other five bounds must stay, as the third pin is shifted along
  // x only.
  expected[3] += 200;
  const Bounds box = Box(meshes);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(box[i], expected[i], 1e-3) << i;
}

// The pair of pins twice in a top assembly, and a blue style for the first pin of its first pair alone, along a path
// of two occurrences named from either end; then a green one for the second pin of that pair too.
TEST(ModelImport, TakesTheColourOfAnOccurrenceAlongAPath) {
  const ScratchFolder folder;
  const std::string pins = (std::ostringstream() << std::ifstream(kPins).rdbuf()).str();
  // Adds an assembly above the pair, which it places twice: through #206 at the origin and through
  // #207 raised by 500 in z. The occurrences #80 and #81 of the single pins are thus each present
  // twice, and only a path that also names #206 picks one of the two.
  const std::string top =
      "#200=PRODUCT_DEFINITION('top','',$,$);#201=SHAPE_REPRESENTATION('',(#7,#204),#46);"
      "#202=NEXT_ASSEMBLY_USAGE_OCCURRENCE('','','',#200,#71,$);#203=PRODUCT_DEFINITION_SHAPE('','',#202);"
      "#204=AXIS2_PLACEMENT_3D('',#205,$,$);#205=CARTESIAN_POINT('',(0.,0.,500.));"
      "#206=(REPRESENTATION_RELATIONSHIP('','',#64,#201)REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#212)"
      "SHAPE_REPRESENTATION_RELATIONSHIP());"
      "#207=(REPRESENTATION_RELATIONSHIP('','',#64,#201)REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#213)"
      "SHAPE_REPRESENTATION_RELATIONSHIP());"
      "#208=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#206,#203);#209=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#207,#203);"
      "#210=PRODUCT_DEFINITION_SHAPE('','',#200);#211=SHAPE_DEFINITION_REPRESENTATION(#210,#201);"
      "#212=ITEM_DEFINED_TRANSFORMATION('','',#62,#7);#213=ITEM_DEFINED_TRANSFORMATION('','',#62,#204);" +
      Style(110, "0.,0.,1.");
  struct Case {
    const char* path;
    std::string more;
    std::vector<unsigned> colors;
  };
  constexpr unsigned kBlue = 0x0000FFFFu, kRed = 0xFF3300FFu, kGreen = 0x00FF00FFu;
  const std::string green =
      Style(120, "0.,1.,0.") + "#221=CONTEXT_DEPENDENT_OVER_RIDING_STYLED_ITEM('',(#126),#34,#57,(#206,#81));";
  // The first two cases name the same path from opposite ends and must agree. The third adds a
  // style for the second pin, which must not disturb the first. The pair placed through #207 stays
  // red in all of them.
  const Case cases[] = {{"(#206,#80)", "", {kBlue, kRed, kRed, kRed}},
                        {"(#80,#206)", "", {kBlue, kRed, kRed, kRed}},
                        {"(#206,#80)", green, {kBlue, kGreen, kRed, kRed}}};
  for (const auto& [path, more, colors] : cases) {
    SCOPED_TRACE(path + more);
    std::string text = pins;
    const std::string end = "ENDSEC;\nEND-ISO";
    // Inserts without replacing anything, as the length is 0. The header section has an ENDSEC of
    // its own, so the search includes the end of the file to hit the data section.
    text.replace(text.find(end), 0,
                 top + more + "#220=CONTEXT_DEPENDENT_OVER_RIDING_STYLED_ITEM('',(#116),#34,#57," + path + ");\n");
    TestHost host;
    host.Import(folder.Write("top.stp", text), "Top", kGlobalId);
    const Shape& meshes = host[kGlobalId].meshes;
    ASSERT_EQ(meshes.size(), 4u);
    EXPECT_EQ(ColorsOf(meshes), colors);
    // A colour for one occurrence must not cost it the shared mesh.
    for (const PlacedMesh& mesh : meshes) EXPECT_EQ(mesh.uuid, meshes[0].uuid);
  }
}

// Floats step by 512 mm at 6,000 km, where a metre cube would be sent a fortieth too long.
TEST(ModelImport, SendsAFarMeshNearItAndEveryOccurrenceOfItThere) {
  const SPtr<MbSolid> far = BoxSolid({6e9, 3e9, 0}, {6e9 + 1000, 3e9 + 1000, 1000});
  MbModel model;
  model.AddItem(far);
  // The same solid again, 2000 mm higher, so that one mesh has to serve two far places.
  model.AddItem(MakeSPtr<MbInstance>(far, MbPlacement3D(MbCartPoint3D(0, 0, 2000))));
  const Shape meshes = MeshesOfImported(model);
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[1].uuid, meshes[0].uuid);
  for (const double z : {0, 2000}) {
    const Shape occurrence{meshes[z == 0 ? 0 : 1]};
    EXPECT_NEAR(Volume(occurrence), 1e9, 1) << z;
    EXPECT_THAT(Box(occurrence),
                testing::Pointwise(testing::DoubleNear(1e-2), Bounds{6e9, 3e9, z, 6e9 + 1000, 3e9 + 1000, z + 1000}));
  }
  // Measures the mesh without its placement: its own vertices lie near the origin, and the large
  // offset is left to the placement, which holds doubles.
  EXPECT_LT(Box({{meshes[0].mesh}})[3], 1000);
}

// A box of 3 (or 300) x 0.4 x 2.8 m placed three times 5,000 km out, turned 0, 30 and 90 degrees about z.
TEST(ModelImport, PlacesEveryFarOccurrenceOfAMeshWhereTheModelPutsIt) {
  for (const double length : {3000.0, 300e3}) {
    SCOPED_TRACE(length);
    const SPtr<MbSolid> wall = BoxSolid({0, 0, 0}, {length, 400, 2800});
    // Steps of 5000 mm in x with fractions in the coordinates, which floats cannot hold at this
    // distance.
    const MbCartPoint3D at[] = {
        {512345678.9, 5123456789.1, 0}, {512350678.9, 5123456789.1, 0.3}, {512355678.9, 5123456789.7, 0}};
    const double degrees[] = {0, 30, 90};
    MbModel model;
    for (int i = 0; i < 3; ++i) {
      const double angle = degrees[i] * M_PI / 180;
      // The last vector is the direction of the box's x axis after the turn, (0, 1, 0) for 90
      // degrees.
      model.AddItem(MakeSPtr<MbInstance>(wall, MbPlacement3D(at[i], {0, 0, 1}, {std::cos(angle), std::sin(angle), 0})));
    }
    const Shape meshes = MeshesOfImported(model);
    ASSERT_EQ(meshes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const double angle = degrees[i] * M_PI / 180;
      const PlacedMesh& use = meshes[i];
      EXPECT_NEAR(Volume({use}), length * 400 * 2800, length * 0.4) << i;  // Summed far out, in double.
      // Goes through all vertices, since a total volume alone would not show a box that is
      // slightly moved or turned. Whether the occurrences share a mesh is not checked here.
      for (const Point& vertex : use.mesh->vertices) {
        Point landed;
        for (int row = 0; row < 3; ++row) {
          // Picks out one row of the placement: three factors for the vertex, then the
          // translation.
          const double* values = &use.placement[4 * row];
          landed[row] = values[0] * vertex[0] + values[1] * vertex[1] + values[2] * vertex[2] + values[3];
        }
        // Back into the box's own coordinates, exactly as the model places it.
        const double dx = landed[0] - at[i].x, dy = landed[1] - at[i].y;
        // Turns back by the same angle. At 90 degrees the corner (3000, 0) of the box lands at dx
        // = 0, dy = 3000, which gives u = 3000 and v = 0 again.
        const double u = std::cos(angle) * dx + std::sin(angle) * dy, v = -std::sin(angle) * dx + std::cos(angle) * dy;
        const double w = landed[2] - at[i].z;
        // The distance to the nearer end of the side. A box has vertices only at its corners, so
        // each coordinate has to be close to 0 or to the full size.
        const auto nearCorner = [](double value, double size) {
          return std::min(std::abs(value), std::abs(value - size));
        };
        EXPECT_LT(nearCorner(u, length), 0.01) << i;
        EXPECT_LT(nearCorner(v, 400), 0.01) << i;
        EXPECT_LT(nearCorner(w, 2800), 0.01) << i;
      }
    }
  }
}

TEST(ModelImport, SendsTheMeshesOfSolidsWithoutASolidStorage) {
  TestHost host;
  // With no storage set, the calls that store solids and set their property drop out, and the
  // meshes are sent as before.
  host.solidStorage = {};
  host.Import(kPins, "Pins", kGlobalId);
  EXPECT_THAT(host.job.calls, ElementsAre(StartsWith("mesh"), StartsWith("add")));
  EXPECT_EQ(host[kGlobalId].meshes.size(), 2u);
}

TEST(ModelImport, NestsPlacementsAndReportsTenths) {
  std::string text = "#VRML V2.0 utf8\nTransform { scale 2 2 2 children [ DEF A Shape { geometry Box {} }";
  // Adds 24 uses of the first shape, so the row has 25. They stand inside the outer Transform,
  // whose scale therefore acts on their translations too.
  for (int i = 1; i < 25; ++i) text += "Transform { translation " + std::to_string(i) + " 0 0 children USE A }";
  const ScratchFolder folder;
  TestHost host;
  host.Import(folder.Write("row.wrl", text + "] }"), "Row", kGlobalId);
  // A VRML box reaches 1 m to each side by default. Scaled by 2 that is 2000 mm, and the last box
  // ends at (24 + 1) * 2 = 50 m.
  EXPECT_EQ(Box(host[kGlobalId].meshes), (Bounds{-2000, -2000, -2000, 50000, 2000, 2000}));
  EXPECT_TRUE(host.solids.empty());
  std::vector<std::pair<int, int>> stages{{1, 0}, {1, 100}};
  // Each of the 25 shapes is 4 percent of the work, yet only full tenths are reported, from 0 to
  // 100.
  for (int percent = 0; percent <= 100; percent += 10) stages.emplace_back(3, percent);
  EXPECT_EQ(StagesOf(host), stages);
}

TEST(ModelImport, AnEmptyModelIsAnElementButAFailureIsAnError) {
  const ScratchFolder folder;
  TestHost host;
  // A valid file without a single triangle: no mesh is sent, but the element is still added.
  host.Import(folder.Write("empty.stl", "solid\nendsolid"), "Empty", kGlobalId);
  EXPECT_THAT(host.job.calls, ElementsAre("setProperty SolidElementId", StartsWith("add")));
  host.Import(folder.Write("part.jt", ""), "Part", kGlobalId);
  // The same host ran an import before, so the empty list also shows that each job starts a new
  // record.
  EXPECT_THAT(host.job.calls, ElementsAre());
  EXPECT_THAT(host.job.error, testing::Optional(testing::HasSubstr("JT files are not read")));
  EXPECT_EQ(host.job.progress.back().stage, QOSTRA_STAGE_FAILED);
}

}  // namespace
}  // namespace test_host
