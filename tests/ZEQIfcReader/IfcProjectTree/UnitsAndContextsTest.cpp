/*
 * Checks how units and representation contexts are read from IFC text and what is left of them
 * after a trip through a variant map. Each test writes a small file, reads it and looks at the
 * resulting objects; the map tests then build a copy and compare that with the values in the text.
 * The context tests share one text, which brings its own project and site and is therefore read
 * without the skeleton.
 */
#include "TreeFixture.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/ProjectUnits.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/UnitVariants.h"
#include "ZEQKernel/Variant.h"

namespace ifcapi {
namespace {

using testing::ElementsAre;
using ZEQ::VariantArray;
using ZEQ::VariantMap;

TEST(ProjectUnits, TheAngleFactorFollowsTheChainOfConversions) {
  const std::string radian = "#2=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);";
  // Refers to #1, so a row that uses this unit has to define #1 in its lines.
  const std::string converted = "IFCCONVERSIONBASEDUNIT($,.PLANEANGLEUNIT.,'Turn',#1)";
  const struct {
    std::string unit;
    std::string lines;
    double factor;
  } cases[] = {
      {"IFCSIUNIT(*,.PLANEANGLEUNIT.,.MILLI.,.RADIAN.)", "", 0.001},
      {"IFCSIUNIT(*,.TIMEUNIT.,.MILLI.,.SECOND.)", "", 1},
      {"IFCCONTEXTDEPENDENTUNIT($,.PLANEANGLEUNIT.,'Notch')", "", 0},
      {converted, radian + "#1=IFCMEASUREWITHUNIT(IFCNUMERICMEASURE(0.3048),#2);", 0.3048},
      {converted, radian + "#1=IFCMEASUREWITHUNIT(IFCLABEL('x'),#2);", 1},
      {converted,
       radian + "#1=IFCMEASUREWITHUNIT(IFCINTEGER(360),#3); #3=IFCCONVERSIONBASEDUNIT($,.PLANEANGLEUNIT.,'Degree',#4);"
                "#4=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.0175),#2);",
       6.3},
      {converted, "#1=IFCMEASUREWITHUNIT(IFCREAL(2.),#9011);", 0},
      {"IFCCONVERSIONBASEDUNIT($,.PLANEANGLEUNIT.,$,$)", "", 0},
  };
  for (const auto& [unit, lines, factor] : cases) {
    const auto reader = ReaderOf(lines, {.angleUnit = unit});
    EXPECT_DOUBLE_EQ(ParseIFCAngleToRadiansFactor(reader->GetProject(), nullptr), factor) << unit << lines;
  }
}

// Some writers leave attributes empty, which is said once.
TEST(ProjectUnits, AnAngleUnitWithEmptyAttributesCounts) {
  const IfcFile file(
      "#1=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.0175),#2); #2=IFCSIUNIT(,.PLANEANGLEUNIT.,,.RADIAN.);",
      {.angleUnit = "IFCCONVERSIONBASEDUNIT(,.PLANEANGLEUNIT.,'Degree',#1)"});
  // Built by hand because ReaderOf accepts no messages.
  const auto reader = std::make_shared<TIfcReader>(file.Read());
  EXPECT_DOUBLE_EQ(ParseIFCAngleToRadiansFactor(reader->GetProject(), nullptr), 0.0175);
  // The pattern has to match the whole text and cannot cross a line break, so a second message
  // would fail here, although three attributes in the two units are empty.
  EXPECT_THAT(reader->GetAllMessages(), testing::MatchesRegex("\n[^\n]*Dimensions is empty[^\n]*"));
}

TEST(ProjectUnits, ADerivedUnitComesBackFromItsMap) {
  const auto reader = ReaderOf(R"(
    #1=IFCDERIVEDUNIT((#2,#3,#4),.USERDEFINED.,'Pace');
    #2=IFCDERIVEDUNITELEMENT(#5,1); #3=IFCDERIVEDUNITELEMENT(#8,2); #4=IFCDERIVEDUNITELEMENT(#9010,-3);
    #5=IFCCONVERSIONBASEDUNIT(#6,.LENGTHUNIT.,'Inch',#7); #6=IFCDIMENSIONALEXPONENTS(1,2,3,4,5,6,7);
    #7=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(25.4),#9010); #8=IFCCONVERSIONBASEDUNITWITHOFFSET();)");
  const auto original =
      std::static_pointer_cast<TIfcDerivedUnit>(UnitSelectToObject(reader->GetModel().Find(1), nullptr));
  ASSERT_EQ(original->Elements.size(), 3u);
  // The second element refers to a unit that is not taken over, yet the element keeps its place in
  // the list.
  EXPECT_EQ(original->Elements[1].Unit, nullptr);

  VariantMap map;
  TIfcDerivedUnitToVariant(*original, map);
  const auto copy = std::static_pointer_cast<TIfcDerivedUnit>(VariantToTIfcUnit(map));
  ASSERT_EQ(copy->UnitType, TIfcUnit::kDerived);
  EXPECT_EQ(copy->Type, "Pace");
  // The map carries no element without a unit, so the one with power -3 moves from index 2 to
  // index 1.
  ASSERT_EQ(copy->Elements.size(), 2u);
  const TIfcNamedUnit& inch = *copy->Elements[0].Unit;
  EXPECT_EQ(inch.Name, "Inch");
  EXPECT_THAT(inch.Exponents, ElementsAre(1, 2, 3, 4, 5, 6, 7));
  // 25.4 of a unit with the prefix MILLI: 25.4 * 0.001 = 0.0254.
  EXPECT_DOUBLE_EQ(getUnitFactor(inch), 0.0254);
  EXPECT_EQ(copy->Elements[1].Power, -3);
  EXPECT_EQ(static_cast<const TIfcSIUnit&>(*copy->Elements[1].Unit).Prefix, "MILLI");
}

// Numbers outside the known kinds give no unit at all, but true and 4.9 are accepted as kinds. For
// the SI unit the Multiplier entry leaves the factor at 1. Of the exponents the integer is taken,
// the floating point 2.0 turns into -1, and the five that the array lacks become 0.
TEST(ProjectUnits, AMapWithOddKindsGivesDefaults) {
  EXPECT_EQ(VariantToTIfcUnit({{"UnitType", 7}}), nullptr);
  EXPECT_EQ(VariantToTIfcUnit({{"UnitType", -1}}), nullptr);
  EXPECT_EQ(VariantToTIfcUnit({{"UnitType", true}})->UnitType, TIfcUnit::kPlain);
  const auto unit = VariantToTIfcUnit({{"UnitType", 4.9}, {"Multiplier", 1000}, {"Exponents", VariantArray{1, 2.0}}});
  ASSERT_EQ(unit->UnitType, TIfcUnit::kSI);
  EXPECT_EQ(getUnitFactor(*unit), 1);
  EXPECT_THAT(static_cast<const TIfcSIUnit&>(*unit).Exponents, ElementsAre(1, -1, 0, 0, 0, 0, 0));
}

// Context #2 is two-dimensional and does not show up in the tree's list, so #3 comes first there.
// The stars in #7 and #8 stand for values taken from their parent #3.
constexpr char kContexts[] = R"(
  #1=IFCPROJECT(P,$,$,$,$,(#2,#3,#4)); #5=IFCSITE(S); #6=IFCRELAGGREGATES(@guid,$,$,$,#1,(#5));
  #2=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',2);
  #3=IFCGEOMETRICREPRESENTATIONCONTEXT('Main','Model',3,0.5,#10,#13);
  #4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'model',$,$,$,#12);
  #7=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#3,$,.MODEL_VIEW.,$);
  #8=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#3,0.01,.USERDEFINED.,'Mine');
  #10=IFCAXIS2PLACEMENT3D(#11,$,#12); #11=IFCCARTESIANPOINT((1.,2.,3.));
  #12=IFCDIRECTION((0.,1.,0.)); #13=IFCDIRECTION((0.6,0.8));)";

TEST(Contexts, SubContextsInheritFromTheirParentAndAllSurviveAMap) {
  const auto tree = TreeOf(kContexts, {.hasSkeleton = false});
  const ContextList contexts(tree.ContextBegin(), tree.ContextEnd());
  ASSERT_EQ(contexts.size(), 2u);
  EXPECT_FALSE(contexts[1].TrueNorth.x);

  VariantMap map;
  ContextToVariant(contexts[0], map);
  TIfcGeomReprContext copy;
  ContextFromVariant(map, copy);
  EXPECT_EQ(copy.StepId, 3u);
  EXPECT_EQ(copy.ContextIdentifier, "Main");
  ASSERT_EQ(copy.HasSubContexts.size(), 2u);
  // #7 states no scale, which reads as 1.
  EXPECT_EQ(copy.HasSubContexts[0].TargetScale, 1);
  const TIfcGeomReprSubContext& custom = copy.HasSubContexts[1];
  // With .USERDEFINED. the view is named by the last attribute instead.
  EXPECT_EQ(custom.TargetView, "Mine");
  EXPECT_EQ(custom.Precision, 0.5);
  EXPECT_EQ(custom.TrueNorth.y, 0.8);
  // Origin, then the X, Y and Z axes. The placement gives X as (0,1,0) and leaves Z at its default
  // (0,0,1), so Y is Z x X = (-1,0,0).
  EXPECT_THAT(custom.WorldCoordinateSystem, ElementsAre(1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1));
}

// Walls are counted, not bodies: two walls in 7 beat one wall with three bodies in 3. A tie
// between 7 and 3 goes to 3. The count alone does not decide, as 4 and 8 with two walls each lose
// to 7 with one. The two-dimensional 2 gives 0, as does a file without walls.
TEST(Contexts, TheNearestIsTheModelViewWithMostElements) {
  // Each text is one wall, with a body in each of the contexts whose digits it holds.
  const std::pair<std::vector<std::string>, unsigned> cases[] = {
      {{}, 0}, {{"7", "3"}, 3}, {{"7", "7", "333"}, 7}, {{"48", "48", "7"}, 7}, {{"2"}, 0}};
  for (const auto& [walls, nearest] : cases) {
    std::string lines = kContexts;
    // Starts above the ids in kContexts, so that none is defined twice.
    int id = 100;
    for (const std::string& contexts : walls) {
      std::string bodies;
      // Each digit is used as the id of a context, so only ids below 10 can be named. "48" as the
      // first wall gives bodies #101 in #4 and #102 in #8, shape #103 and wall #104.
      for (const char context : contexts) {
        bodies += (bodies.empty() ? "#" : ",#") + std::to_string(++id);
        lines += "#" + std::to_string(id) + "=IFCSHAPEREPRESENTATION(#" + context + ",'Body','Brep');";
      }
      const std::string shape = "#" + std::to_string(++id);
      lines += shape + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + bodies + "));";
      lines += "#" + std::to_string(++id) + "=IFCWALL(@guid,$,$,$,$,$," + shape + ");";
    }
    EXPECT_EQ(TreeOf(lines, {.hasSkeleton = false}).GetNearest3DContextId(), nearest) << lines;
  }
}

}  // namespace
}  // namespace ifcapi
