/*
 * Checks which colour the meshes of a parsed IFC element get, and which source wins when several
 * could give one. The fixture's tests write a small IFC model through the shared file, parse it
 * and compare the element's colours, in mesh order, with packed values. Entities have to be added
 * before the parse that is to see them. The last test uses no IFC file and asks the colour lookup
 * directly, with style descriptions in JSON.
 */
#include "Qostra/Parser/StyleColors.h"
#include "ShapeFile.h"
#include "support/CheckLines.h"

namespace {

using namespace testing;
using namespace test_host;

// Packed as red, green, blue and alpha from the highest byte down. Grey is 100 (0x64) in each of
// its three parts and opaque.
constexpr unsigned kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kGrey = 0x646464FF;

class Colors : public Test {
 protected:
  std::string Cube() { return file.Block("1.,1.,1."); }

  // The links run towards the material: a styled item, its representation, then a definition that
  // names the material. The returned reference is therefore all that a caller needs to pass on.
  // Each call adds a new material, so calls with different styles do not mix although the name is
  // the same.
  std::string Material(const std::string& style) {
    const std::string material = file.Add("IFCMATERIAL('Material')");
    const std::string item = file.Add("IFCSTYLEDITEM($,(" + style + "),$)");
    const std::string look = file.Add("IFCSTYLEDREPRESENTATION(@context,$,$,(" + item + "))");
    file.Add("IFCMATERIALDEFINITIONREPRESENTATION($,$,(" + look + ")," + material + ")");
    return material;
  }

  // The object may be an element or a type; both are associated in this way below.
  void Associate(const std::string& object, const std::string& material) {
    file.Add("IFCRELASSOCIATESMATERIAL(@guid,$,$,$,(" + object + ")," + material + ")");
  }

