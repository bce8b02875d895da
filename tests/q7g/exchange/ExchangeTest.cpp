/*
 * Writes models and hand-made texts into a scratch folder, reads them back through the exchange
 * functions and judges the result by its mesh and its item tree. Measure turns a model into
 * volume, area and box, while LeavesOf lists the shapes behind instances and assemblies, so tests
 * need not know how a format nests its items. Much of the input is one sound STEP or IGES file
 * with a short piece of text replaced. Such variants must either give the same model as before or
 * fail with a reason that names the damage.
 */
#include <gmock/gmock.h>

#include <future>

#include "q7g/booleans/Booleans.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/exchange/Exchange.h"
#include "q7g/meshing/MassProperties.h"
#include "q7g/meshing/Meshing.h"
#include "q7g/model/Model.h"
#include "support/KernelShapes.h"
#include "support/ScratchFolder.h"

namespace {

using Math::kPi;
using testing::HasSubstr;

constexpr char kPins[] = QOSTRA_TEST_DATA "/models/pins.step";
constexpr char kVrml[] = "#VRML V2.0 utf8\n";
// A right triangle with legs 3 and 4, area 6, at height 1. The normal is zero, so the orientation
// has to come from the vertices, and +4e0 tries a sign and an exponent.
constexpr char kFacet[] = "facet normal 0 0 0 outer loop vertex 0 0 1 vertex 3 0 1 vertex 0 +4e0 1 endloop endfacet\n";

struct Measures {
  double volume = 0;
  double area = 0;
  MbCube box;
};

// Adds up signed tetrahedra between the origin and the triangles. A triangle of area 6 facing up
// at height 1 adds 1 * 6 / 3 = 2. The sum is the enclosed volume if the mesh is closed and faces
// outward; for an open surface it depends on where the origin lies. Round faces are measured by
// their flat triangles, which is why callers allow a tolerance.
Measures Measure(const MbModel& model) {
  MbMesh mesh;
  for (const SPtr<MbItem>& item : model.GetItems()) CalculateMesh(*item, {MbStepData::kByAngle, 0, 0.05}, {}, mesh);
  Measures measures{.box = mesh.GetCube()};
  for (const MbGrid& grid : mesh.grids) {
    for (const auto& [a, b, c] : grid.triangles) {
      const MbVector3D area = Cross(grid.points[b] - grid.points[a], grid.points[c] - grid.points[a]) / 2;
      measures.volume += Dot(ToVector(grid.points[a]), area) / 3;
      measures.area += area.Length();
    }
  }
  return measures;
}

// Walks depth first, so the leaves come in the order of the items. An item placed twice is listed
// twice under the same pointer, which lets tests see sharing. An empty assembly adds nothing. The
// pointers are borrowed: the model has to outlive any use of them.
void CollectLeaves(const MbItem* item, std::vector<const MbItem*>& leaves) {
  if (const auto* instance = ItemAs<MbInstance>(item)) return CollectLeaves(instance->GetItem().get(), leaves);
  const auto* assembly = ItemAs<MbAssembly>(item);
  if (!assembly) return leaves.push_back(item);
  for (const SPtr<MbItem>& member : assembly->GetItems()) CollectLeaves(member.get(), leaves);
}

std::vector<const MbItem*> LeavesOf(const MbModel& model) {
  std::vector<const MbItem*> leaves;
  for (const SPtr<MbItem>& item : model.GetItems()) CollectLeaves(item.get(), leaves);
  return leaves;
}

// A failed import is recorded but does not stop the test, and the caller then gets the model as
// the import left it. Callers that index into the leaves therefore assert their number first.
MbModel Imported(const std::string& path) {
  MbModel model;
  std::string reason;
  EXPECT_EQ(q7g::ImportFromFile(model, path, &reason), cnv_Success) << reason;
  return model;
}

MbModel ModelOf(SPtr<MbItem> item) {
  MbModel model;
  model.AddItem(std::move(item));
  return model;
}

void ExpectBox(const MbCube& box, const MbCube& expected, double tolerance) {
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(box.pmin[axis], expected.pmin[axis], tolerance) << axis;
    EXPECT_NEAR(box.pmax[axis], expected.pmax[axis], tolerance) << axis;
  }
}

// Replaces the first occurrence only. The searched text must be present: otherwise find returns
// npos and replace throws std::out_of_range, so a sample that no longer contains the text cannot
// pass unnoticed.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// About the Z axis; the contour's Y is the height.
SPtr<MbSolid> Revolved(const std::vector<SPtr<MbCurve>>& outline) {
  SPtr<MbSolid> solid;
  // The plane has the normal (0, -1, 0) and the X axis (1, 0, 0), so its Y axis is their cross
  // product (0, 0, 1), the axis of revolution.
  RevolutionSolid({MbPlacement3D({}, {0, -1, 0}, {1, 0, 0}), ClosedContour(outline)}, {}, {{}, 2 * kPi}, {}, solid);
  return solid;
}

