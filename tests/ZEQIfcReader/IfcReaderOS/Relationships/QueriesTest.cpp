/*
 * Compares whole record trees, built from one prepared IFC file, with their expected text. Each
 * test asks for an object by GlobalId, prints the result with Trees, and then checks the kinds of
 * nested records with KindsOfChildren where the text does not show them. In the text the number
 * before the colon is the kind of a top record, and indented lines are its children under the name
 * of their attribute. The fixture adds a check after each test that no query reported an error.
 */
#include <gmock/gmock.h>

#include "RecordText.h"

namespace ifcapi {
namespace {

using testing::ElementsAre;

class Relationships : public testing::Test {
 protected:
  // This also covers queries that expect an empty result: "nothing found" must come from a known
  // object, since an unknown GlobalId would leave a line here.
  void TearDown() override { EXPECT_EQ(Errors(model), ""); }

  // GoogleTest builds a new fixture for each test, so the file is read anew and no errors carry
  // over from one test to the next.
  IfcRelationships model{QOSTRA_TEST_DATA "/relationships.ifc", true};
};

TEST_F(Relationships, ClassificationsNestDownToTheirSystem) {
  const auto classifications = model.GetClassificationsFor("wall");
  // Optional attributes that are not set are missing from the text instead of appearing empty, so
  // the middle level shows just its identification and name. The text goes on in a second literal,
  // which the compiler joins to the first.
  ASSERT_EQ(Trees(classifications), R"(
1: Description=Bearing; Identification=20.Ä; Location=http://codes/Wände; Name=Walls; Sort=b;
  ReferencedSource: Identification=20; Name=Structure;
    ReferencedSource: Description=All codes; Edition=2; EditionDate=2019-05-01; Location=http://codes; Name=Codes;)"
                                    " Source=Institute;");
}

TEST_F(Relationships, AReferenceWithoutALocationStandsForItsDocumentOrLibrary) {
  // Sheet has its own location and stays a reference of kind 1. The second association leads to a
  // reference without one, so the record of kind 0 is the document itself with all its details,
  // and lists Sheet among its references.
  EXPECT_EQ(Trees(model.GetDocumentationsFor("wall")),
            "\n1: Description=First sheet; Identification=P1; Location=plan.pdf; Name=Sheet;"
            "\n0: Confidentiality=PUBLIC; CreationTime=2020-01-01T08:00:00; Description=Ground floor;"
            " DocumentOwner=Office; Editors=Ada Lind , Office; ElectronicFormat=pdf; Identification=DÜ1;"
            " IntendedUse=Site; LastRevisionTime=2020-02-01T08:00:00; Location=pläne/1; Name=Plan; Purpose=Build;"
            " Revision=B; Scope=Walls; Status=FINAL; ValidFrom=2020-03-01; ValidUntil=2021-03-01;"
            "\n  DocumentReferences: Identification=P1; Location=plan.pdf; Name=Sheet;");
  // Libraries follow the same rule: Brick has a location and stays a reference, and Parts is the
  // library itself.
  EXPECT_EQ(Trees(model.GetLibrariesFor("wall")), R"(
1: Description=Red; Identification=7; Language=en; Location=http://parts/7; Name=Brick;
0: Description=All parts; Location=http://parts; Name=Parts; Publisher=Office; Version=3;)"
                                                  " VersionDate=2020-01-01T00:00:00;");
}

TEST_F(Relationships, MaterialsOfEveryKind) {
  const auto layered = model.GetMaterialsFor("wall");
  // An assertion that ends the test, because the next check dereferences the first record.
  ASSERT_EQ(Trees(layered), R"(
10: DirectionSense=POSITIVE; LayerSetDirection=AXIS2; OffsetFromReferenceLine=-77.5; ReferenceExtent=3000;
  ForLayerSet: Description=Two layers; LayerSetName=Cavity wall;
    MaterialLayers: Category=Bearing; Description=Outer; IsVentilated=false; LayerThickness=115; Name=Leaf; Priority=80;
      Material: Category=Masonry; Description=Fired; HasRepresentation=yes; Name=Brick;
    MaterialLayers: LayerThickness=40;)");
  // The text gives no kind for children, so the layer set inside the usage is checked here.
  EXPECT_THAT(KindsOfChildren<TMaterialSelect>(*layered.front(), "ForLayerSet"), ElementsAre(9));

  const auto others = model.GetMaterialsFor("beam");
  // Steel appears twice in the list of kind 7, so repeated materials are kept. The tapering usage
  // of kind 6 holds two profile sets, one for each end, and the one named End has no profiles to
  // show.
  ASSERT_EQ(Trees(others), R"(
7:
  Materials: HasRepresentation=no; Name=Steel;
  Materials: HasRepresentation=no; Name=Steel;
8: LayerThickness=40;
4: Name=Parts;
  MaterialConstituents: Fraction=0.25; Name=Frame;
    Material: HasRepresentation=no; Name=Steel;
1: OffsetValues=(1, 2); Profile=60;
5: CardinalPoint=5; ReferenceExtent=250;
  ForProfileSet: Name=End;
6: CardinalEndPoint=9; CardinalPoint=1;
  ForProfileEndSet: Name=End;
  ForProfileSet: CompositeProfile=61; Name=Start;
    MaterialProfiles: Name=Rod; Priority=1; Profile=60;
      Material: HasRepresentation=no; Name=Steel;)");
  EXPECT_THAT(KindsOfChildren<TMaterialSelect>(*others.front(), "Materials"), ElementsAre(0, 0));
  // Two steps on from the first record is the constituent set of kind 4.
  EXPECT_THAT(KindsOfChildren<TMaterialSelect>(**std::next(others.begin(), 2), "MaterialConstituents"), ElementsAre(3));
  EXPECT_THAT(KindsOfChildren<TMaterialSelect>(*others.back(), "ForProfileSet"), ElementsAre(2));
}

TEST_F(Relationships, PropertiesTakeWhatTheirKindNeedsFromTheFirstFittingTemplate) {
  const auto sets = model.GetPropertySetFor("values");
  // Measure types and units that the property lacks are filled in from a template. Width shows
  // that the lookup is separate for each level: in the set it gets no PrimaryUnit, but inside
  // Joint it gets SECOND, while its own Unit stays MILLIMETRE both times. Bare has no fitting
  // template and keeps its name alone. In Curve the second defining value is empty but keeps its
  // place, so that 4 still pairs with it and 6 with 3.
  ASSERT_EQ(Trees(sets), R"(
4: GlobalId=values;
  HasProperties: Name=Width; NominalValue=240; PrimaryMeasureType=First; Unit=MILLIMETRE;
  HasProperties: LowerBoundValue=1; Name=Range; PrimaryMeasureType=; PrimaryUnit=MILLIMETRE;)"
                         R"( SecondaryMeasureType=Second; SetPointValue=5; UpperBoundValue=9;
  HasProperties: EnumerationReference=IfcPropertyEnumeration; EnumerationValues=(Raw); Enumerators=(Raw, Painted);)"
                         R"( Name=Finish; PrimaryMeasureType=First; PrimaryUnit=MILLIMETRE; EnumerationValues[Raw]
    EnumerationReference: Name=Finishes; Unit=MILLIMETRE; EnumerationValues[Raw][Painted]
  HasProperties: ListValues=(1, 1); Name=Sizes; PrimaryMeasureType=First; PrimaryUnit=MILLIMETRE; ListValues[1][1]
  HasProperties: DefinedValues=(2, 4, 6); DefiningValues=(1, , 3); Expression=2x; Name=Curve;)"
                         " PrimaryMeasureType=First; PrimaryUnit=MILLIMETRE; SecondaryMeasureType=Second;"
                         R"( SecondaryUnit=SECOND; DefinedValues[2][4][6] DefiningValues[1][][3]
  HasProperties: Name=Joint; UsageName=Use;
    HasProperties: Name=Width; NominalValue=240; PrimaryMeasureType=First; PrimaryUnit=SECOND; Unit=MILLIMETRE;
    HasProperties: Name=Gap; PrimaryMeasureType=Member;
  HasProperties: Name=Bare;)");
  // The kinds stand in the order of the properties above: Width is 6, Range 2, Finish 3, Sizes 4,
  // Curve 7, Joint 0 and Bare 1.
  EXPECT_THAT(KindsOfChildren<TProperty>(*sets.front(), "HasProperties"), ElementsAre(6, 2, 3, 4, 7, 0, 1));
}

