/*
 * Checks what a diff between two versions of an IFC file reports as updated, using a full parse as
 * the measure. Files are built as text, with shared entities and placeholders such as `@origin`
 * filled in by the test support. A TestHost takes the calls of Parse and Diff, and its `job`
 * record is what the tests read afterwards. The broadest test raises one number at a time in a
 * table of shapes and expects an update wherever the mesh changes; the others cover noise, units,
 * contexts, cyclic references, long chains, and a host that must end up as if freshly parsed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/Ascii.h"
#include "support/IfcFile.h"
#include "support/TestHost.h"

namespace {

using namespace test_host;
using testing::ElementsAre;

// What the shapes below are made of: points, a square and a path, and placements.
constexpr char kShared[] = R"(
#100=IFCCARTESIANPOINT((0.,0.,0.));#101=IFCCARTESIANPOINT((40.,0.,0.));#102=IFCCARTESIANPOINT((0.,30.,0.));
#103=IFCCARTESIANPOINT((0.,0.,20.));#110=IFCCARTESIANPOINT((0.,0.));#111=IFCCARTESIANPOINT((20.,0.));
#112=IFCCARTESIANPOINT((20.,20.));#113=IFCCARTESIANPOINT((0.,20.));#114=IFCPOLYLINE((#110,#111,#112,#113,#110));
#120=IFCDIRECTION((0.,0.,1.));#121=IFCDIRECTION((1.,0.,0.));#122=IFCDIRECTION((0.,1.,0.));
#123=IFCAXIS2PLACEMENT3D(#100,#120,#121);#124=IFCAXIS2PLACEMENT2D(#110,$);#125=IFCAXIS2PLACEMENT3D(#103,$,$);
#130=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,8.,6.);#131=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,4.,2.);
#132=IFCAXIS1PLACEMENT(#101,#122);#133=IFCPOLYLINE((#100,#103));#134=IFCBLOCK(#123,30.,30.,30.);#135=IFCPLANE(#125);
)";

// Makes #1 an extrusion, 10 deep along `@up`, of the profile that `lines` opens with. The text
// must start with the entity itself, since "#2=" is put before it, and any entities it adds may be
// numbered from #3.
std::string Profile(const std::string& lines) { return "#1=IFCEXTRUDEDAREASOLID(#2,$,@up,10.);#2=" + lines; }
// Nests one level deeper than Profile: #1 is the extrusion, #2 the closed profile and #3 the curve
// given here, so helper entities in `lines` start at #4.
std::string Outline(const std::string& lines) {
  return Profile("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#3);#3=" + lines);
}
// The curve in `lines` becomes the directrix of a swept disk of radius 2 with a hole of radius 1,
// so a change of the curve shows in a tube around it.
std::string Path(const std::string& lines) { return "#1=IFCSWEPTDISKSOLID(#2,2.,1.);#2=" + lines; }
// Puts a bare curve-bounded or trimmed surface into a geometric set, so these shapes are drawn
// without being solids.
std::string Surface(const std::string& lines) { return "#1=IFCGEOMETRICSET((#2));#2=" + lines; }
// Trims the surface in `lines` to u from 0.1 to 0.8 and v from 0.2 to 0.9. The trims are numbers
// after commas, so Edits changes them too.
std::string Patch(const std::string& lines) {
  return Surface("IFCRECTANGULARTRIMMEDSURFACE(#3,0.1,0.2,0.8,0.9,.T.,.T.);#3=" + lines);
}

// Two triangles that share the edge from #100 to #101. They take up #3 to #8, so a shape that
// appends them may define just #1 and #2 itself. kShapes is built from this string during static
// initialisation, which follows the order of definition, so it has to stay above kShapes.
const std::string kTriangleFaces =
    "#3=IFCFACE((#4));#4=IFCFACEOUTERBOUND(#5,.T.);#5=IFCPOLYLOOP((#100,#101,#102));"
    "#6=IFCFACE((#7));#7=IFCFACEBOUND(#8,.T.);#8=IFCPOLYLOOP((#100,#103,#101));";

// In each, #1 is the item.
const std::vector<std::string> kShapes = {
    "#1=IFCCSGSOLID(#134);",
    "#1=IFCRECTANGULARPYRAMID(#123,4.,5.,6.);",
    "#1=IFCRIGHTCIRCULARCONE(#123,6.,2.);",
    "#1=IFCRIGHTCIRCULARCYLINDER(#123,6.,2.);",
    "#1=IFCSPHERE(#123,2.);",
    "#1=IFCBOUNDINGBOX(#100,4.,5.,6.);",
    "#1=IFCBOOLEANRESULT(.DIFFERENCE.,#134,#2);#2=IFCBLOCK(#125,4.,5.,6.);",
    "#1=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#134,#2);#2=IFCBOXEDHALFSPACE(#135,.F.,#3);#3=IFCBOUNDINGBOX(#100,9.,9.,"
    "9.);",
    "#1=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#134,#2);#2=IFCPOLYGONALBOUNDEDHALFSPACE(#135,.F.,#123,#114);",
    "#1=IFCEXTRUDEDAREASOLIDTAPERED(#130,#123,#120,10.,#131);",
    "#1=IFCREVOLVEDAREASOLIDTAPERED(#130,#123,#132,0.5,#131);",
    "#1=IFCFIXEDREFERENCESWEPTAREASOLID(#130,#123,#133,0.1,0.5,#121);",
    "#1=IFCSURFACECURVESWEPTAREASOLID(#131,#123,#114,0.2,1.5,#135);",
    "#1=IFCSECTIONEDSPINE(#2,(#130,#131),(#123,#125));#2=IFCCOMPOSITECURVE((#3),.F.);"
    "#3=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#133);",
    "#1=IFCFACETEDBREP(#2);#2=IFCCLOSEDSHELL((#3,#6));" + kTriangleFaces,
    "#1=IFCSHELLBASEDSURFACEMODEL((#2));#2=IFCOPENSHELL((#3,#6));" + kTriangleFaces,
    "#1=IFCFACEBASEDSURFACEMODEL((#2));#2=IFCCONNECTEDFACESET((#3,#6));" + kTriangleFaces,
    "#1=IFCADVANCEDBREP(#2);#2=IFCCLOSEDSHELL((#3));#3=IFCADVANCEDFACE((#4),#5,.T.);#4=IFCFACEOUTERBOUND(#6,.T.);"
    "#5=IFCPLANE(#123);#6=IFCEDGELOOP((#7));#7=IFCORIENTEDEDGE(*,*,#8,.T.);#8=IFCEDGECURVE(#9,#9,#10,.T.);"
    "#9=IFCVERTEXPOINT(#101);#10=IFCCIRCLE(#123,40.);",
    "#1=IFCTRIANGULATEDIRREGULARNETWORK(#2,$,$,((1,2,3)),(1,2,4),(0));"
    "#2=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(9.,0.,0.),(0.,9.,0.),(0.,0.,9.),(5.,5.,5.)));",
    "#1=IFCPOLYGONALFACESET(#2,$,(#3),$);#3=IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,2,3),((4,5,6)));"
    "#2=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(30.,0.,0.),(0.,30.,0.),(2.,2.,0.),(2.,6.,0.),(6.,2.,0.),(9.,3.,0.)));",
    "#1=IFCMAPPEDITEM(#2,#3);#2=IFCREPRESENTATIONMAP(#125,#4);#4=IFCSHAPEREPRESENTATION(@context,'Body','CSG',(#134));"
    "#3=IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM(#121,#122,#101,2.,#120,3.,4.);",
    "#1=IFCMAPPEDITEM(#2,#3);#2=IFCREPRESENTATIONMAP(@origin,#4);#3=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,@zero,$,$)"
    ";"
    "#4=IFCSHAPEREPRESENTATION(@context,'Body','MappedRepresentation',(#5));#5=IFCMAPPEDITEM(#6,#7);"
    "#6=IFCREPRESENTATIONMAP(#125,#8);#7=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#101,2.,$);"
    "#8=IFCSHAPEREPRESENTATION(@context,'Body','CSG',(#134));",
    Profile("IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,#124,9.,2.);"),
    Profile("IFCELLIPSEPROFILEDEF(.AREA.,$,$,9.,5.);"),
    Profile("IFCRECTANGLEHOLLOWPROFILEDEF(.AREA.,$,$,30.,20.,3.,1.,2.);"),
    Profile("IFCROUNDEDRECTANGLEPROFILEDEF(.AREA.,$,$,30.,20.,3.);"),
    Profile("IFCTRAPEZIUMPROFILEDEF(.AREA.,$,$,30.,10.,20.,5.);"),
    Profile("IFCISHAPEPROFILEDEF(.AREA.,$,$,40.,60.,4.,6.,3.,1.,0.02);"),
    Profile("IFCASYMMETRICISHAPEPROFILEDEF(.AREA.,$,$,40.,60.,4.,6.,3.,30.,5.,2.);"),
    Profile("IFCLSHAPEPROFILEDEF(.AREA.,$,$,60.,40.,6.,3.,1.,0.02);"),
    Profile("IFCTSHAPEPROFILEDEF(.AREA.,$,$,60.,40.,6.,5.,3.,1.,1.,0.02,0.02);"),
    Profile("IFCUSHAPEPROFILEDEF(.AREA.,$,$,60.,40.,6.,5.,3.,1.,0.02);"),
    Profile("IFCCSHAPEPROFILEDEF(.AREA.,$,$,60.,40.,4.,12.,2.);"),
    Profile("IFCZSHAPEPROFILEDEF(.AREA.,$,$,60.,40.,6.,5.,3.,1.);"),
    Profile("IFCCENTERLINEPROFILEDEF(.AREA.,$,#3,2.);#3=IFCPOLYLINE((#110,#111,#112));"),
    Profile("IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#3,(#114));#3=IFCELLIPSE(#124,60.,50.);"),
    Profile("IFCCOMPOSITEPROFILEDEF(.AREA.,$,(#3,#4),$);#3=IFCMIRROREDPROFILEDEF(.AREA.,$,#131,*,$);"
            "#4=IFCDERIVEDPROFILEDEF(.AREA.,$,#130,#5,$);#5=IFCCARTESIANTRANSFORMATIONOPERATOR2DNONUNIFORM($,$,#112,2.,"
            "3.);"),
    Outline("IFCINDEXEDPOLYCURVE(#4,(IFCLINEINDEX((1,2)),IFCARCINDEX((2,3,1))),.F.);"
            "#4=IFCCARTESIANPOINTLIST2D(((0.,0.),(20.,0.),(10.,9.),(5.,20.)));"),
    Outline("IFCOFFSETCURVE2D(#4,2.,.F.);#4=IFCCIRCLE(#124,9.);"),
    Path("IFCTRIMMEDCURVE(#3,(IFCPARAMETERVALUE(2.)),(IFCPARAMETERVALUE(9.)),.T.,.PARAMETER.);#3=IFCLINE(#100,#4);"
         "#4=IFCVECTOR(#121,3.);"),
    Path("IFCRATIONALBSPLINECURVEWITHKNOTS(2,(#101,#100,#102),.UNSPECIFIED.,.F.,.F.,(3,3),(0.,4.),.UNSPECIFIED.,(1.,2.,"
         "1.));"),
    Path("IFCOFFSETCURVE3D(#133,3.,.F.,#121);"),
    Path("IFCSEAMCURVE(#133,(#3),.CURVE3D.);#3=IFCPCURVE(#135,#114);"),
    Surface("IFCCURVEBOUNDEDPLANE(#135,#114,());"),
    Surface("IFCRATIONALBSPLINESURFACEWITHKNOTS(1,1,((#100,#101),(#102,#103)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),"
            "(0.,4.),(0.,4.),.UNSPECIFIED.,((1.,2.),(1.,1.)));"),
    Surface("IFCSURFACEOFLINEAREXTRUSION(#3,#123,#120,9.);#3=IFCARBITRARYOPENPROFILEDEF(.CURVE.,$,#114);"),
    Patch("IFCSURFACEOFREVOLUTION(#4,#123,#132);#4=IFCARBITRARYOPENPROFILEDEF(.CURVE.,$,#114);"),
    Patch("IFCCYLINDRICALSURFACE(#123,9.);"),
    Patch("IFCSPHERICALSURFACE(#123,9.);"),
    Patch("IFCTOROIDALSURFACE(#123,9.,3.);"),
};

// Wraps the lines in a file with one wall whose shape is item #1. The name "Wall" is what the
// tests later use to find its node and its GlobalId.
IfcFile FileOf(const std::string& lines, IfcFileOptions options = {}) {
  IfcFile file(lines, std::move(options));
  file.AddElement("IFCWALL", "Wall", "#1");
  return file;
}

// Flattens placements and vertices into one list, in the order the meshes were sent, so two shapes
// can be compared with ==. The comparison is exact and depends on order; triangle indices and
// colours take no part in it.
std::vector<double> Numbers(const Shape& shape) {
  std::vector<double> numbers;
  for (const auto& use : shape) {
    numbers.insert(numbers.end(), use.placement.begin(), use.placement.end());
    for (const Point& vertex : use.mesh->vertices) numbers.insert(numbers.end(), vertex.begin(), vertex.end());
  }
  return numbers;
}

// The text with the first digit of one number raised, for each number in turn.
std::vector<std::string> Edits(const std::string& text) {
  std::vector<std::string> edits;
  // Starts at 1 because the test below looks at the character before.
  for (size_t i = 1; i < text.size(); ++i) {
    // A digit counts as the start of a number only straight after a bracket or a comma. This
    // leaves alone references such as #100, digits inside entity names such as 3D, and later
    // digits of a number. "(40.,0.,0.)" gives three edits: "(50.,0.,0.)", "(40.,1.,0.)" and
    // "(40.,0.,1.)".
    if (!base::IsDigit(text[i]) || (text[i - 1] != '(' && text[i - 1] != ',')) continue;
    edits.push_back(text);
    // A 9 goes down to 8 instead, since the character after '9' is not a digit. Integers such as
    // point indices, degrees and multiplicities are edited like lengths, so an edit may also yield
    // a shape that can no longer be built.
    edits.back()[i] = text[i] == '9' ? '8' : static_cast<char>(text[i] + 1);
  }
  return edits;
}

// The full parse decides whether an edit matters, and the diff must then agree. The reverse is not
// required: a diff may report an update for an edit that leaves the mesh as it was, because such
// edits are skipped before the diff runs.
TEST(ShapeDiff, EveryNumberThatChangesAMeshUpdatesItsElement) {
  for (const std::string& shape : kShapes) {
    SCOPED_TRACE(shape);
    // The shapes number their entities below #100 and kShared starts at #100, so the two texts can
    // be joined without a clash.
    const IfcFile original = FileOf(shape + kShared);
    const std::vector<double> mesh = Numbers(Parsed(original)["Wall"].meshes);
    // A shape that draws nothing would make every comparison below pointless. ASSERT leaves the
    // whole test, so the shapes after a failing one are not tried.
    ASSERT_FALSE(mesh.empty());
    int changes = 0;
    // The shared entities are edited along with the shape. Most shapes use a few of them, and an
    // edit to one that is not used leaves the mesh equal and is passed over.
    for (const std::string& edit : Edits(shape + kShared)) {
      const IfcFile edited = FileOf(edit);
      TestHost host;
      host.Parse(edited);
      if (Numbers(host["Wall"].meshes) == mesh) continue;
      ++changes;
      // The host has parsed the edited file by now, and the diff goes from the original to the
      // edited text. ElementsAre with one entry also demands that the wall is reported once and
      // nothing else with it.
      host.Diff(original, edited);
      EXPECT_THAT(host.job.updated, ElementsAre(IfcFile::GuidOf("Wall"))) << edit;
    }
    // Without this the test would pass for a shape whose edits were all skipped as having no
    // effect.
    EXPECT_GT(changes, 0);

    TestHost host;
    // A file compared with itself may still send attributes and geometry data, but no mesh, no
    // solid and no removal.
    host.Diff(original, original);
    EXPECT_THAT(host.job.calls, testing::Each(testing::AnyOf(testing::StartsWith("attribute"), "geoData")));
  }
}

// Gives the number of elements that the diff reports as updated on a host that already holds
// `before`. The check for an error keeps a diff that failed early from passing as one that found
// no change.
size_t CountUpdates(const IfcFile& before, const IfcFile& after) {
  TestHost host;
  host.Parse(before);
  host.Diff(before, after);
  EXPECT_EQ(host.job.error, std::nullopt);
  return host.job.updated.size();
}

TEST(ShapeDiff, NoiseAndStylesAreNoChangeButUnitsAre) {
  const std::string block = "#1=IFCBLOCK(@origin,1.,1.,1.);";
  // Together with the next check this pins the tolerance for a length of 1: a difference of 1e-7
  // is noise, and 2e-7 is a change.
  EXPECT_EQ(CountUpdates(FileOf(block), FileOf("#1=IFCBLOCK(@origin,1.0000001,1.,1.);")), 0u);
  EXPECT_EQ(CountUpdates(FileOf(block), FileOf("#1=IFCBLOCK(@origin,1.0000002,1.,1.);")), 1u);
  // The styled item points at the block, and nothing in the block points back, so the wall's own
  // geometry is the same in both files.
  EXPECT_EQ(CountUpdates(FileOf(block), FileOf(block + "#2=IFCSTYLEDITEM(#1,(),'Red');")), 0u);
  // The text of the wall is identical here and just the length unit differs, so the diff has to
  // look beyond the entities of the shape. The count is bounded from below only.
  EXPECT_GE(CountUpdates(FileOf(block), FileOf(block, {.lengthUnit = "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)"})), 1u);
}

// Both versions hold the same box and the same sphere, and the wall refers to both. What differs
// is the context that each representation names, which decides the body that is drawn.
TEST(ShapeDiff, SeesWhichOfTwoBodiesIsDrawn) {
  const auto version = [](const std::string& contextOfBlock, const std::string& contextOfBall) {
    // #3 is a second context next to the file's own `@context`, so that one of the two bodies can
    // be put aside.
    IfcFile file(
        "#1=IFCBLOCK(@origin,1.,1.,1.);#2=IFCSPHERE(@origin,9.);"
        "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Sketch',3,1.E-5,@origin,$);");
    const std::string shape =
        file.Add("IFCPRODUCTDEFINITIONSHAPE($,$,(" +
                 file.Add("IFCSHAPEREPRESENTATION(" + contextOfBlock + ",'Body','CSG',(#1))") + "," +
                 file.Add("IFCSHAPEREPRESENTATION(" + contextOfBall + ",'Body','CSG',(#2))") + "))");
    // The wall is written by hand because it needs two representations. It takes its GlobalId from
    // GuidOf so that the diff matches it between the two versions.
    const std::string wall =
        file.Add("IFCWALL('" + IfcFile::GuidOf("Wall") + "',$,'Wall',$,$,@placement," + shape + ")");
    file.Add("IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(" + wall + "),@storey)");
    return file;
  };
  EXPECT_EQ(CountUpdates(version("@context", "#3"), version("@context", "#3")), 0u);
  // Swapping the contexts changes the drawn body from the box to the sphere, though neither of the
  // two solids was edited.
  EXPECT_EQ(CountUpdates(version("@context", "#3"), version("#3", "@context")), 1u);
}

// Covers references that a plain recursive walk would not survive: a cycle that never ends, and a
// chain deep enough to exhaust the stack.
TEST(ShapeDiff, EndsOnLoopsAndLongChains) {
  const auto loop = [](const std::string& size) {
    // #1 refers to #2 and #2 refers back to #1 twice, while the sphere #3 hangs from #1 alone.
    IfcFile file("#1=IFCBOOLEANRESULT(.UNION.,#2,#3);#2=IFCBOOLEANRESULT(.UNION.,#1,#1);#3=IFCSPHERE(@origin," + size +
                 ");");
    file.AddElement("IFCWALL", "A", "#1");
    file.AddElement("IFCWALL", "B", "#2");
    return file;
  };
  EXPECT_EQ(CountUpdates(loop("1."), loop("1.")), 0u);
  // Wall B starts at #2 and reaches the sphere only by way of #1. Both walls must be reported, so
  // what is found for #2 must not depend on where the walk entered the cycle.
  EXPECT_EQ(CountUpdates(loop("1."), loop("2.")), 2u);

  const auto chain = [](const std::string& x) {
    // The number that varies sits in the root placement, at the far end of the chain from the
    // walls.
    IfcFile file("#1=IFCBLOCK(@origin,1.,1.,1.);#2=IFCAXIS2PLACEMENT3D(#3,$,$);#3=IFCCARTESIANPOINT((" + x +
                 ",0.,0.));");
    std::string placement = file.Add("IFCLOCALPLACEMENT($,#2)");
    // Each placement is relative to the one before, so a walk with one call per link would nest
    // 50,000 calls.
    for (int i = 0; i < 50000; ++i) placement = file.Add("IFCLOCALPLACEMENT(" + placement + ",@origin)");
    for (const char* name : {"A", "B"}) file.AddElement("IFCWALL", name, "#1", placement);
    return file;
  };
  EXPECT_EQ(CountUpdates(chain("1."), chain("1.")), 0u);
  // Neither wall changes in its own entities; both move because the root of their shared chain
  // moves by 1.
  EXPECT_EQ(CountUpdates(chain("1."), chain("2.")), 2u);
}

// Elements that stay, grow, gain an opening, lose their shape, come and go.
IfcFile Version(bool isNew) {
  // The radius of the sphere is the one number that differs between the versions, and "Grown" is
  // the wall that uses it.
  IfcFile file(std::string("#1=IFCBLOCK(@origin,30.,3.,20.);#2=IFCBLOCK(@origin,5.,3.,9.);#3=IFCSPHERE(@origin,") +
               (isNew ? "9." : "8.") + ");");
  file.AddElement("IFCWALL", "Same", "#1");
  file.AddElement("IFCWALL", "Grown", "#3");
  const std::string wall = file.AddElement("IFCWALL", "Opened", "#1");
  file.AddElement("IFCWALL", "Emptied", isNew ? "" : "#2");
  // The two names give two GlobalIds, so the diff sees one element go and another come, although
  // they share the same box.
  file.AddElement("IFCWALL", isNew ? "Added" : "Removed", "#2");
  if (isNew) {
    const std::string opening =
        file.Add("IFCOPENINGELEMENT(@guid,$,'Door',$,$,@placement," + file.AddShape("#2") + ")");
    file.Add("IFCRELVOIDSELEMENT(@guid,$,$,$," + wall + "," + opening + ")");
  }
  return file;
}

TEST(ShapeDiff, LeavesTheHostAsIfItHadParsedTheNewFile) {
  // Run backwards, the same pair makes the sphere shrink, closes the opening, gives a shape back
  // and swaps the roles of "Added" and "Removed".
  for (const bool forwards : {true, false}) {
    const IfcFile before = Version(!forwards), after = Version(forwards);
    TestHost host;
    host.Parse(before);
    host.Diff(before, after);
    // These are "Grown", "Opened" and "Emptied" in either direction. Elements that come or go are
    // not counted as updated, and "Same" must not appear.
    EXPECT_EQ(host.job.updated.size(), 3u);

    const Model expected = Parsed(after);
    EXPECT_EQ(host.solids, expected.solids);
    // With equal counts and each expected node compared below, a node left over from the old file
    // would show up here.
    ASSERT_EQ(host.nodes.size(), expected.nodes.size());
    for (const auto& [globalId, node] : expected.nodes) {
      EXPECT_EQ(host[globalId].parentGlobalId, node.parentGlobalId);
      EXPECT_EQ(host[globalId].state, node.state);
      EXPECT_EQ(Numbers(host[globalId].meshes), Numbers(node.meshes)) << node.name;
    }
  }
}

}  // namespace