// Gives each test its own m_folder, through which the helpers write, export and read. ReasonFor
// and Exported check the outcome themselves, so tests can chain them: Exported returns the path
// that Imported takes, and ReasonFor returns the text of the failure for a closer look.
class Exchange : public testing::Test {
 protected:
  // Besides the failure itself, this checks that the model stays empty, with nothing half read
  // left in it, and that the reason mentions the file name.
  std::string ReasonFor(const std::string& name, std::string_view content) const {
    MbModel model;
    std::string reason;
    EXPECT_NE(q7g::ImportFromFile(model, m_folder.Write(name, content), &reason), cnv_Success);
    EXPECT_EQ(model.ItemsCount(), 0u);
    EXPECT_THAT(reason, HasSubstr(name));
    return reason;
  }

  std::string Exported(const MbModel& model, const std::string& name) const {
    std::string reason;
    EXPECT_EQ(q7g::ExportIntoFile(model, m_folder.Path(name), &reason), cnv_Success) << reason;
    return m_folder.Path(name);
  }

  std::string Pins() const {
    // The copy brings the sample to where m_folder.Read can find it. A test may call Pins() many
    // times, and without skip_existing the second copy would throw.
    std::filesystem::copy_file(kPins, m_folder.Path("pins"), std::filesystem::copy_options::skip_existing);
    return m_folder.Read("pins");
  }

  ScratchFolder m_folder;
};

TEST_F(Exchange, StepAssemblyPlacesOneColouredSolidInMillimetres) {
  const MbModel model = Imported(kPins);
  const std::vector<const MbItem*> leaves = LeavesOf(model);
  ASSERT_EQ(leaves.size(), 2u);
  // Both places refer to one solid rather than to two equal copies.
  EXPECT_EQ(leaves[0], leaves[1]);
  EXPECT_EQ(leaves[0]->GetColor(), 0x0033FFu);
  EXPECT_TRUE(ItemAs<MbSolid>(leaves[0])->IsClosed());
  // Two pins, each a cylinder of radius 1 and height 2 (2 pi) under a cone of height 1 (pi / 3),
  // in cubic inches; 25.4 cubed turns them into cubic millimetres.
  const double volume = 2 * (2 + 1.0 / 3) * kPi * std::pow(25.4, 3);
  EXPECT_NEAR(Measure(model).volume, volume, 2e-3 * volume);
  // One pin stands at the origin and reaches up to 3 * 25.4 = 76.2. The other is moved by 100 and
  // 200 millimetres and points down, which gives 125.4, 225.4 and -76.2.
  ExpectBox(Measure(model).box, {{-25.4, -25.4, -76.2}, {125.4, 225.4, 76.2}}, 0.1);
}