TEST_F(Relationships, ReferenceValuesHoldWhatTheyReferTo) {
  const auto sets = model.GetPropertySetFor("references");
  // Most references become a child record, built like the one that a direct association gives, as
  // Sheet shows. Owner has no child and holds the plain text Office instead. In the table the
  // empty column name, unit and row keep their places, so that the cells still match their columns
  // and rows.
  ASSERT_EQ(Trees(sets), R"(
4: GlobalId=references;
  HasProperties: Name=Stuff; PrimaryMeasureType=First;
    PropertyReference: HasRepresentation=no; Name=Steel;
  HasProperties: Name=Layer;
    PropertyReference: LayerThickness=5;
  HasProperties: Name=Sheet;
    PropertyReference: Identification=P1; Location=plan.pdf; Name=Sheet;
  HasProperties: Name=Address;
    PropertyReference: AddressLines=(Quay 1, Yard); Country=NO; Purpose=SITE; Town=Oslo;
  HasProperties: Name=Table;
    PropertyReference: Name=Loads; ColNames[Span][] ColUnits[MILLIMETRE][] Row 0[1] Row 1[] Row 2[3] Row 3[4]
  HasProperties: Name=Owner; PropertyReference=Office; UsageName=Contact;)");
  // The kind tells that these are reference values, whatever they refer to.
  EXPECT_THAT(KindsOfChildren<TProperty>(*sets.front(), "HasProperties"), testing::Each(5));
}

