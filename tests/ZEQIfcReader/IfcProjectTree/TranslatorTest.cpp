/*
 * Drives the translator from loading a file to composing the geometry of an element, and reads its
 * error log after each stage. A request looks up an entity in the open reader, converts it and
 * returns instances with a styles table; when it gives nothing, the log usually tells why. The log
 * grows until it is cleared, so the tests drain it between stages and compare whole lists of
 * lines.
 */
#include "TreeFixture.h"
#include "ZEQIfcReader/IfcProjectTree/IfcSolid.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTranslator.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcConverter.h"

namespace ifcapi {
namespace {

using namespace testing;

// The wall #4 reaches its block #1 through #3 and #2. The styled item #7 points at the same block,
// which is how the instance gets the name 'Paint' and the unnamed curve style #8.
constexpr char kWall[] = R"(
#1=IFCBLOCK(@origin,1.,1.,1.);
#2=IFCSHAPEREPRESENTATION(@context,'Body','CSG',(#1));
#3=IFCPRODUCTDEFINITIONSHAPE($,$,(#2));
#4=IFCWALL(Wall,$,$,@placement,#3);
#5=IFCOPENINGELEMENT(Hole);
#6=IFCRELVOIDSELEMENT(@guid,$,$,$,#4,#5);
#7=IFCSTYLEDITEM(#1,(#8),'Paint');
#8=IFCCURVESTYLE();)";

// The lines are copied out before ClearErrors empties the log, so the next call returns just what
// was added since.
std::vector<std::string> TakeLog(IfcTranslator& translator) {
  const std::vector<std::string> lines(translator.ErrorBegin(), translator.ErrorEnd());
  translator.ClearErrors();
  return lines;
}

TEST(Translator, KeepsItsModelUnlessALoadIsForcedAndSucceeds) {
  // A centimetre is 10 mm, which tells this model apart from the other file, whose unit is 1 mm.
  const auto reader = ReaderOf(kWall, {.lengthUnit = "IFCSIUNIT(*,.LENGTHUNIT.,.CENTI.,.METRE.)"});
  const IfcFile other;
  IfcTranslator translator(reader, true);
  // Refused because a model is open and the load is not forced. The next call is forced but its
  // file cannot be used, and that must not cost the open model either.
  EXPECT_FALSE(translator.LoadFromIfcFile(other.Path(), false));
  EXPECT_FALSE(translator.LoadFromIfcFile("no/such.ifc", true));

  // The copy shares the reader but gets its own converter with the same units. It starts with an
  // empty log although the original holds two lines by now.
  IfcTranslator copy = translator;
  EXPECT_THAT(TakeLog(translator), ElementsAre("Ifc Reader is exist already", "Ifc file is not corrected"));
  EXPECT_THAT(TakeLog(copy), IsEmpty());
  EXPECT_EQ(copy.GetIfcFile(), reader);
  EXPECT_NE(copy.GetIfcConverter(), translator.GetIfcConverter());
  EXPECT_DOUBLE_EQ(copy.GetIfcConverter()->units.GetMillimetresPerUnit(), 10);

  EXPECT_TRUE(translator.LoadFromIfcFile(other.Path(), true));
  EXPECT_TRUE(translator.IsSame(other.Path()));
  EXPECT_DOUBLE_EQ(translator.GetIfcConverter()->units.GetMillimetresPerUnit(), 1);
  translator.Close();
  EXPECT_FALSE(translator.IsSame(other.Path()));
}

TEST(Translator, ComposesTheItemsOfTheContextAskedFor) {
  const IfcProjectTree tree = TreeOf(kWall);
  const TIfcElement& wall = ElementNamed(tree, "Wall");
  IfcTranslator translator(tree.GetIfcFileReader(), true);
  // With context 0 the wall's single item is found.
  const auto instances = translator.CreateElementComposition(wall, 0, true, {});
  ASSERT_THAT(instances, SizeIs(1));
  EXPECT_EQ(instances[0].globalId, "Wall");
  EXPECT_THAT(instances[0].stylesTable, FieldsAre("Paint", ElementsAre(FieldsAre(IfcType::IfcCurveStyle, 8, ""))));
  // The third argument is false here, and the instance comes back without a global id.
  EXPECT_EQ(translator.CreateElementComposition(wall, tree.GetNearest3DContextId(), false, {}).at(0).globalId, "");
  // No item belongs to context 12. That gives an empty result and, as the next check shows, no log
  // line.
  EXPECT_THAT(translator.CreateElementComposition(wall, 12, true, {}), IsEmpty());
  EXPECT_THAT(TakeLog(translator), IsEmpty());
}

TEST(Translator, NamesAStyledItemThatCouldNotBeDecodedUnknownAndCountsIt) {
  std::string wall = kWall;
  // The 7 characters replaced are 'Paint' with its two quotes.
  wall.replace(wall.find("'Paint'"), 7, R"('Pa\X2\D800\X0\int')");
  const IfcProjectTree tree = TreeOf(wall);
  IfcTranslator translator(tree.GetIfcFileReader(), true);
  const auto instances = translator.CreateElementComposition(ElementNamed(tree, "Wall"), 0, true, {});
  ASSERT_THAT(instances, SizeIs(1));
  // One undecodable character replaces the whole name, yet the instance and its style are still
  // delivered.
  EXPECT_THAT(instances[0].stylesTable, FieldsAre("UNKNOWN", ElementsAre(FieldsAre(IfcType::IfcCurveStyle, 8, ""))));
  // The summary for the element comes first, and the cause follows one level deeper, as the number
  // before the bracket shows.
  EXPECT_THAT(TakeLog(translator), ElementsAre("1> The creation of Element Composition 'Wall' has 1 errors",
                                               "2> Getting the Styles Table for Item #1 had 1 conversion errors"));
}

TEST(Translator, SaysWhyItGivesNothing) {
  const IfcProjectTree tree = TreeOf(kWall);
  IfcTranslator translator;
  // This request fails before logErrors is set, so just its repetition below shows up in the log.
  EXPECT_FALSE(translator.CreateSolid({.id = 1}));
  translator.logErrors = true;
  EXPECT_FALSE(translator.CreateSolid({.id = 1}));
  translator.CreateElementComposition(ElementNamed(tree, "Wall"), 0, true, {});
  EXPECT_THAT(TakeLog(translator),
              ElementsAre("1> The creation of Solid #1 has error: The Reader not open",
                          "1> The creation of Element Composition 'Wall' has error: The Reader not open"));

  translator.LoadFromIfcFile(tree.GetIfcFileReader());
  // Entity #1 is a block and not a curve. This failure adds no line, so the log below starts with
  // Solid #2.
  EXPECT_FALSE(translator.CreateCurve({.id = 1}));
  EXPECT_FALSE(translator.CreateSolid({.id = 2}));
  EXPECT_FALSE(translator.CreateSolid({.id = 7, .globalId = "Wall"}));
  // The global id must match an object: entity #1 exists, but "Nobody" does not, so the request
  // fails.
  EXPECT_FALSE(translator.CreateSolid(IfcTranslator::Request(1, "Nobody")));
  translator.CreateStructureComposition(NodeNamed(tree, "Site").data, 0, {});
  EXPECT_THAT(TakeLog(translator), ElementsAre("1> The creation of Solid #2 has error: The Element not found",
                                               "1> The Solid #7 not converted",
                                               "1> The search for Object 'Nobody' has error: The Element not found",
                                               "1> The creation of Structure Composition '" + IfcFile::GuidOf("Site") +
                                                   "' has error: The Structure not have representation"));
}

}  // namespace
}  // namespace ifcapi