TEST_F(Exchange, StepVariantsOfOneAssemblyAgree) {
  // Several variants replace this closed edge, which starts and ends at the same vertex, by one on
  // another curve. The entities they add need numbers that the sample does not use.
  constexpr char kBottomEdge[] = "#15=EDGE_CURVE('',#10,#10,#13,.T.);";
  constexpr char kParameterPlane[] =
      "#97=(GEOMETRIC_REPRESENTATION_CONTEXT(2)PARAMETRIC_REPRESENTATION_CONTEXT()REPRESENTATION_CONTEXT('',''));";
  // Each pair is a text of the sample and another way to say the same, so the expected model does
  // not change. The first two swap a pair of references that the sample itself holds in both
  // orders. In the extruded variant, parameter 0.5 along a vector of length 4 gives the height 2
  // of the top edge; in the offset one, a cylinder of radius 0.5 grows by 0.5 to the radius 1 of
  // the pin.
  const std::pair<const char*, std::string> variants[] = {
      {"'','',#7,#62", "'','',#62,#7"},
      {"'','',#63,#7", "'','',#7,#63"},
      {"ORIENTED_EDGE('',*,*,#15,.T.)", "SEAM_EDGE('',*,*,#15,.T.,$)"},
      // The solid is a shape aspect of the pin, besides its shape, or in place of it.
      {"#37=SHAPE_REPRESENTATION_RELATIONSHIP('','',#36,#35);",
       "#37=SHAPE_ASPECT('','',#72,.T.);#38=PROPERTY_DEFINITION('','',#37);#39=SHAPE_DEFINITION_REPRESENTATION(#38,#35)"
       ";"},
      {"#74=SHAPE_DEFINITION_REPRESENTATION(#72,#36);",
       "#74=SHAPE_DEFINITION_REPRESENTATION(#39,#36);#38=SHAPE_ASPECT('','',#72,.T.);#39=PROPERTY_DEFINITION('','',#38)"
       ";"},
      // Two halves in degrees, the second given backwards and reversed.
      {kBottomEdge,
       "#15=EDGE_CURVE('',#10,#10,#90,.T.);#90=COMPOSITE_CURVE('',(#91,#92),.F.);"
       "#91=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#93);#92=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#94);"
       "#93=TRIMMED_CURVE('',#13,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(180.)),.T.,.PARAMETER.);"
       "#94=TRIMMED_CURVE('',#13,(#3),(#95),.F.,.CARTESIAN.);#95=CARTESIAN_POINT('',(-1.,0.,0.));"},
      // A line of parameters on the trimmed cylinder, without a curve in space; a circle of parameters in the plane.
      {kBottomEdge,
       "#15=EDGE_CURVE('',#10,#10,#90,.T.);#90=SURFACE_CURVE('',$,(#91),.PCURVE_S1.);#91=PCURVE('',#98,#92);"
       "#98=RECTANGULAR_TRIMMED_SURFACE('',#28,0.,360.,0.,2.,.T.,.T.);"
       "#92=DEFINITIONAL_REPRESENTATION('',(#93),#97);#93=LINE('',#94,#95);#94=CARTESIAN_POINT('',(0.,0.));"
       "#95=VECTOR('',#96,2.);#96=DIRECTION('',(1.,0.));" +
           std::string(kParameterPlane)},
      {kBottomEdge,
       "#15=EDGE_CURVE('',#10,#10,#91,.T.);#91=PCURVE('',#27,#92);#92=DEFINITIONAL_REPRESENTATION('',(#93),#97);"
       "#93=CIRCLE('',#94,1.);#94=AXIS2_PLACEMENT_2D('',#95,$);#95=CARTESIAN_POINT('',(0.,0.));" +
           std::string(kParameterPlane)},
      // Lines of parameters on the side of the pin, seen as a revolved line, an extruded circle whose parameter counts
      // lengths of its vector, and the offset of a thinner cylinder.
      {kBottomEdge,
       "#15=EDGE_CURVE('',#10,#10,#91,.T.);#91=PCURVE('',#98,#92);#92=DEFINITIONAL_REPRESENTATION('',(#93),#97);"
       "#93=LINE('',#94,#95);#94=CARTESIAN_POINT('',(1.,0.));#95=VECTOR('',#96,1.);#96=DIRECTION('',(0.,1.));"
       "#98=SURFACE_OF_REVOLUTION('',#99,#89);#99=LINE('',#4,#88);#88=VECTOR('',#6,2.);#89=AXIS1_PLACEMENT('',#1,$);" +
           std::string(kParameterPlane)},
      {"#16=EDGE_CURVE('',#11,#11,#14,.T.);",
       "#16=EDGE_CURVE('',#11,#11,#91,.T.);#91=PCURVE('',#98,#92);#92=DEFINITIONAL_REPRESENTATION('',(#93),#97);"
       "#93=LINE('',#94,#95);#94=CARTESIAN_POINT('',(0.,0.5));#95=VECTOR('',#96,1.);#96=DIRECTION('',(1.,0.));"
       "#98=SURFACE_OF_LINEAR_EXTRUSION('',#13,#99);#99=VECTOR('',#89,4.);#89=DIRECTION('',(0.,0.,1.));" +
           std::string(kParameterPlane)},
      {kBottomEdge,
       "#15=EDGE_CURVE('',#10,#10,#91,.T.);#91=PCURVE('',#98,#92);#92=DEFINITIONAL_REPRESENTATION('',(#93),#97);"
       "#93=LINE('',#94,#95);#94=CARTESIAN_POINT('',(0.,0.));#95=VECTOR('',#96,1.);#96=DIRECTION('',(1.,0.));"
       "#98=OFFSET_SURFACE('',#99,0.5,.F.);#99=CYLINDRICAL_SURFACE('',#7,0.5);" +
           std::string(kParameterPlane)},
      // On the cone, whose angles turn the other way.
      {"#16=EDGE_CURVE('',#11,#11,#14,.T.);",
       "#16=EDGE_CURVE('',#11,#11,#91,.T.);#91=PCURVE('',#29,#92);#92=DEFINITIONAL_REPRESENTATION('',(#93),#97);"
       "#93=LINE('',#94,#95);#94=CARTESIAN_POINT('',(0.,0.));#95=VECTOR('',#96,1.);#96=DIRECTION('',(-1.,0.));" +
           std::string(kParameterPlane)}};
  const double volume = 2 * (2 + 1.0 / 3) * kPi * std::pow(25.4, 3);
  for (const auto& [from, to] : variants) {
    SCOPED_TRACE(to);
    const MbModel model = Imported(m_folder.Write("variant.stp", Replaced(Pins(), from, to)));
    const std::vector<const MbItem*> leaves = LeavesOf(model);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0]->GetColor(), 0x0033FFu);
    EXPECT_TRUE(ItemAs<MbSolid>(leaves[0])->IsClosed());
    EXPECT_NEAR(Measure(model).volume, volume, 2e-3 * volume);
    ExpectBox(Measure(model).box, {{-25.4, -25.4, -76.2}, {125.4, 225.4, 76.2}}, 0.1);
  }
}

