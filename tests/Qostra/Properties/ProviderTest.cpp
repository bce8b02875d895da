/*
 * Feeds short IFC texts through the reader and checks the property sets, locations and unit codes
 * that come out. Most tests build a Provided, which keeps the model and its provider together, ask
 * it for the sets of one object under a policy, and compare them as the compact text that TextOf
 * makes. The policy decides whether properties without a value are kept. Tests with two rounds ask
 * the same provider again, so that results made for one object or policy must not show up in
 * another's. The tests of Move fill a set directly, and those of unit codes ask an IfcUnitsHolder
 * without a provider.
 */
#include <gmock/gmock.h>

#include "Qostra/Properties/IfcElementPropertiesProvider.h"
#include "Qostra/qostra.h"
#include "base/NumberText.h"
#include "ifc/Schema.h"
#include "ifc/classes/IfcProduct.h"
#include "ifc/classes/IfcProject.h"
#include "support/IfcFile.h"

namespace Qostra {
namespace {

using testing::ElementsAre;
using testing::Key;

// A unit code is the unit's id times 256 plus its prefix, so this is 3851 and the plain metre
// below is 3840.
constexpr short kMillimetre = 15 * 256 + 11;
constexpr short kMetre = 15 * 256;
constexpr char kInformation[] = "Pset_ElementInformation";

// The object under test is #1.
class Provided {
 public:
  explicit Provided(const std::string& lines)
      : m_model(IfcFile(lines).Read()), m_provider(std::make_shared<IfcUnitsHolder>(m_model->getIfcProject())) {
    // A text that the reader complains about fails the test here, but the test still runs on,
    // since this is an expectation and not an assertion.
    EXPECT_THAT(m_model->Errors(), testing::IsEmpty());
  }

  // The rvalue reference lets a test pass a temporary policy. Inside, the named parameter is an
  // lvalue and can be handed on as one. The temporary lives until the end of the caller's full
  // expression.
  PropertySetMap Sets(PropertyAddStrategy&& policy = DoNotAddEmptyPropertyStrategy(), int id = 1) {
    return m_provider.getElementProperties(As<IfcObjectDefinition>(m_model->Find(id)), policy);
  }

  // The result is empty when the product has no placement, so a test must know that there is one
  // before it dereferences it.
  std::optional<IfcElementPropertySet> Location() const {
    AddEmptyPropertyStrategy policy;
    return m_provider.getLocationElementProperties(As<IfcProduct>(m_model->Find(1)), policy);
  }