TEST_F(Relationships, QuantitiesWithoutAFormulaTakeThatOfTheirTemplate) {
  const auto sets = model.GetQuantitiesFor("amounts");
  // Höhe takes "Top - base" from its template, while Side keeps the formula "Own" from the file.
  // Two quantities are called Leaf, and just the complex one gets "Sum", so a template has to fit
  // by kind as well as by name.
  ASSERT_EQ(Trees(sets), R"(
2: GlobalId=amounts; MethodOfMeasurement=Gross;
  Quantities: Formula=Top - base; LengthValue=3000; Name=Höhe; Unit=MILLIMETRE;
  Quantities: AreaValue=15; Formula=Own; Name=Side;
    HasExternalReferences: Identification=20; Name=Structure;
  Quantities: Discrimination=Layer; Formula=Sum; Name=Leaf;
    HasQuantities: CountValue=720; Name=Bricks;
    HasQuantities: Name=Labour; TimeValue=8;
  Quantities: Name=Leaf; VolumeValue=1.7;
  Quantities: Name=Width; WeightValue=3100;
  Quantities: Name=Bare;)");
  // The kinds follow the order of the text: length 4, area 2, complex 0, volume 6, weight 7, and 1
  // for Bare, which has no value.
  EXPECT_THAT(KindsOfChildren<TQuantity>(*sets.front(), "Quantities"), ElementsAre(4, 2, 0, 6, 7, 1));
  // The assertion above makes sure that the list exists and has a third entry. Without it,
  // indexing a missing name would add an empty list and the step would run past its end.
  const auto complex = *std::next(sets.front()->children["Quantities"].begin(), 2);
  EXPECT_THAT(KindsOfChildren<TQuantity>(*complex, "HasQuantities"), ElementsAre(3, 5));
}

TEST_F(Relationships, PredefinedSetsOfANamelessType) {
  // Sets that are found through a type carry its name in DefinesType, and "unknown" stands in when
  // the type has none. The steel grade and bar count sit two levels down, below the section and
  // its cross sections.
  EXPECT_EQ(Trees(model.GetPropertiesFor("doorType")), R"(
0: DefinesType=unknown; GlobalId=doorLining; LiningDepth=100;
1: DefinesType=unknown; GlobalId=doorPanel; PanelOperation=SWINGING;
3: DefinesType=unknown; GlobalId=covering; OperationType=GRILL;
5: DefinesType=unknown; GlobalId=reinforcement;
  ReinforcementSectionDefinitions: LongitudinalEndPosition=500; LongitudinalStartPosition=0; ReinforcementRole=MAIN;)"
                                                       R"( SectionDefinition=UNIFORM;
    CrossSectionReinforcementDefinitions: BarCount=4; SteelGrade=B500; TotalCrossSectionArea=314;
6: DefinesType=unknown; GlobalId=windowLining;
7: DefinesType=unknown; GlobalId=windowPanel;)");
}