TEST_F(Exchange, StepAssemblyMayHaveThousandsOfComponents) {
  constexpr size_t kAdded = 5000;
  std::string placements, entities;
  for (size_t i = 0; i < kAdded; ++i) {
    // A component takes three numbers in a row: its placement, its transformation and its
    // relationship. They run from #1000 to #15999, so no two components share one.
    const auto id = [&](size_t offset) { return "#" + std::to_string(1000 + 3 * i + offset); };
    placements += id(0) + ",";
    entities += id(0) + "=AXIS2_PLACEMENT_3D('',#60,$,$);" + id(1) + "=ITEM_DEFINED_TRANSFORMATION('','',#7," + id(0) +
                ");" + id(2) + "=(REPRESENTATION_RELATIONSHIP('','',#36,#64)" +
                "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(" + id(1) + ")SHAPE_REPRESENTATION_RELATIONSHIP());";
  }
  // The inner edit puts the new placements in front of #62,#63, and their list ends with the comma
  // this needs. The outer edit adds the entities themselves before #70. The components all lie on
  // one spot, since the test counts leaves and nothing more.
  const std::string text = Replaced(Replaced(Pins(), "#62,#63", placements + "#62,#63"), "#70=", entities + "#70=");
  EXPECT_EQ(LeavesOf(Imported(m_folder.Write("wide.stp", text))).size(), kAdded + 2);
}

TEST_F(Exchange, StepFacesFindTheirPartOfASurface) {
  const double top = std::sqrt(3.0);
  constexpr char kLemon[] = "#29=DEGENERATE_TOROIDAL_SURFACE('',#8,1.,2.,.F.);";
  // Each surface takes the place of the cone above the top edge, a circle of radius 1 at height 2,
  // and the number is the height its tip must reach. The first cone has its apex at 4 - 1 = 3, so
  // the edge lies on the half below it. The inner part of the torus is 1 wide at height 2 and
  // closes where 1 + 2 * cos(v) = 0, at 2 + 2 * sin(120 degrees) = 2 + top. The sphere has the
  // radius 0.75 + 0.25 = 1. The line climbs 0.5 on its way to the axis.
  const std::tuple<const char*, const char*, double> roofs[] = {
      {"#29=CONICAL_SURFACE('',#90,1.,45.);#90=AXIS2_PLACEMENT_3D('',#91,$,$);#91=CARTESIAN_POINT('',(0.,0.,4.));",
       "beyond the apex", 3},
      {kLemon, "inner part of a torus", 2 + top},
      {"#29=OFFSET_SURFACE('',#90,0.25,.F.);#90=SPHERICAL_SURFACE('',#8,0.75);", "offset", 3},
      {"#29=SURFACE_OF_REVOLUTION('',#90,#93);#90=LINE('',#4,#91);#91=VECTOR('',#92,1.);"
       "#92=DIRECTION('',(-1.,0.,0.5));#93=AXIS1_PLACEMENT('',#1,$);",
       "revolved line", 2.5}};
  // The second pin points down, so the roof's height shows at both ends of the box. A face that
  // took the wrong part of its surface would end at another height.
  const auto expectRoof = [&](const std::string& text, double height) {
    const MbModel model = Imported(m_folder.Write("roof.stp", text));
    ExpectBox(Measure(model).box, {{-25.4, -25.4, -25.4 * height}, {125.4, 225.4, 25.4 * height}}, 0.1);
  };
  constexpr char kCone[] = "#29=CONICAL_SURFACE('',#9,1.,45.);";
  for (const auto& [roof, name, height] : roofs) {
    SCOPED_TRACE(name);
    expectRoof(Replaced(Pins(), kCone, roof), height);
  }
  // An offset inward from a trim that turns a sphere inside out reaches outward; the face turns back.
  const std::string outward = Replaced(Pins(), kCone,
                                       "#29=OFFSET_SURFACE('',#90,-0.25,.F.);#89=SPHERICAL_SURFACE('',#8,0.75);"
                                       "#90=RECTANGULAR_TRIMMED_SURFACE('',#89,0.,360.,-90.,90.,.F.,.T.);");
  // The sphere of 0.75 still grows to radius 1, so the tip is at 3 as for the plain offset. The
  // other sense of the face makes up for the normal that the trim turned round.
  expectRoof(Replaced(outward, "#32=ADVANCED_FACE('',(#26,#25),#29,.T.);", "#32=ADVANCED_FACE('',(#26,#25),#29,.F.);"),
             3);
  // The inner part again, above a top edge given only by its parameters there.
  expectRoof(Replaced(Replaced(Pins(), kCone, kLemon), "#16=EDGE_CURVE('',#11,#11,#14,.T.);",
                      "#16=EDGE_CURVE('',#11,#11,#91,.T.);#91=PCURVE('',#29,#92);"
                      "#92=DEFINITIONAL_REPRESENTATION('',(#93),#97);#93=LINE('',#94,#95);"
                      "#94=CARTESIAN_POINT('',(0.,180.));#95=VECTOR('',#96,1.);#96=DIRECTION('',(1.,0.));"
                      "#97=(GEOMETRIC_REPRESENTATION_CONTEXT(2)PARAMETRIC_REPRESENTATION_CONTEXT()"
                      "REPRESENTATION_CONTEXT('',''));"),
             2 + top);
}