  // Must stay above the styles: members are initialised in the order of their declaration, and the
  // initialisers below write into this file.
  ShapeFile file;
  const std::string red = file.Style("1.,0.,0.");
  const std::string green = file.Style("0.,1.,0.");
  // The name matters here: a bare IFCMATERIAL('Sky') with no representation of its own is expected
  // to turn blue through it.
  const std::string blue = file.Style("0.,0.,1.", "$", "'Sky'");
};

TEST_F(Colors, WithoutAStyleComeFromTheExactClass) {
  // IFCWALLSTANDARDCASE is a subtype of IFCWALL, yet it comes out white and not grey, so a class
  // does not inherit the colour of its parent.
  const std::pair<std::string, unsigned> cases[] = {{"IFCWALL", kGrey},
                                                    {"IFCWALLSTANDARDCASE", 0xFFFFFFFF},
                                                    {"IFCWINDOW", 0xB0C4DE32},
                                                    {"IFCFURNISHINGELEMENT", 0xF5F5F5B2}};
  for (const auto& [keyword, color] : cases) file.AddElement(keyword, keyword, Cube());
  const Model model = Parsed(file);
  for (const auto& [keyword, color] : cases) EXPECT_THAT(ColorsOf(model[keyword]), ElementsAre(color)) << keyword;
}

TEST_F(Colors, OfGlassKeepTheirTransparencyUnlessWindowsAreStandard) {
  // The null style and the curve style give no surface colour and are passed over. In the surface
  // style, green 0.5 becomes 0x80, and a transparency of 0.2 leaves an alpha of 0.8 * 255 = 204,
  // which is 0xCC.
  const std::string assignment = file.Add("IFCPRESENTATIONSTYLEASSIGNMENT((IFCNULLSTYLE(.NULL.)," +
                                          file.Add("IFCCURVESTYLE()") + "," + file.Style("1.,0.5,0.", "0.2") + "))");
  const std::string pane = file.Styled(Cube(), assignment);
  file.AddElement("IFCWINDOW", "Window", pane);
  file.AddElement("IFCDOOR", "Door", pane);
  EXPECT_THAT(ColorsOf(Parsed(file)["Window"]), ElementsAre(0xFF8000CC));

  TessellationParameters parameters = DefaultParameters();
  // Window and door share one pane, so the door's unchanged colour shows that the switch goes by
  // the element's class and not by the glass.
  parameters.windowStandardColor = true;
  const Model model = Parsed(file, parameters);
  EXPECT_THAT(ColorsOf(model["Window"]), ElementsAre(0xB0C4DE32));
  EXPECT_THAT(ColorsOf(model["Door"]), ElementsAre(0xFF8000CC));
}

TEST_F(Colors, ComeFromTheItemThenItsMappedItemsThenTheMaterial) {
  // One styled and one bare cube, so each use of the map yields two colours: red stays red, and
  // the second shows what the bare cube falls back to.
  const std::string map = file.Map(file.Styled(Cube(), red) + "," + Cube());
  const std::string styledUse = file.Styled(file.Mapped(map), green);
  // Two more maps lie between the green style and the cubes, and green must still reach the bare
  // one.
  const std::string nestedUse = file.Styled(file.Mapped(file.Map(file.Mapped(file.Map(file.Mapped(map))))), green);
  // The middle use has no style of its own, so its bare cube falls through to the material: the
  // blue in fourth place.
  Associate(file.AddElement("IFCWALL", "Wall", styledUse + "," + file.Mapped(map) + "," + nestedUse), Material(blue));
  EXPECT_THAT(ColorsOf(Parsed(file)["Wall"]), ElementsAre(kRed, kGreen, kRed, kBlue, kRed, kGreen));
}

TEST_F(Colors, ComeFromOneMaterialOfTheElementOrOfItsType) {
  // The second argument is the text between the keyword and the material, so it fills the
  // attributes that come first. Red stands first in the result, whichever of the two calls runs
  // first.
  const auto pair = [&](const std::string& keyword, const std::string& before) {
    return file.Add(keyword + before + Material(red) + ")") + "," + file.Add(keyword + before + Material(green) + ")");
  };
  const std::string layers = file.Add("IFCMATERIALLAYERSET((" + pair("IFCMATERIALLAYER", "(") + "))");
  const std::string profiles = file.Add("IFCMATERIALPROFILESET($,$,(" + pair("IFCMATERIALPROFILE", "($,$,") + "))");
  // Of the sets, the first member counts: red. A layer set usage on an element gives the second of
  // its two layers instead, and a profile set usage the first; on a type, both leave the wall
  // grey. A material list gives no colour, and a style is found by the material's name only if the
  // case matches.
  const struct {
    std::string material;
    unsigned onElement, onType;
  } cases[] = {
      {Material(green), kGreen, kGreen},
      {layers, kRed, kRed},
      {file.Add("IFCMATERIALLAYERSETUSAGE(" + layers + ")"), kGreen, kGrey},
      {profiles, kRed, kRed},
      {file.Add("IFCMATERIALPROFILESETUSAGE(" + profiles + ")"), kRed, kGrey},
      {file.Add("IFCMATERIALCONSTITUENTSET($,$,(" + pair("IFCMATERIALCONSTITUENT", "($,$,") + "))"), kRed, kRed},
      {file.Add("IFCMATERIALLIST((" + Material(red) + "))"), kGrey, kGrey},
      {file.Add("IFCMATERIAL('Sky')"), kBlue, kBlue},
      {file.Add("IFCMATERIAL('sky')"), kGrey, kGrey}};
  for (const auto& [material, onElement, onType] : cases) {
    Associate(file.AddElement("IFCWALL", "Own" + material, Cube()), material);
    // This wall has no material of its own and can get one only through its type.
    const std::string type = file.Add("IFCWALLTYPE(@guid)");
    file.Add("IFCRELDEFINESBYTYPE(@guid,$,$,$,(" + file.AddElement("IFCWALL", "Typed" + material, Cube()) + ")," +
             type + ")");
    Associate(type, material);
  }
  const Model model = Parsed(file);
  for (const auto& [material, onElement, onType] : cases) {
    EXPECT_THAT(ColorsOf(model["Own" + material]), ElementsAre(onElement)) << material;
    EXPECT_THAT(ColorsOf(model["Typed" + material]), ElementsAre(onType)) << material;
  }
}

TEST_F(Colors, OfAShapeAspectAreThoseOfTheConstituentOfItsName) {
  // Both start out blue, so a green pane can only come from the constituent.
  const std::string pane = file.Styled(Cube(), blue), handle = file.Styled(Cube(), blue);
  const std::string map = file.Map(pane + "," + handle + "," + Cube());
  for (const auto& [item, name] : {std::pair(pane, "'Glazing'"), std::pair(handle, "'Hardware'")}) {
    // The aspect reaches the item through a further representation that lists the same item, not a
    // copy of it.
    const std::string part = file.Add("IFCSHAPEREPRESENTATION(@context,'Body','CSG',(" + item + "))");
    file.Add("IFCSHAPEASPECT((" + part + ")," + name + ",$,.T.," + map + ")");
  }
  const std::string frame = file.Add("IFCMATERIALCONSTITUENT('Frame',$," + Material(red) + ")");
  const std::string glazing = file.Add("IFCMATERIALCONSTITUENT('Glazing',$," + Material(green) + ")");
  Associate(file.AddElement("IFCWINDOW", "Window", file.Mapped(map)),
            file.Add("IFCMATERIALCONSTITUENTSET($,$,(" + frame + "," + glazing + "))"));
  // The pane takes green from the constituent named like its aspect, over its own blue. No
  // constituent is named 'Hardware', so the handle stays blue. The bare cube has no aspect and
  // takes the first constituent's red.
  EXPECT_THAT(ColorsOf(Parsed(file)["Window"]), ElementsAre(kGreen, kBlue, kRed));
}

// The state tells of the name; the item is drawn all the same.
TEST_F(Colors, AStyledItemWhoseNameCannotBeDecodedStillColoursAWholeItem) {
  // D800 is one half of a surrogate pair and stands for no character alone, so the name cannot be
  // decoded.
  const std::string item = Cube();
  file.Add("IFCSTYLEDITEM(" + item + ",(" + red + "),'\\X2\\D800\\X0\\')");
  file.AddElement("IFCWALL", "Wall", item);
  const Model model = Parsed(file);
  EXPECT_EQ(model["Wall"].state, QOSTRA_STATE_TRANSLATION_ERRORS);
  EXPECT_NEAR(Volume(model["Wall"].meshes), 1, 1e-9);
  EXPECT_THAT(ColorsOf(model["Wall"]), ElementsAre(kRed));
}

TEST_F(Colors, OfAColourMapSplitAFaceSet) {
  const std::string three = "(1.,0.,0.),(0.,1.,0.),(0.,0.,1.)";
  // Ten indices for twelve triangles. Six name red; 0 and 9 are out of range and the last two
  // triangles have none, and these four turn red too: 6 + 2 + 2 = 10. Two are blue, and green is
  // left without a triangle but keeps its place among the parts.
  const std::string map = file.Map(file.Coloured(file.TriangulatedCube(), three, "3,3,1,1,1,1,1,1,0,9"));
  file.AddElement("IFCWALL", "First", file.Mapped(map));
  file.AddElement("IFCWALL", "Second", file.Mapped(map, "0.,0.,500."));
  file.AddElement("IFCWALL", "Single", file.Coloured(file.TriangulatedCube(), "(0.,1.,0.)", "1"));
  // A polygonal face set is not split: it stays one part in the first colour, although the indices
  // name the third.
  file.AddElement("IFCWALL", "Polygons", file.Coloured(file.PolygonalCube(), three, "3,3,3,3,3,3,3"));

  const Model model = Parsed(file);
  const Shape& parts = model["Second"].meshes;
  ASSERT_THAT(ColorsOf(model["Second"]), ElementsAre(kRed, kGreen, kBlue));
  EXPECT_EQ(parts[0].uuid, model["First"].meshes.at(0).uuid);
  EXPECT_EQ(TriangleCount({parts[0]}), 10);
  EXPECT_EQ(TriangleCount({parts[1]}), 0);
  // The blue part is the cube's bottom, two triangles in the plane z = 500.
  EXPECT_THAT(Box({parts[2]}), BoxIs({0, 0, 500, 100, 100, 500}));
  EXPECT_NEAR(Volume(parts), 1e6, 1e-3);
  EXPECT_EQ(model.solids.at(file.GuidOf("Second")).box, (Bounds{0, 0, 500, 100, 100, 600}));
  EXPECT_THAT(ColorsOf(model["Single"]), ElementsAre(kGreen));
  EXPECT_THAT(ColorsOf(model["Polygons"]), ElementsAre(kRed));
}

// A triangle that names a point that is not there is left out, and each of the others keeps its own colour.
TEST_F(Colors, OfAColourMapStayWithTheirTrianglesWhenOneIsBad) {
  const std::string corners =
      file.Add("IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(100.,0.,0.),(100.,100.,0.),(0.,100.,0.)))");
  // The second triangle names a ninth point where there are four. Were colours handed out after it
  // is dropped, the triangle (1,3,4) would turn green instead of blue.
  file.AddElement("IFCWALL", "Square",
                  file.Coloured(file.Add("IFCTRIANGULATEDFACESET(" + corners + ",$,.T.,((1,2,3),(1,3,9),(1,3,4)))"),
                                "(1.,0.,0.),(0.,1.,0.),(0.,0.,1.)", "1,2,3"));
  TessellationParameters parameters = DefaultParameters();
  for (const bool meshOnly : {false, true}) {
    SCOPED_TRACE(meshOnly ? "mesh only" : "with solids");
    parameters.meshOnlyFaceSets = meshOnly;
    Model model;
    EXPECT_EQ(CheckLines([&] { model = Parsed(file, parameters); }), "");
    const Shape& parts = model["Square"].meshes;
    ASSERT_THAT(ColorsOf(model["Square"]), ElementsAre(kRed, kGreen, kBlue));
    EXPECT_EQ(TriangleCount({parts[0]}), 1);
    EXPECT_EQ(TriangleCount({parts[1]}), 0);
    EXPECT_EQ(TriangleCount({parts[2]}), 1);
    EXPECT_THAT(Box({parts[2]}), BoxIs({0, 0, 0, 100, 100, 0}));
  }
}

TEST(StyleColors, AnUnusableStyleYieldsToTheNextButAColourlessOneDoesNot) {
  using Qostra::IfcColor;
  // The leading 1 in the list is not a style and has to be stepped over.
  const auto shading = [](const std::string& members) {
    return R"({"Styles":[1,{"SurfaceStyleShading":{)" + members + "}}]}";
  };
  const IfcColor next{0, 0, 255, 255};
  // A missing component or a transparency that is not a number makes a style unusable, and the
  // search goes on. Values are not clamped: red 2 gives 2 * 255 = 510, and transparency 1 gives
  // alpha 0. A readable style without shading ends the search with no colour.
  const std::pair<std::string, std::optional<IfcColor>> cases[] = {
      {"not JSON", next},
      {shading(R"("SurfaceColour":{"Red":1,"Green":1})"), next},
      {shading(R"("SurfaceColour":{"Red":1,"Green":1,"Blue":1},"Transparency":true)"), next},
      {shading(R"("SurfaceColour":{"Red":2,"Green":0,"Blue":0},"Transparency":1)"), IfcColor{510, 0, 0, 0}},
      {R"({"Styles":[{"SurfaceStyleLighting":{}}]})", std::nullopt},
      {"{}", std::nullopt}};
  constexpr auto kSurface = ifcapi::IfcType::IfcSurfaceStyle;
  for (const auto& [description, color] : cases) {
    const ifcapi::StyleCatalogue catalogue{
        {"", {1, kSurface, description}},
        {"", {2, kSurface, shading(R"("SurfaceColour":{"Red":0,"Green":0,"Blue":1})")}}};
    // Style 7 is not in the catalogue and must be passed over as well; style 2 is the blue that
    // the cases call next.
    EXPECT_EQ(Qostra::StyleColors(catalogue).Find({.styles = {{kSurface, 7}, {kSurface, 1}, {kSurface, 2}}}), color)
        << description;
  }
}

}  // namespace