 private:
  // Must stay declared before the provider: members are initialized in this order, and the
  // provider's units are read from the project of this model.
  std::shared_ptr<const BuildingModel> m_model;
  IfcElementPropertiesProvider m_provider;
};

// Such as "A=1 B=2.5mm C='text' D".
std::string TextOf(const IfcElementPropertySet& set) {
  std::string text;
  // Follows the order of the set, so expected texts also check the order. A value that is not an
  // int, double or string leaves just the name, the same as no value at all.
  for (const auto& [name, unit, value] : set.properties) {
    text += (text.empty() ? "" : " ") + name;
    if (const auto* integer = std::get_if<int>(&value)) text += "=" + std::to_string(*integer);
    // One decimal is enough for the values used here; 2.5 and 2.54 would give the same text.
    if (const auto* real = std::get_if<double>(&value)) text += "=" + base::FixedText(*real, 1);
    if (const auto* string = std::get_if<std::string>(&value)) text += "='" + *string + "'";
    // The unit is written even without a value, as in "Unsetmm". Any code besides the two
    // constants shows as "?", so an unexpected unit fails the comparison.
    if (unit != 0) text += unit == kMillimetre ? "mm" : unit == kMetre ? "m" : "?";
  }
  return text;
}

// A wall that is defined by the set #2.
const std::string kWall = "#1=IFCWALL('G',$,'Wall'); #100=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#1),#2);";
// Ties the wall to the type #50, which the test that uses this must define itself.
const std::string kTyped = "#101=IFCRELDEFINESBYTYPE(@guid,$,$,$,(#1),#50);";

TEST(PropertyValues, TakeTheKindOfTheirClass) {
  // The kind counts as well as the number: a count of 4. becomes the int 4, while 3.E9 exceeds the
  // range of a 32-bit int and stays a double. A length takes the project's millimetre unless the
  // property names its own unit, as ",#4" does with the metre.
  const struct {
    const char* written;
    PropertyValue value;
    short unit = 0;
  } cases[] = {
      {"IFCLENGTHMEASURE(2.5)", 2.5, kMillimetre},
      {"IFCPOSITIVELENGTHMEASURE(2)", 2.0, kMillimetre},
      {"IFCNONNEGATIVELENGTHMEASURE(2.)", 2.0},
      {"IFCLENGTHMEASURE(2.5),#4", 2.5, kMetre},
      {"IFCPHMEASURE(7.5)", 7.5},
      {"IFCPOSITIVEINTEGER(7)", 7},
      {"IFCTIMESTAMP(60)", 60},
      {"IFCCOUNTMEASURE(4.)", 4},
      {"IFCCOUNTMEASURE(3.E9)", 3e9},
      {"IFCNUMERICMEASURE(0.5)", 0.5},
      {"IFCBOOLEAN(.F.)", false},
      {"IFCLOGICAL(.T.)", LogicalValue::True},
      {"IFCLOGICAL(.U.)", LogicalValue::Unknown},
      {R"(IFCIDENTIFIER('T\X2\00FC\X0\r'))", std::string("Tür")},
      {"IFCDATE('2020-02-29')", std::string("2020-02-29")},
      {"IFCBINARY(\"0FF\")", std::string("0FF")},
      {"IFCCOMPLEXNUMBER((1.,2.))", std::vector{1.0, 2.0}},
      {"IFCCOMPOUNDPLANEANGLEMEASURE((52,31,0))", std::vector{52, 31, 0}},
      {"$", {}},
  };
  for (const auto& [written, value, unit] : cases) {
    SCOPED_TRACE(written);
    // The policy must keep empty properties, or the case "$" would leave no properties[0] to look
    // at.
    const auto sets =
        Provided(kWall + "#2=IFCPROPERTYSET(@guid,$,'Set',$,(#3)); #4=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);" +
                 "#3=IFCPROPERTYSINGLEVALUE('P',$," + written + ");")
            .Sets(AddEmptyPropertyStrategy());
    EXPECT_EQ(sets.at("Set").properties[0].value, value);
    EXPECT_EQ(sets.at("Set").properties[0].unit, unit);
  }
}

TEST(PropertySets, UnfoldBoundsAndOneLevelOfComplexProperties) {
  // Covers what is left out, too: the list #5 and the nameless #8 give nothing, and #6, which
  // contains itself, gives just its child N instead of recursing without end.
  Provided wall(kWall + R"(
    #2=IFCPROPERTYSET(@guid,$,'Set',$,(#3,#4,#5,#6,#8,#9));
    #3=IFCPROPERTYBOUNDEDVALUE('Range',$,IFCREAL(10.),$,#10); #10=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);
    #4=IFCPROPERTYREFERENCEVALUE('Link',$,'Usage'); #5=IFCPROPERTYLISTVALUE('List',$,(IFCREAL(1.)));
    #6=IFCCOMPLEXPROPERTY('Layer',$,'U',(#7,#6)); #7=IFCPROPERTYSINGLEVALUE('N',$,IFCINTEGER(0));
    #8=IFCPROPERTYSINGLEVALUE($,$,IFCINTEGER(1)); #9=IFCPROPERTYSINGLEVALUE('Link',$,IFCLABEL(''));)");
  EXPECT_EQ(TextOf(wall.Sets().at("Set")), "Range::Upper Value=10.0m Link='Usage' Layer::N=0");
  // The later 'Link' has an empty text. This policy takes it, so it replaces 'Usage' in the first
  // one's place; the policy above refuses it, so 'Usage' stays.
  EXPECT_EQ(TextOf(wall.Sets(AddEmptyPropertyStrategy()).at("Set")),
            "Range::Lower Value Range::Upper Value=10.0m Link='' Layer::N=0");
}

// A definition that several objects share is made once for them, unless the name of its set is taken or the policy's
// class has changed.
TEST(PropertySets, OfADefinitionThatObjectsShareAreAlikeForEach) {
  Provided walls(R"(#1=IFCWALL('G',$,'Wall'); #20=IFCWALL('H',$,'Other');
    #99=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#20),#3); #100=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#1,#20),#2);
    #101=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#1,#20),#4);
    #2=IFCPROPERTYSET(@guid,$,'Set',$,(#10,#11)); #3=IFCPROPERTYSET(@guid,$,'Set',$,(#12)); #4=IFCPROPERTYSET(@guid);
    #10=IFCPROPERTYSINGLEVALUE('P',$,IFCINTEGER(1),$); #11=IFCPROPERTYSINGLEVALUE('E',$,IFCLABEL(''),$);
    #12=IFCPROPERTYSINGLEVALUE('Q',$,IFCINTEGER(2),$);)");
  // The second round starts after a call with the other policy, so a set kept from that call would
  // show here as an extra E=''.
  for (int round = 0; round < 2; ++round) {
    const auto first = walls.Sets(DoNotAddEmptyPropertyStrategy(), 1);
    EXPECT_THAT(first, ElementsAre(Key(kInformation), Key("Set")));
    EXPECT_EQ(TextOf(first.at("Set")), "P=1");
    // Wall #20 meets #3 first through #99, so Q leads and P of the shared #2 is merged in behind
    // it. Wall #1 must not get Q from that merge. The nameless #4 gives no set to either wall.
    EXPECT_EQ(TextOf(walls.Sets(DoNotAddEmptyPropertyStrategy(), 20).at("Set")), "Q=2 P=1");
    EXPECT_EQ(TextOf(walls.Sets(AddEmptyPropertyStrategy(), 1).at("Set")), "P=1 E=''");
  }
}

// The sets of a type are made once for all its objects, by a policy of one class.
TEST(PropertySets, OfATypeAreAlikeForEachOfItsObjects) {
  Provided walls(R"(#1=IFCWALL('G',$,'Wall'); #20=IFCWALL('H',$,'Other');
    #100=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#20),#2); #101=IFCRELDEFINESBYTYPE(@guid,$,$,$,(#1,#20),#50);
    #50=IFCWALLTYPE(@guid,$,'Type',$,$,(#4)); #4=IFCPROPERTYSET(@guid,$,'A',$,(#10,#11));
    #2=IFCPROPERTYSET(@guid,$,'A',$,(#12)); #10=IFCPROPERTYSINGLEVALUE('P',$,IFCINTEGER(1),$);
    #11=IFCPROPERTYSINGLEVALUE('E',$,IFCLABEL(''),$); #12=IFCPROPERTYSINGLEVALUE('P',$,IFCINTEGER(2),$);)");
  // Wall #1 has the type's set alone, while #20 has its own P=2, which wins over the type's P=1.
  // Merging for #20 must leave the shared set unchanged, or #1 would differ in the second round.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(TextOf(walls.Sets(DoNotAddEmptyPropertyStrategy(), 1).at("A")), "P=1");
    EXPECT_EQ(TextOf(walls.Sets(DoNotAddEmptyPropertyStrategy(), 20).at("A")), "P=2");
    EXPECT_EQ(TextOf(walls.Sets(AddEmptyPropertyStrategy(), 20).at("A")), "P=2 E=''");
  }
}

TEST(PropertySets, OfOneNameMergeAndTheElementWinsOverItsType) {
  // The wall's own sets come first: P=1 p=2 from #2, then P=3 from #3 replaces P in its place, as
  // names are case-sensitive. The type's P=4 is then refused and its Q=5 appended. The relation
  // #103 without a definition and the nameless #6 add nothing.
  const auto sets = Provided(kWall + kTyped + R"(
    #2=IFCPROPERTYSET(@guid,$,'A','First',(#10,#11)); #3=IFCPROPERTYSET(@guid,$,'A','Second',(#12));
    #102=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#1),#3); #103=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#1),$);
    #50=IFCWALLTYPE(@guid,$,'Type','Of type',$,(#4,#5,#6));
    #4=IFCPROPERTYSET(@guid,$,'A',$,(#13,#14)); #5=IFCPROPERTYSET(@guid,$,'B',$,(#13)); #6=IFCPROPERTYSET(@guid);
    #10=IFCPROPERTYSINGLEVALUE('P',$,IFCINTEGER(1)); #11=IFCPROPERTYSINGLEVALUE('p',$,IFCINTEGER(2));
    #12=IFCPROPERTYSINGLEVALUE('P',$,IFCINTEGER(3)); #13=IFCPROPERTYSINGLEVALUE('P',$,IFCINTEGER(4));
    #14=IFCPROPERTYSINGLEVALUE('Q',$,IFCINTEGER(5));)")
                        .Sets();
  EXPECT_THAT(sets, ElementsAre(Key("A"), Key("B"), Key(kInformation)));
  EXPECT_EQ(TextOf(sets.at("A")), "P=3 p=2 Q=5");
  // The set that came first keeps its description when others of its name are merged into it.
  EXPECT_EQ(sets.at("A").description, "First");
  EXPECT_EQ(TextOf(sets.at("B")), "P=4");
  EXPECT_EQ(TextOf(sets.at(kInformation)), "GlobalId='G' Name='Wall'");
  EXPECT_EQ(sets.at(kInformation).className, "IfcWall");
}

// An attribute that is a reference, an enumeration or unset has no value; only a policy that takes such gets it.
TEST(PropertySets, OfAttributesHoldTheValuelessOnlyIfThePolicyTakesThem) {
  Provided wall(kTyped + R"(
    #1=IFCWALL('G',$,'Wall','',$,#3,$,'T',.STANDARD.); #3=IFCLOCALPLACEMENT($,#4);
    #4=IFCAXIS2PLACEMENT3D(#5,$,$); #5=IFCCARTESIANPOINT((1.,2.,3.)); #50=IFCWALLTYPE(@guid);)");
  EXPECT_THAT(wall.Sets(), ElementsAre(Key(kInformation)));  // Its type has no sets.
  // The empty Description is dropped just like the unset ObjectType.
  EXPECT_EQ(TextOf(wall.Sets().at(kInformation)), "GlobalId='G' Name='Wall' Tag='T'");
  EXPECT_EQ(TextOf(wall.Sets(AddEmptyPropertyStrategy()).at(kInformation)),
            "GlobalId='G' OwnerHistory Name='Wall' Description='' ObjectType ObjectPlacement Representation Tag='T' "
            "PredefinedType");
}

TEST(PropertySets, OfAnySizeReplaceANamesakeInItsPlace) {
  constexpr int kCount = 1000;
  AddEmptyPropertyStrategy policy;
  IfcElementPropertySet set;
  // The second pass repeats each name with a new value: i = 1003 is "P3" again and must put 1003
  // at index 3, not append.
  for (int i = 0; i < 2 * kCount; ++i) policy.Move({"P" + std::to_string(i % kCount), 0, i}, set);
  // An assertion, because the loop below indexes up to this size.
  ASSERT_EQ(set.properties.size(), size_t{kCount});
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(set.properties[i].value, PropertyValue(kCount + i));
}

// A name is looked for only when a name of the set shares its bit of the filter, wherever in the set that is.
TEST(PropertySets, FindANamesakeOfEveryLength) {
  AddEmptyPropertyStrategy policy;
  IfcElementPropertySet set;
  for (int i = 0; i < 70; ++i) policy.Move({"P" + std::to_string(i), 0, i}, set);
  // Each length adds one name to the 70 already there, since the second Move replaces the value of
  // the first. That makes 75.
  for (const std::size_t length : {1, 5, 64, 65, 129}) {
    for (int value : {1, 2}) policy.Move({std::string(length, 'x'), 0, value}, set);
    const IfcElementProperty* found = set.properties.Find(std::string(length, 'x'));
    // Stops here on a missing name, before the pointer is dereferenced.
    ASSERT_NE(found, nullptr) << length;
    EXPECT_EQ(found->value, PropertyValue(2)) << length;
  }
  EXPECT_EQ(set.properties.size(), 75u);
  EXPECT_EQ(set.properties.Find("P70"), nullptr);
  // Two letters x were never added, though longer and shorter runs of them were.
  EXPECT_EQ(set.properties.Find(std::string(2, 'x')), nullptr);
}

TEST(Quantities, KeepTheirUnitsAndMergeIntoASetOfTheirName) {
  // Length takes the project's millimetre and Own the metre of #4. Unset keeps its unit without a
  // value. A count of 4. becomes an int, while the share of 0.5 stays real.
  const auto sets = Provided(kWall + R"(
    #2=IFCELEMENTQUANTITY(@guid,$,'Q',$,$,(#10,#11,#12)); #3=IFCELEMENTQUANTITY(@guid,$,'Q',$,$,(#13,#14));
    #102=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#1),#3); #4=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);
    #10=IFCQUANTITYLENGTH('Length',$,$,3.); #11=IFCQUANTITYLENGTH('Own',$,#4,3.); #12=IFCQUANTITYLENGTH('Unset');
    #13=IFCQUANTITYCOUNT('Count',$,$,4.); #14=IFCPHYSICALCOMPLEXQUANTITY('Layer',$,(#15,#14));
    #15=IFCQUANTITYCOUNT('Share',$,$,0.5);)")
                        .Sets(AddEmptyPropertyStrategy());
  // The complex quantity #14 contains itself, but is unfolded for one level only, so its inner
  // self remains as the valueless Layer::Layer. A complex property inside another is left out
  // instead.
  EXPECT_EQ(TextOf(sets.at("Q")), "Length=3.0mm Own=3.0m Unsetmm Count=4 Layer::Share=0.5 Layer::Layer");
  EXPECT_EQ(sets.at("Q").className, "IfcElementQuantity");
}

TEST(Materials, GiveOneSetEachAndFallBackOnTheType) {
  // Each case defines #2, the material of the wall itself. The type's 'Default' should appear just
  // where #2 gives no set.
  const std::string building = "#1=IFCWALL('G');" + kTyped + R"(
    #50=IFCWALLTYPE(@guid); #51=IFCRELASSOCIATESMATERIAL(@guid,$,$,$,(#50),#52); #52=IFCMATERIAL('Default');
    #60=IFCRELASSOCIATESMATERIAL(@guid,$,$,$,(#1),#2); #10=IFCMATERIAL('Oak',$,'Wood'); #11=IFCMATERIAL($);)";
  // Numbers count the sets made, not the entries: layer #5 has no material, so #6 becomes Material
  // Layer 2. In a plain list the nameless #11 still gets an empty set and its number. Layers,
  // profiles and constituents take the name of their material but not its category 'Wood', and a
  // fraction of 0.25 is given as 25.0. In the last case the wall's own set 'Material' holds the
  // name, so neither 'Clay' nor 'Default' gets in.
  const std::pair<const char*, const char*> cases[] = {
      {"#2=IFCMATERIALLIST((#11,#10));", "Material 1(); Material 2(Name='Oak' Category='Wood'); "},
      {"#2=IFCMATERIAL('Clay'); #3=IFCMATERIALPROPERTIES($,$,(#4),#2); #4=IFCPROPERTYSINGLEVALUE('N',$,IFCINTEGER(1));",
       "Material(Name='Clay' N=1); "},
      {"#2=IFCMATERIALLAYERSETUSAGE(#3); #3=IFCMATERIALLAYERSET((#4,#5,#6)); #4=IFCMATERIALLAYER(#10,$);"
       "#5=IFCMATERIALLAYER($,50.); #6=IFCMATERIALLAYERWITHOFFSETS(#10,20.,$,$,$,$,$,.AXIS2.,(1.,2.));",
       "Material Layer 1(Name='Oak'); Material Layer 2(Name='Oak' LayerThickness=20.0mm OffsetDirection='AXIS2' "
       "OffsetValues 1=1.0mm OffsetValues 2=2.0mm); "},
      {"#2=IFCMATERIALPROFILESETUSAGE(#3); #3=IFCMATERIALPROFILESET($,$,(#4));"
       "#4=IFCMATERIALPROFILEWITHOFFSETS($,$,#10,$,9,'Rib',(1.));",
       "Material Profile 1(Name='Oak' Priority=9 Category='Rib' OffsetValues1=1.0mm); "},
      {"#2=IFCMATERIALCONSTITUENTSET($,$,(#3)); #3=IFCMATERIALCONSTITUENT($,$,#10,0.25);",
       "Material Constituent 1(Name='Oak' Fraction=25.0); "},
      {"#2=IFCMATERIALLAYERSETUSAGE($);", "Material(Name='Default'); "},
      {"#2=IFCMATERIALLAYER(#10,5.);", "Material(Name='Default'); "},
      {"#2=IFCMATERIAL('Clay'); #3=IFCPROPERTYSET(@guid,$,'Material'); "
       "#4=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#1),#3);",
       "Material(); "},
  };
  for (const auto& [lines, expected] : cases) {
    std::string found;
    // The map is returned by value, so the loop keeps it alive even when the temporary Provided is
    // already gone.
    for (const auto& [name, set] : Provided(building + lines).Sets()) {
      if (name != kInformation) found += name + "(" + TextOf(set) + "); ";
    }
    EXPECT_EQ(found, expected);
  }
}

// The sets of a material are made once for all its objects, by a policy of one class; a taken name still counts.
TEST(Materials, AreAlikeForEachOfTheirObjects) {
  // Walls #1 and #21 reach the same material through different relations. Wall #20 also has a
  // property set named 'Material' and a type with a material of its own.
  Provided walls(R"(#1=IFCWALL('G'); #20=IFCWALL('H'); #21=IFCWALL('I');
    #60=IFCRELASSOCIATESMATERIAL(@guid,$,$,$,(#1,#20),#2); #61=IFCRELASSOCIATESMATERIAL(@guid,$,$,$,(#21),#2);
    #2=IFCMATERIAL('Oak',$,''); #3=IFCPROPERTYSET(@guid,$,'Material',$,(#4)); #5=IFCRELDEFINESBYTYPE(@guid,$,$,$,(#20),#50);
    #4=IFCPROPERTYSINGLEVALUE('P',$,IFCINTEGER(1),$); #6=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#20),#3);
    #50=IFCWALLTYPE(@guid); #51=IFCRELASSOCIATESMATERIAL(@guid,$,$,$,(#50),#52); #52=IFCMATERIAL('Default');)");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(TextOf(walls.Sets(DoNotAddEmptyPropertyStrategy(), 1).at("Material")), "Name='Oak'");
    // The wall's own set keeps the name. Its material still counts as found, so the type's
    // 'Default' is not used either.
    EXPECT_EQ(TextOf(walls.Sets(DoNotAddEmptyPropertyStrategy(), 20).at("Material")), "P=1");
    EXPECT_EQ(TextOf(walls.Sets(DoNotAddEmptyPropertyStrategy(), 21).at("Material")), "Name='Oak'");
    // The empty category shows under this policy alone, and must be gone again when the second
    // round asks with the other one.
    for (const int wall : {1, 21})
      EXPECT_EQ(TextOf(walls.Sets(AddEmptyPropertyStrategy(), wall).at("Material")), "Name='Oak' Category=''");
  }
}

TEST(Sites, GetTheirAddressAndLocationAsSets) {
  Provided site(R"(
    #1=IFCSITE('G',$,$,$,$,#2,$,$,$,$,$,$,$,#5); #2=IFCLOCALPLACEMENT(@placement,#3); #3=IFCAXIS2PLACEMENT3D(#4);
    #4=IFCCARTESIANPOINT((10.,20.)); #5=IFCPOSTALADDRESS($,$,$,$,('Lane'),$,'Town');)");
  // The address lines are a list and give no property.
  EXPECT_EQ(TextOf(site.Sets().at("SiteAddress")), "Town='Town'");
  // The point has two coordinates, so there is no Z. Both take the project's unit of length.
  EXPECT_EQ(TextOf(*site.Location()), "X=10.0mm Y=20.0mm");
  EXPECT_EQ(site.Location()->name, "Pset_GeometryInformation");
  // No placement gives no set, whereas a placement of a kind without coordinates, as on the next
  // line, gives a set with no properties.
  EXPECT_FALSE(Provided("#1=IFCSITE('G');").Location());
  EXPECT_EQ(TextOf(*Provided("#1=IFCSITE('G',$,$,$,$,#2); #2=IFCGRIDPLACEMENT();").Location()), "");
}

TEST(UnitCodes, NameTheProjectsUnitForEachMeasure) {
  // An id of 0 means that no unit is known for the measure, while 114 stands for a unit that is
  // given but not recognized, such as 'FEET' or a volume unit without a name. Names of conversion
  // units match in any case, as 'square Foot' shows. The unit 'Step' hides the project's
  // millimetre although it has no code itself.
  const struct {
    const char* unit;
    const char* measure;
    short id;
    short prefix = 0;
  } cases[] = {
      {"IFCSIUNIT(*,.LENGTHUNIT.,.ATTO.,.METRE.)", "IfcPositiveLengthMeasure", 15, 16},
      {"IFCSIUNIT(*,.VOLUMEUNIT.,.EXA.,$)", "IfcVolumeMeasure", 114, 1},
      {"IFCSIUNIT(*,$,$,.METRE.)", "IfcAbsorbedDoseMeasure", 0},
      {"IFCCONVERSIONBASEDUNIT($,.AREAUNIT.,'square Foot')", "IfcAreaMeasure", 35},
      {"IFCCONVERSIONBASEDUNITWITHOFFSET($,.ENERGYUNIT.,'BTU')", "IfcEnergyMeasure", 61},
      {"IFCCONVERSIONBASEDUNIT($,.LENGTHUNIT.,'FEET')", "IfcLengthMeasure", 114},
      {"IFCCONTEXTDEPENDENTUNIT($,.LENGTHUNIT.,'Step')", "IfcLengthMeasure", 0},
      {"IFCDERIVEDUNIT($,.WARPINGMOMENTUNIT.)", "IfcWarpingMomentMeasure", 113},
      {"IFCDERIVEDUNIT($,.ROTATIONALFREQUENCYUNIT.)", "IfcRotationalFrequencyMeasure", 82},
      {"IFCDERIVEDUNIT($,.ROTATIONALFREQUENCYUNIT.)", "IfcFrequencyMeasure", 0},
      {"IFCDERIVEDUNIT($,$)", "IfcAngularVelocityMeasure", 0},
      {"IFCMONETARYUNIT('EUR')", "IfcMonetaryMeasure", 0},
  };
  for (const auto& [unit, measure, id, prefix] : cases) {
    // The unit follows the project's millimetre in the assignment.
    const IfcUnitsHolder units(IfcFile("", {.angleUnit = unit}).Read()->getIfcProject());
    // For the first case this is 15 * 256 + 16 = 3856, which the two static functions split into
    // 15 and 16 again.
    const short code = units.getUnit(measure);
    EXPECT_EQ(IfcUnitsHolder::getUnit(code), id) << unit;
    EXPECT_EQ(IfcUnitsHolder::getPrefix(code), prefix) << unit;
    // Looking up a measure by its name and by its schema type must give the same code.
    EXPECT_EQ(units.getUnit(ifc::FindType(measure)), code) << unit;
  }
  // Without a project there are no units, and both ways of asking give 0 instead of failing.
  EXPECT_EQ(IfcUnitsHolder(nullptr).getUnit("IfcLengthMeasure"), 0);
  EXPECT_EQ(IfcUnitsHolder(nullptr).getUnit(ifc::FindType("IfcLengthMeasure")), 0);
}

// The ends of each group of the C header's units and prefixes, and a few between.
TEST(UnitCodes, AreThoseThatTheCHeaderNames) {
  // Some units also occur in the table above, such as 'FEET' with 114 there and QOSTRA_UNIT_OTHER
  // here. Renumbering the header or the holder alone therefore breaks one of the two tests.
  const struct {
    const char* unit;
    const char* measure;
    int id;
    int prefix = QOSTRA_PREFIX_NONE;
  } cases[] = {
      {"IFCSIUNIT(*,.ELECTRICCURRENTUNIT.,$,.AMPERE.)", "IfcElectricCurrentMeasure", QOSTRA_UNIT_AMPERE},
      {"IFCSIUNIT(*,.LENGTHUNIT.,.EXA.,.METRE.)", "IfcLengthMeasure", QOSTRA_UNIT_METRE, QOSTRA_PREFIX_EXA},
      {"IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)", "IfcLengthMeasure", QOSTRA_UNIT_METRE, QOSTRA_PREFIX_MILLI},
      {"IFCSIUNIT(*,.AREAUNIT.,.ATTO.,.SQUARE_METRE.)", "IfcAreaMeasure", QOSTRA_UNIT_SQUARE_METRE, QOSTRA_PREFIX_ATTO},
      {"IFCSIUNIT(*,.MAGNETICFLUXUNIT.,$,.WEBER.)", "IfcMagneticFluxMeasure", QOSTRA_UNIT_WEBER},
      {"IFCCONVERSIONBASEDUNIT($,.LENGTHUNIT.,'INCH')", "IfcLengthMeasure", QOSTRA_UNIT_INCH},
      {"IFCCONVERSIONBASEDUNIT($,.VOLUMEUNIT.,'fluid ounce UK')", "IfcVolumeMeasure", QOSTRA_UNIT_FLUID_OUNCE_UK},
      {"IFCCONVERSIONBASEDUNIT($,.PLANEANGLEUNIT.,'DEGREE')", "IfcPlaneAngleMeasure", QOSTRA_UNIT_DEGREE},
      {"IFCCONVERSIONBASEDUNIT($,.ENERGYUNIT.,'BTU')", "IfcEnergyMeasure", QOSTRA_UNIT_BTU},
      {"IFCDERIVEDUNIT($,.ANGULARVELOCITYUNIT.)", "IfcAngularVelocityMeasure", QOSTRA_UNIT_ANGULARVELOCITY},
      {"IFCDERIVEDUNIT($,.PHUNIT.)", "IfcPHMeasure", QOSTRA_UNIT_PH},
      {"IFCDERIVEDUNIT($,.WARPINGMOMENTUNIT.)", "IfcWarpingMomentMeasure", QOSTRA_UNIT_WARPINGMOMENT},
      {"IFCCONVERSIONBASEDUNIT($,.LENGTHUNIT.,'FEET')", "IfcLengthMeasure", QOSTRA_UNIT_OTHER},
  };
  for (const auto& [unit, measure, id, prefix] : cases) {
    const IfcUnitsHolder units(IfcFile("", {.angleUnit = unit}).Read()->getIfcProject());
    // Compares the whole code, so the header's constants must fit the packing of id and prefix as
    // they are.
    EXPECT_EQ(units.getUnit(measure), id * 256 + prefix) << unit;
  }
}

}  // namespace
}  // namespace Qostra
