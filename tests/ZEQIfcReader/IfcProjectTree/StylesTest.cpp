/*
 * Reads small IFC snippets into a style catalogue and checks its keys, its order and the JSON text
 * that describes each style. Each snippet goes through a reader and a translator, which gives a
 * catalogue of entries with id, type and properties, sorted by cleaned name and then by id. The
 * later tests cover names that cannot be decoded and the default styles that are added to a
 * catalogue already filled.
 */
#include "TreeFixture.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTranslator.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcStyleImpl.h"

namespace ifcapi {
namespace {

using namespace testing;

StyleCatalogue CatalogueOf(const std::string& lines) {
  return IfcTranslator(std::make_shared<TIfcReader>(IfcFile(lines).Read()), false).ParseStyles();
}

TEST(StyleCatalogue, DescriptionsMirrorTheEntities) {
  // Added to the lines of each case below, so a case must keep its own ids clear of #10 to #13.
  const std::string shared = R"(
#10=IFCCOLOURRGB($,1.,0.5,0.);
#11=IFCDRAUGHTINGPREDEFINEDCOLOUR('red');
#12=IFCDIRECTION((0.,1.));
#13=IFCCARTESIANPOINT((1.5,2.));)";
  // Keys come out in alphabetical order, not in the red, green, blue order of the entity.
  const std::string rgb = R"({"Blue":0,"Green":0.5,"Red":1})";
  // Attributes given as $ leave no key behind. A curve width appears when it is a length measure
  // (0.5) and is dropped when it is an area measure. Fill tiles become an empty object, and a
  // curve style used by a hatching is reduced to its id, as in {"id":4}.
  const std::pair<std::string, std::string> cases[] = {
      {"#1=IFCSURFACESTYLE($,.BOTH.,(#2));#2=IFCSURFACESTYLESHADING(#10,0.25);",
       R"({"Side":"BOTH","Styles":[{"SurfaceStyleShading":{"SurfaceColour":)" + rgb +
           R"(,"Transparency":0.25}}],"id":1})"},
      {"#1=IFCSURFACESTYLE($,$,(#2));"
       "#2=IFCSURFACESTYLERENDERING($,$,IFCNORMALISEDRATIOMEASURE(0.5),$,$,$,#10,IFCSPECULAREXPONENT(64.),.FLAT.);",
       R"({"Styles":[{"SurfaceStyleRendering":{"DiffuseColour":{"NormalisedRatioMeasure":0.5},"ReflectanceMethod":"FLAT",)"
       R"("SpecularColour":)" +
           rgb + R"(,"SpecularHighlight":{"SpecularExponent":64}}}],"id":1})"},
      {"#1=IFCSURFACESTYLE($,$,(#2,#3,#4));#2=IFCSURFACESTYLEREFRACTION($,$);"
       "#3=IFCEXTERNALLYDEFINEDSURFACESTYLE('here',$,'Oak');#4=IFCSURFACESTYLELIGHTING($,$,$,#10);",
       R"({"Styles":[{"SurfaceStyleRefraction":{}},{"ExternallyDefinedSurfaceStyle":{"Location":"here","Name":"Oak"}},)"
       R"({"SurfaceStyleLighting":{"ReflectanceColour":)" +
           rgb + R"(}}],"id":1})"},
      {"#1=IFCSURFACESTYLE($,$,(#2));#2=IFCSURFACESTYLEWITHTEXTURES((#3,#5));#3=IFCIMAGETEXTURE(.T.,.F.,$,#4,('A'),'a."
       "png');"
       "#4=IFCCARTESIANTRANSFORMATIONOPERATOR2D(#12,$,#13,$);#5=IFCPIXELTEXTURE($,$,$,$,(),1,1,1,(\"0FF\"));",
       R"({"Styles":[{"SurfaceStyleWithTextures":{"Textures":[{"Parameter":["A"],"RepeatS":true,"RepeatT":false,)"
       R"("TextureTransform":{"Axis1":[0,1],"LocalOrigin":[1.5,2]},"UrlReference":"a.png"},)"
       R"({"ColourComponents":1,"Height":1,"Pixel":["MABGAEYA"],"Width":1}]}}],"id":1})"},
      {"#1=IFCCURVESTYLE($,#2,IFCLENGTHMEASURE(0.5),#11);#2=IFCCURVESTYLEFONTANDSCALING($,#3,2.);#3=IFCCURVESTYLEFONT($"
       ",());",
       R"({"CurveColour":{"DefName":"red"},"CurveFont":{"CurveStyleFontAndScaling":{"CurveFont":)"
       R"({"CurveStyleFont":{"PatternList":[]}},"CurveFontScaling":2}},"CurveWidth":0.5,"id":1})"},
      {"#1=IFCCURVESTYLE($,#2,IFCAREAMEASURE(1.));#2=IFCDRAUGHTINGPREDEFINEDCURVEFONT('dotted');",
       R"({"CurveFont":{"PreDefinedCurveFont":{"DefName":"dotted"}},"id":1})"},
      {"#1=IFCFILLAREASTYLE($,(#10,#2,#3));#2=IFCFILLAREASTYLETILES();#3=IFCFILLAREASTYLEHATCHING(#4,#5,$,#13,45.);"
       "#4=IFCCURVESTYLE();#5=IFCVECTOR(#12,3.);",
       R"({"FillStyles":[{"Colour":)" + rgb +
           R"(},{},{"FillAreaStyleHatching":{"HatchLineAngle":45,"HatchLineAppearance":{"id":4},)"
           R"("PatternStart":[1.5,2],"StartOfNextHatchLine":{"RepeatFactor":{"Magnitude":3,"Orientation":[0,1]}}}}],"id":1})"},
      {"#1=IFCTEXTSTYLE($,#2,#3,#4);#2=IFCTEXTSTYLEFORDEFINEDFONT(#11,$);"
       "#3=IFCTEXTSTYLETEXTMODEL(IFCDESCRIPTIVEMEASURE('wide'),'left');#4=IFCTEXTSTYLEFONTMODEL('Serif');",
       R"({"TextCharacterAppearance":{"Colour":{"DefName":"red"}},"TextFontStyle":{},)"
       R"("TextStyle":{"TextStyleTextModel":{"TextAlign":"left","TextIndent":"wide"}},"id":1})"}};
  for (const auto& [lines, description] : cases) {
    const StyleCatalogue catalogue = CatalogueOf(lines + shared);
    // Stops here on an empty catalogue, because begin() could not be dereferenced below.
    ASSERT_FALSE(catalogue.empty());
    // The hatching case holds two unnamed styles, #1 and #4, so taking the first entry relies on
    // equal names being ordered by id.
    EXPECT_EQ(catalogue.begin()->second.properties, description);
  }
}

TEST(StyleCatalogue, IsKeyedByCleanedNamesWithNamesakesByAscendingId) {
  // The file lists #3 before #2 to show that ids decide the order and not the position in the
  // file. The escape \X\09 is a tab, which cleaning turns into a space, so both names become "a b"
  // and share a key. A name given as $ is filed under the empty key.
  const StyleCatalogue catalogue = CatalogueOf(R"(
#3=IFCCURVESTYLE('a b');
#2=IFCSURFACESTYLE('a\X\09b');
#4=IFCTEXTSTYLE($);)");
  EXPECT_THAT(catalogue,
              ElementsAre(Pair("", FieldsAre(4, IfcType::IfcTextStyle, _)),
                          Pair("a b", FieldsAre(2, IfcType::IfcSurfaceStyle, StartsWith(R"({"Name":"a b")"))),
                          Pair("a b", FieldsAre(3, IfcType::IfcCurveStyle, _))));
}

// Counted are the names of styles and of external references, descriptive sizes, and whatever a hatch line counts.
TEST(StyleCatalogue, LeavesOutAStyleWithANameThatCouldNotBeDecoded) {
  // D800 and DFFF are halves of a surrogate pair and encode no character alone, while 00FC is a
  // valid letter. One such half drops the style that contains it, even when it sits deeper: #7
  // goes because of the name of the curve style #9 that its hatching uses.
  const StyleCatalogue catalogue = CatalogueOf(R"(
#2=IFCSURFACESTYLE('a\X2\D800\X0\',.BOTH.,());
#3=IFCCURVESTYLE('\X2\00FC\X0\');
#4=IFCFILLAREASTYLE('b\X2\DFFF\X0\',());
#5=IFCSURFACESTYLE('external',.BOTH.,(#6));
#6=IFCEXTERNALLYDEFINEDSURFACESTYLE('here',$,'O\X2\D800\X0\ak');
#7=IFCFILLAREASTYLE('hatched',(#8));
#8=IFCFILLAREASTYLEHATCHING(#9,IFCPOSITIVELENGTHMEASURE(1.),$,$,45.);
#9=IFCCURVESTYLE('c\X2\D800\X0\');
#10=IFCTEXTSTYLE('sized',$,#11,#12);
#11=IFCTEXTSTYLETEXTMODEL(IFCDESCRIPTIVEMEASURE('w\X2\D800\X0\'),$);
#12=IFCTEXTSTYLEFONTMODEL('Serif');
#13=IFCTEXTSTYLE('font',$,$,#14);
#14=IFCEXTERNALLYDEFINEDTEXTFONT('here',$,'F\X2\D800\X0\');
#15=IFCSURFACESTYLE('kept',.BOTH.,(#16));
#16=IFCEXTERNALLYDEFINEDSURFACESTYLE('h\X2\D800\X0\',$,'Oak');)");
  // The undecodable text in #16 is a location, not a name, so #15 stays and the bad character is
  // replaced by U+FFFD. "kept" precedes the other key because the UTF-8 bytes of that letter sort
  // after ASCII.
  EXPECT_THAT(catalogue,
              ElementsAre(Pair("kept", FieldsAre(15, IfcType::IfcSurfaceStyle, HasSubstr("\"Location\":\"h\uFFFD\""))),
                          Pair("\u00FC", FieldsAre(3, IfcType::IfcCurveStyle, "{\"Name\":\"\u00FC\",\"id\":3}"))));
}

TEST(StyleCatalogue, TakesEachDefaultStyleOnceUnderANewId) {
  // The file's highest id is 6, so the added style must receive 7.
  StyleCatalogue catalogue = CatalogueOf("#6=IFCCURVESTYLE($);");
  const std::string key = AddDefaultStyles(IfcType::IfcWindow, catalogue);
  // The second call finds the style under its key and adds nothing, which leaves two entries: the
  // one read from the file and the default.
  EXPECT_EQ(AddDefaultStyles(IfcType::IfcWindow, catalogue), "IfcWindow default style");
  ASSERT_THAT(catalogue, SizeIs(2));
  EXPECT_THAT(catalogue.find(key)->second.properties,
              AllOf(HasSubstr(R"({"SurfaceColour":{"Blue":0.8)"), EndsWith(R"("Transparency":0.88}}],"id":7})")));

  // The same element type can ask for a different kind of style: for a lamp the curve style is
  // yellow (red 1, green 1, blue 0) with width 1, and it carries the id passed in.
  EXPECT_EQ(TIfcStyleImpl(IfcType::IfcCurveStyle, IfcType::IfcLamp, "Lamp", 8).toStyle(8).second.properties,
            R"({"CurveColour":{"Blue":0,"Green":1,"Red":1},"CurveWidth":1,"Name":"Lamp","id":8})");
}

}  // namespace
}  // namespace ifcapi