TEST_F(Exchange, SolidsSurviveEveryWritableFormatInSilence) {
  const auto segment = [](MbCartPoint from, MbCartPoint to) { return MakeSPtr<MbLineSegment>(from, to); };
  SPtr<MbSolid> ball, hollow, crossed;
  ElementarySolid(std::vector<MbCartPoint3D>{{}, {0, 0, 20}, {20, 0, 0}}, et_Sphere, {}, ball);
  // The ball of radius 20 does not reach the walls of the box, 30 away from the centre, so the
  // solid gets a second, inner shell.
  BooleanResult(*BoxSolid({-30, -30, -30}, {30, 30, 30}), *ball, bo_Difference, {}, hollow);
  // The bore runs 2 above the axis of the thicker cylinder, so the two openings are not symmetric
  // about it.
  BooleanResult(*CylinderSolid({-30, 0, 0}, {60, 0, 0}, 10), *CylinderSolid({0, -30, 2}, {0, 60, 0}, 5), bo_Difference,
                {}, crossed);
  const auto drop = MbNurbs::FromControlPoints({{-20, 0}, {0, -20}, {20, -10}, {20, 10}, {0, 20}}, true);
  const std::pair<const char*, SPtr<MbSolid>> solids[] = {
      {"ball", ball},
      {"void", hollow},
      {"crossed pipes", crossed},
      {"cone", Revolved({segment({0, 0}, {20, 0}), segment({20, 0}, {0, 30}), segment({0, 30}, {0, 0})})},
      {"torus", Revolved({MakeSPtr<MbArc>(MbCartPoint(30, 0), MbVector(10, 0), MbVector(0, 10))})},
      {"spindle", Revolved({MbArc::Through({0, -20}, {5, 0}, {0, 20}), segment({0, 20}, {0, -20})})},
      {"spline", Extruded({{}, ClosedContour({drop})}, {0, 5, 30})},
  };
  const MbMatrix3D motion = MbMatrix3D::Rotation({{}, {1, 2, 3}}, 1) * MbMatrix3D::Translation({100, 0, 0});
  for (const auto& [shape, solid] : solids) {
    auto assembly = MakeSPtr<MbAssembly>();
    // One solid in three places: as it is, moved, and mirrored at double size. The last adds eight
    // times the volume, and its faces must be turned to keep facing outward.
    for (const MbMatrix3D& matrix : {MbMatrix3D(), motion, MbMatrix3D::Scaling(-2, 2, 2) * motion * motion}) {
      assembly->AddItem(MakeSPtr<MbInstance>(solid, MbPlacement3D(matrix)));
    }
    // The expected values come from the same kind of mesh, taken before the export, so the limits
    // of 3 percent and 1 millimetre compare one approximation with another.
    const Measures expected = Measure(ModelOf(assembly));
    // The mixed case of the extensions is deliberate: the format has to be found in a.STEP and
    // a.Stl too.
    for (const std::string name : {"a.q7g", "a.STEP", "a.igs", "a.Stl"}) {
      SCOPED_TRACE(shape + (" in " + name));
      // The capture covers both export and import and ends before the checks. It has to be closed
      // on each round, as a second capture cannot start while one is open.
      testing::internal::CaptureStdout();
      const MbModel model = Imported(Exported(ModelOf(assembly), name));
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
      const Measures measures = Measure(model);
      EXPECT_NEAR(measures.volume, expected.volume, 0.03 * expected.volume);
      EXPECT_NEAR(measures.area, expected.area, 0.03 * expected.area);
      ExpectBox(measures.box, expected.box, 1);
      // STL has no instances, so the three placed solids come back as a single item; the other
      // formats keep three leaves.
      EXPECT_EQ(LeavesOf(model).size(), name == "a.Stl" ? 1u : 3u);
    }
  }
}

TEST_F(Exchange, TwoThreadsTranslateAtOnce) {
  const auto roundTrips = [&](const std::string& name, double side) {
    for (const char* extension : {".igs", ".stp", ".iges", ".step"}) {
      const MbModel cube = Imported(Exported(ModelOf(BoxSolid({}, {side, side, side})), name + extension));
      EXPECT_NEAR(Measure(cube).volume, side * side * side, 1e-6);
    }
  };
  // launch::async forces a thread of its own; the default policy could put the work off until
  // someone waits for it. The names differ so that the threads do not write the same files. The
  // future waits for its task when it is destroyed at the end of the test, while m_folder still
  // exists.
  auto other = std::async(std::launch::async, roundTrips, "other", 2);
  roundTrips("this", 3);
}