TEST_F(Relationships, AnObjectsOwnDefinitionsComeBeforeThoseOfItsType) {
  // The two sets of the wall itself have no DefinesType. The text of the type's sets below does,
  // which tells the two sources apart.
  const std::string ownSet = "\n4: GlobalId=shared; Name=Common;";
  const std::string lining = "\n0: GlobalId=doorLining; LiningDepth=100;";
  const std::string typeQuantities = "\n2: DefinesType=Brick wall; GlobalId=typeAmounts;";
  const std::string typeSet = R"(
4: DefinesType=Brick wall; GlobalId=typeValues;
  Classifications: Name=Sets;
  Documents: Description=First sheet; Identification=P1; Location=plan.pdf; Name=Sheet;
  Libraries: Description=Red; Identification=7; Language=en; Location=http://parts/7; Name=Brick;)";
  // The own sets come first whatever their kind, so the lining of kind 0 stands before the
  // quantities and properties of the type.
  EXPECT_EQ(Trees(model.GetPropertiesFor("wall")), ownSet + lining + typeQuantities + typeSet);
  EXPECT_EQ(Trees(model.GetPropertySetFor("wall")), ownSet + typeSet);
  EXPECT_EQ(Trees(model.GetQuantitiesFor("wall")), typeQuantities);
  // The object asked for is itself a property set, so it has no quantities to give. That is an
  // empty result and not an error.
  EXPECT_EQ(Trees(model.GetQuantitiesFor("shared")), "");

  // The inverses split the same records over three lists by kind. The lining is neither a property
  // set nor a quantity set, so it goes to the third list and must not be lost.
  const TIfcInverses all = model.GetInversesFor("wall");
  EXPECT_EQ(Trees(all.propertySets), ownSet + typeSet);
  EXPECT_EQ(Trees(all.elementQuantities), typeQuantities);
  EXPECT_EQ(Trees(all.propertySetDefinitions), lining);
}

TEST_F(Relationships, InversesHoldTheAssociationsAndAssignments) {
  const TIfcInverses all = model.GetInversesFor("wall");
  EXPECT_EQ(all.globalId, "wall");
  // The single queries and the inverses have to agree, so the expected text is taken from the
  // query and a difference between the two ways fails here.
  EXPECT_EQ(Trees(all.classifications), Trees(model.GetClassificationsFor("wall")));
  EXPECT_EQ(Trees(all.documents), Trees(model.GetDocumentationsFor("wall")));
  EXPECT_EQ(Trees(all.libraries), Trees(model.GetLibrariesFor("wall")));
  EXPECT_EQ(Trees(all.materials), Trees(model.GetMaterialsFor("wall")));
  EXPECT_EQ(Trees(all.groups), "\n0: GlobalId=system; Name=Shell;");
  // The quantity is joined from a value and its unit. The last process has nothing to show, but
  // its record is still kept.
  EXPECT_EQ(Trees(all.processes), R"(
0: GlobalId=task; Identification=T1; IsMilestone=false; Name=Lay bricks; PredefinedType=CONSTRUCTION;)"
                                  R"( QuantityInProcess=3600 SECOND;
0: GlobalId=taskType; Name=Inspection;
0:)");
}

TEST_F(Relationships, OfATypeOnlyLibrariesAreAssociatedAndOfTheProjectNothing) {
  const TIfcInverses type = model.GetInversesFor("wallType");
  EXPECT_EQ(type.libraries.size(), 1u);
  EXPECT_EQ(type.propertySets.size(), 1u);
  // For a type these three lists stay empty, and the direct query for materials below has to give
  // the same answer.
  EXPECT_EQ(Trees(type.classifications) + Trees(type.documents) + Trees(type.materials), "");
  EXPECT_EQ(Trees(model.GetLibrariesFor("wallType")), Trees(type.libraries));
  EXPECT_EQ(Trees(model.GetMaterialsFor("wallType")), "");

  const TIfcInverses project = model.GetInversesFor("project");
  // The GlobalId is filled in, so the project was found. Its empty list therefore means that
  // nothing is collected for it, not that the search failed.
  EXPECT_EQ(project.globalId, "project");
  EXPECT_EQ(Trees(project.classifications), "");
}

}  // namespace
}  // namespace ifcapi