TEST_F(Exchange, StlIsToldTextOrBinaryByItsContent) {
  // The title holds the words vertex and facet, the keywords change case, and the second solid has
  // two triangles: 3 * 6 = 18 in two items.
  const MbModel text = Imported(m_folder.Write("text.stl", std::string(" SOLID vertex of a facet\n") + kFacet +
                                                               "ENDSOLID\nsolid\n" + kFacet + kFacet + "endsolid b"));
  EXPECT_EQ(text.ItemsCount(), 2u);
  EXPECT_DOUBLE_EQ(Measure(text).area, 18);
  Exported(text, "binary.stl");
  // A binary file starts with 80 free bytes, then a count of 4 bytes and 50 bytes per triangle.
  // Here the free bytes begin like a text file, so the first word cannot decide.
  const std::string titledSolid = m_folder.Read("binary.stl").replace(0, 6, "solid ");
  EXPECT_DOUBLE_EQ(Measure(Imported(m_folder.Write("binary.stl", titledSolid))).area, 18);
  // With the count at zero, the three triangles must still be found. The last check keeps the
  // count of 3 but drops one byte, and that must fail.
  const std::string uncounted = std::string(titledSolid).replace(80, 4, 4, '\0');
  EXPECT_DOUBLE_EQ(Measure(Imported(m_folder.Write("uncounted.stl", uncounted))).area, 18);
  EXPECT_THAT(ReasonFor("short.stl", titledSolid.substr(0, titledSolid.size() - 1)), HasSubstr("cut short"));
}

TEST_F(Exchange, VrmlGeometryEnclosesItsVolumeInMillimetres) {
  // Volumes in cubic metres, with the VRML defaults filled in: radius 1 for the cylinder, radius 1
  // and height 2 for the cone, a square of 2 by 2 for the extrusion. Scaled down to a point, the
  // extrusion becomes a pyramid, 4 * 3 / 3 = 4. The grid is a sheet of 2 by 2 at height 3 and also
  // adds 4 * 3 / 3. The face set lists its points backwards, and ccw FALSE turns it to the front
  // again.
  const std::pair<const char*, double> geometries[] = {
      {"Box { size 1 2 3 }", 6},
      {"Sphere { radius 2 }", 32 * kPi / 3},
      {"Cylinder { height 3 }", 3 * kPi},
      {"Cone {}", 2 * kPi / 3},
      {"Extrusion { spine [0 0 0, 3 0 0] }", 12},
      {"Extrusion { spine [0 0 0, 0 3 0] scale [1 1, 0 0] }", 4},
      // Only faces that are not in a plane through the origin add to the volume.
      {"ElevationGrid { xDimension 2 zDimension 3 xSpacing 2 height [3 3 3 3 3 3] }", 4},
      {"IndexedFaceSet { ccw FALSE coordIndex [0 5 4 3 2 1] coord Coordinate {"
       " point [2 0 3, 2 1 3, 1 1 3, 1 2 3, 0 2 3, 0 0 3] } }",
       3}};
  for (const auto& [geometry, cubicMetres] : geometries) {
    const MbModel model =
        Imported(m_folder.Write("a.wrl", kVrml + ("Shape { geometry " + std::string(geometry) + "}")));
    // A metre is 1000 millimetres, so the measured volume is divided by 1e9.
    EXPECT_NEAR(Measure(model).volume / 1e9, cubicMetres, 0.03 * cubicMetres) << geometry;
  }
}

TEST_F(Exchange, VrmlSharesShapesAndExpandsPrototypes) {
  // The title holds a brace, an escaped quote and a hash sign, which must not end the node or
  // start a comment, while the Shape after the real hash sign must not appear.
  const MbModel model = Imported(m_folder.Write("a.WRL", kVrml + std::string(R"(
    PROTO Brick [ field SFColor tint 1 0 0  field SFVec3f extent 2 2 2  eventIn SFBool hit ] {
      Shape { appearance Appearance { material Material { diffuseColor IS tint } } geometry Box { size IS extent } }
    }
    WorldInfo { title "a } \" # b" }  # Shape { geometry Box {} }
    DEF Wall Brick { tint 0 1 0 }
    Transform { translation 10 0 0  rotation 0 0 1 1.5707963  scale 3 1 1  children USE Wall }
    Switch { whichChoice 1 choice [ Brick { extent 99 99 99 } Brick { extent 1 1 8 } ] }
    ROUTE a.b TO c.d)")));
  const std::vector<const MbItem*> leaves = LeavesOf(model);
  // The leaves are the wall, its second use and the brick that the switch selects; choices count
  // from 0, so the one of size 99 stays out.
  ASSERT_EQ(leaves.size(), 3u);
  EXPECT_EQ(leaves[0], leaves[1]);
  EXPECT_EQ(leaves[0]->GetColor(), 0x00FF00u);
  // This brick keeps the default tint 1 0 0, so red is the lowest byte of the colour.
  EXPECT_EQ(leaves[2]->GetColor(), 0x0000FFu);
  // The second wall is stretched to 6 along X and then turned by a quarter, so it spans 9 to 11 in
  // X and -3 to 3 in Y. The last brick is 8 deep and gives -4 to 4 in Z.
  ExpectBox(Measure(model).box, {{-1000, -3000, -4000}, {11000, 3000, 4000}}, 0.1);
}

TEST_F(Exchange, BadFilesFailWithTheirReason) {
  const auto pinsWith = [&](const char* from, const char* to) { return Replaced(Pins(), from, to); };
  // Every round binds A to a group that uses the previous A twice, so a short file asks for 2 to
  // the power of 40 shapes. The other text opens 100000 groups one inside another, which unlimited
  // recursion could not survive. Both have to be stopped by a limit.
  std::string doubling = kVrml + std::string("DEF A Shape { geometry Box {} }"), nested = kVrml;
  for (int i = 0; i < 40; ++i) doubling += "DEF A Group { children [USE A USE A] }";
  for (int i = 0; i < 100000; ++i) nested += "Group { children ";
  Exported(ModelOf(BoxSolid({}, {1, 1, 1})), "box.igs");
  const std::string iges = m_folder.Read("box.igs");
  // Name, content and a part of the expected reason; the extension picks the reader. IGES lines
  // have 80 columns and a line end, so taking off 81 characters removes the last line. The longer
  // numbers written into IGES use up the blanks behind them, which keeps the columns in place. The
  // 84 bytes of 0xFF read as binary STL with a count of 4294967295 triangles and no data.
  const std::tuple<const char*, std::string, const char*> files[] = {
      {"a.sat", "", "ACIS files are not read"},
      {"a.X_T", "", "Parasolid files are not read"},
      {"a.jt", "", "JT files are not read"},
      {"a.wrl", "#VRML V1.0 ascii\nSeparator {}", "VRML 1.0 files are not read"},
      {"a.obj", "", "extension"},
      {"a.q7g", "text", "damaged"},
      {"a.stp", "solid", "no STEP file"},
      {"a.stp", Pins().substr(0, 3000), "cut short"},
      {"a.stp", pinsWith("#13=", "#913="), "#13 is missing"},
      {"a.stp", pinsWith("('',#7,1.)", "('',#7,1.E300)"), "#13 has an impossible number"},
      {"a.stp", pinsWith("('',#7,1.)", "('',$,1.)"), "#13 lacks a value"},
      {"a.stp", pinsWith("PLANE('',#7)", "WAVE('',#7)"), "#27 is a WAVE"},
      {"a.stp", pinsWith("*,#15", "*,#17"), "without end"},
      {"a.stp", pinsWith("'','',#36,#64", "'','',#64,#64"), "component of itself"},
      {"a.stp",
       pinsWith(",#13,.T.);",
                ",#91,.T.);#91=PCURVE('',#90,$);#90=SURFACE_OF_LINEAR_EXTRUSION('',#92,$);#92=POLYLINE('',(#1,#3));"),
       "#91 lies on a surface whose parameters are not read"},
      {"a.stp",
       pinsWith(",#13,.T.);",
                ",#90,.T.);#90=COMPOSITE_CURVE('',(#91),.F.);"
                "#91=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#90);"),
       "nests too deeply"},
      {"a.stp",
       pinsWith(",#13,.T.);",
                ",#90,.T.);#90=COMPOSITE_CURVE('',(#91,#91),.F.);"
                "#91=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#92);"
                "#92=TRIMMED_CURVE('',#13,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(90.)),.T.,.PARAMETER.);"),
       "#90 is no chain of connected curves"},
      {"a.igs", "text", "no IGES file"},
      {"a.igs", iges.substr(0, iges.size() - 81), "cut short"},
      {"a.igs", Replaced(iges, "186,3,1,0;         ", "186,3,1,2000000000;"), "impossible count"},
      {"a.igs", Replaced(iges, "186,3,1,0;", "186,5,1,0;"), "D1 is damaged"},
      {"a.igs", Replaced(iges, "510,7,1,1,15; ", "510,7,1.,1,15;"), "D5 is damaged"},
      {"a.igs", Replaced(iges, "508,4,0,", "508,4,2,"), "is damaged"},
      {"a.igs", Replaced(iges, "508,4,0,", "508,4,1,"), "is damaged"},
      {"a.stl", std::string("solid\n") + kFacet, "cut short"},
      {"a.stl", "solid\n" + Replaced(kFacet, "3", "nan") + "endsolid", "impossible coordinate"},
      {"a.stl", std::string(84, '\xFF'), "cut short"},
      {"a.wrl", doubling, "too often"},
      {"a.wrl",
       kVrml +
           std::string(
               "Transform { scale 1e9 1 1 children Transform { scale 1e9 1 1 children Shape { geometry Box {} } } }"),
       "beyond measure"},
      {"a.wrl", nested, "too deeply"},
      {"a.wrl", kVrml + std::string("PROTO A [] { A {} } A {}"), "too deeply"},
      {"a.wrl",
       kVrml + std::string("Shape { geometry IndexedFaceSet { coordIndex [0 0 1] coord C { point [0 0 0] } } }"),
       "out of range"},
  };
  for (const auto& [name, content, cause] : files) EXPECT_THAT(ReasonFor(name, content), HasSubstr(cause));
  MbModel model;
  // A file that cannot be opened has a result of its own, apart from files with bad content.
  EXPECT_EQ(q7g::ImportFromFile(model, m_folder.Path("missing.stl")), cnv_FileError);
}

TEST_F(Exchange, IgesArcThatStartsAtItsCentreIsRefused) {
  std::filesystem::copy_file(QOSTRA_TEST_DATA "/models/cylinder.iges", m_folder.Path("cylinder"));
  // The start point moves from 10.25 to the centre, which leaves the arc no radius. 00.00 is as
  // wide as the number it replaces, so the columns still fit.
  const std::string damaged = Replaced(m_folder.Read("cylinder"), "100,0.,0.,0.,10.25,", "100,0.,0.,0.,00.00,");
  EXPECT_THAT(ReasonFor("a.igs", damaged), HasSubstr("D19 is damaged"));
}

// A flat patch trimmed to a square with a round hole, and a curved patch above it. Curves and annotations add no face.
TEST_F(Exchange, IgesTrimmedSplineSurfacesImportAsFaces) {
  const Measures measures = Measure(Imported(QOSTRA_TEST_DATA "/models/surfaces.igs"));
  constexpr double kCurvedPatch = 102.79;
  // The square less the hole is 64 - 7.07 = 56.93. With a tolerance of 0.3, a hole left filled or
  // an extra face would show.
  EXPECT_NEAR(measures.area, 8 * 8 - 1.5 * 1.5 * kPi + kCurvedPatch, 0.3);
  ExpectBox(measures.box, {{0, 0, 0}, {10, 10, 21}}, 0.01);
}

TEST_F(Exchange, DamagedIgesIsRefusedWithWhatIsDamaged) {
  std::filesystem::copy_file(QOSTRA_TEST_DATA "/models/surfaces.igs", m_folder.Path("surfaces"));
  const std::string surfaces = m_folder.Read("surfaces");
  // The first two change parameters and keep the width of the line, so the fault is in the value
  // alone. The next two change what the directory says of entity 144: where its parameters start
  // and how many lines they take. The last two spoil a line's length and its sequence number.
  const std::tuple<const char*, const char*, const char*> damages[] = {
      {"210,29,1,31; ", "210,29,-1,31;", "D33 is damaged"},
      {"106,1,3,0.,0.,0.,0.,9.,0.,12.; ", "106,1,3-,0.,0.,0.,0.,9.,0.,12.;", "D23 has a parameter that is no number"},
      {"     144       9", "     144       8", "D11 is not where its directory says"},
      {"     144       0       0       1       0", "     144       0       0       2       0", "D11 is not where"},
      {"D0000011\n", "D0000011 1\n", "a line is damaged"},
      {"D0000011\n", "D0000008\n", "line D11 is out of sequence"},
  };
  for (const auto& [from, to, cause] : damages) {
    EXPECT_THAT(ReasonFor("a.igs", Replaced(surfaces, from, to)), HasSubstr(cause));
  }
}

TEST_F(Exchange, ExportFailsForOtherFormatsAndForAMissingFolder) {
  const MbModel model = ModelOf(BoxSolid({}, {1, 1, 1}));
  // The format passed in wins over the extension of the name, and a refused format leaves no file
  // behind.
  EXPECT_EQ(q7g::ExportIntoFile(model, m_folder.Path("a.stl"), q7g::FileFormat::kJt), cnv_UnsupportedFormat);
  EXPECT_FALSE(std::filesystem::exists(m_folder.Path("a.stl")));
  for (const std::string name : {"a.q7g", "a.stp", "a.igs", "a.stl"}) {
    EXPECT_EQ(q7g::ExportIntoFile(model, m_folder.Path("no/" + name)), cnv_FileError) << name;
    // The comparison yields 1 or 0: the q7g format keeps the empty assembly as an item, while the
    // others write a file that is read back without error but holds no item.
    EXPECT_EQ(Imported(Exported(ModelOf(MakeSPtr<MbAssembly>()), name)).ItemsCount(), name == "a.q7g") << name;
  }
}

}  // namespace
