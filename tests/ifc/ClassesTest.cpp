/*
 * Checks the schema's type tables and the entity classes that STEP text is read into. The
 * IfcSchema tests ask the tables directly, by type number and by name. The IfcClasses tests write
 * a few entity lines through IfcFile, read them into a model and pick entities out by id. From
 * there they go through As to typed members, or through getAttribute and getAttributes to values
 * that print themselves as text.
 */
#include <gmock/gmock.h>

#include "ifc/AllClasses.h"
#include "support/IfcFile.h"

namespace {

using ifc::Type;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(IfcSchema, NumbersTypesByTheirUpperCaseNames) {
  EXPECT_EQ(ifc::kTypeCount, 1202);
  // Numbers follow the names in upper case, where BOXED sorts before BSPLINE. Compared as spelled,
  // the capital S of BSpline would come before the small o of Boxed, and 95 and 96 would swap.
  EXPECT_EQ(ifc::FindType("IfcBoxedHalfSpace"), Type{95});
  EXPECT_EQ(ifc::FindType("IFCBSPLINECURVE"), Type{96});
  EXPECT_EQ(ifc::FindType("ifcwall"), Type{1169});
  EXPECT_EQ(ifc::FindType("IfcWal"), Type::UNDEFINED);
  // The round trip also shows that no two types share a name when letter case is ignored, since a
  // shared name could give back only one of the numbers.
  for (std::uint16_t number = 0; number < ifc::kTypeCount; ++number) {
    EXPECT_EQ(ifc::FindType(ifc::InfoOf(Type{number}).name), Type{number});
  }
}

TEST(IfcSchema, ClassTestsAgreeWithTheChainsOfSupertypes) {
  // The range includes kTypeCount itself, one past the last named type, hence the extra slot in
  // isAncestor.
  for (std::uint16_t number = 0; number <= ifc::kTypeCount; ++number) {
    std::vector<bool> isAncestor(ifc::kTypeCount + 1);
    // A type is marked before the step to its supertype, so it counts as its own ancestor, as IsA
    // must have it.
    for (Type type{number}; type != Type::UNDEFINED; type = ifc::InfoOf(type).supertype) {
      isAncestor[static_cast<std::size_t>(type)] = true;
    }
    for (std::uint16_t base = 0; base <= ifc::kTypeCount; ++base) {
      // A select is no link in a chain of supertypes, so the chain can't tell what it admits.
      if (ifc::InfoOf(Type{base}).kind == ifc::Kind::Select) continue;
      ASSERT_EQ(ifc::IsA(Type{number}, Type{base}), isAncestor[base]) << number << " " << base;
    }
  }
}

// IfcSIUnit gets into IfcUnit as a subtype of the member IfcNamedUnit; IfcLabel gets into
// IfcAppliedValueSelect through the nested IfcValue.
TEST(IfcSchema, SelectsAdmitSubtypesAndTheMembersOfNestedSelects) {
  EXPECT_TRUE(ifc::IsA(Type::IfcSIUnit, Type::IfcUnit));
  EXPECT_TRUE(ifc::IsA(Type::IfcLabel, Type::IfcAppliedValueSelect));
  EXPECT_TRUE(ifc::IsA(Type::IfcColourRgb, Type::IfcFillStyleSelect));
  EXPECT_FALSE(ifc::IsA(Type::IfcGloballyUniqueId, Type::IfcValue));
  EXPECT_FALSE(ifc::IsA(Type::IfcWall, Type::IfcUnit));
}

TEST(IfcClasses, AreTestedAndViewedByClass) {
  IfcFile file("#1=IFCBLOCK(@origin,5000.,200.,3000.);");
  const int id = IfcFile::IdOf(file.AddElement("IFCWALLSTANDARDCASE", "South wall", "#1"));
  const auto model = ifc::ReadStepFile(file.Path());
  ASSERT_THAT(model->Errors(), IsEmpty());

  const BuildingEntity* entity = model->Find(id);
  EXPECT_STREQ(entity->className(), "IfcWallStandardCase");
  EXPECT_TRUE(Is<IfcProduct>(entity) && Is<IfcProductSelect>(entity));
  // IsExactly turns down the wall because its class is a subtype of IfcWall, which the Is family
  // accepts.
  EXPECT_FALSE(IsExactly<IfcWall>(entity) || As<IfcSlab>(entity) || Is<IfcWall>(model->Find(2)));
  EXPECT_THAT(model->All<IfcWall>(), ElementsAre(entity));

  const auto* wall = As<IfcWall>(entity);
  EXPECT_EQ(*wall->m_GlobalId, IfcFile::GuidOf("South wall"));
  // Goes against the direction of the references: the wall names no storey in the file, so the
  // inverse list leads to the relation and that to the storey.
  EXPECT_EQ(*wall->m_ContainedInStructure[0]->m_RelatingStructure->m_GlobalId, IfcFile::GuidOf("Storey"));
  EXPECT_EQ(*As<IfcBlock>(wall->m_Representation->m_Representations[0]->m_Items[0])->m_YLength, 200);
  EXPECT_EQ(*model->getIfcProject()->m_Name, "Project");
}

TEST(IfcClasses, TellUnsetFromZeroFalseAndEmpty) {
  const auto model = IfcFile(R"(#1=IFCMATERIALLAYER($,0.,.F.,'',$,$,0); #2=IFCMATERIALLAYER($,$,$,$,$,$,$);
                                #3=IFCSLAB($,$,$,$,$,$,$,$,.FLOOR.); #4=IFCCARTESIANPOINT((1.,2.));)")
                         .Read();
  const auto& zero = *As<IfcMaterialLayer>(model->Find(1));
  const auto& unset = *As<IfcMaterialLayer>(model->Find(2));
  // A set value tests true whatever it holds, so 0, '' and .F. all count as present. IsFalse is
  // needed to ask for a written .F., which an unset value isn't.
  EXPECT_TRUE(zero.m_LayerThickness && zero.m_IsVentilated.IsFalse() && zero.m_Name && zero.m_Priority);
  EXPECT_FALSE(unset.m_LayerThickness || unset.m_IsVentilated.IsFalse() || unset.m_Name || unset.m_Priority);
  EXPECT_FALSE(zero.m_LayerThickness == unset.m_LayerThickness || zero.m_Name == unset.m_Name);
  EXPECT_EQ(unset.m_LayerThickness.value_or(7), 7);
  // Reading an unset text gives an empty one, so only the test for presence tells it from ''.
  EXPECT_EQ(*unset.m_Name, "");
  EXPECT_TRUE(As<IfcSlab>(model->Find(3))->m_PredefinedType == IfcSlabTypeEnum::FLOOR);
  // The point is written with two coordinates; the third reads as 0.
  EXPECT_EQ(As<IfcCartesianPoint>(model->Find(4))->m_Coordinates[2], 0);
}

TEST(IfcClasses, HoldEntitiesAndTypedValuesInSelects) {
  const auto model = IfcFile(R"(
    #1=IFCTRIMMEDCURVE($,(@zero,IFCPARAMETERVALUE(1.5)),$,.T.,.PARAMETER.);
    #2=IFCINDEXEDPOLYCURVE(#3,(IFCLINEINDEX((1,2)),IFCARCINDEX((2,3,1))),.F.);
    #3=IFCCARTESIANPOINTLIST2D(((0.,0.),(),(1.,2.)));
    #4=IFCPRESENTATIONSTYLEASSIGNMENT((IFCNULLSTYLE(.NULL.),.NULL.));)")
                         .Read();
  ASSERT_THAT(model->Errors(), IsEmpty());
  const auto trims = As<IfcTrimmedCurve>(model->Find(1))->m_Trim1;
  EXPECT_TRUE(As<IfcCartesianPoint>(trims[0]));
  // As with the wrong type gives something that tests false, also when a typed value is asked for
  // as an entity.
  EXPECT_FALSE(As<IfcParameterValue>(trims[0]) || As<IfcCartesianPoint>(trims[1]) || As<BuildingEntity>(trims[1]));
  EXPECT_EQ(*As<IfcParameterValue>(trims[1]), 1.5);

  const auto segments = As<IfcIndexedPolyCurve>(model->Find(2))->m_Segments;
  EXPECT_THAT(As<IfcArcIndex>(segments[1]), ElementsAre(2, 3, 1));
  EXPECT_THAT(As<IfcLineIndex>(segments[1]), IsEmpty());
  // The empty second row keeps its place, so (1.,2.) stays at index 2.
  EXPECT_THAT(As<IfcCartesianPointList2D>(model->Find(3))->m_CoordList[2], ElementsAre(1, 2));
  EXPECT_EQ(model->Find(4)->getAttribute("Styles").toString(), "(NULL, NULL)");
}

TEST(IfcClasses, ListAttributesInSchemaOrderWithTextsThatHoldNoIds) {
  const auto model = IfcFile(R"(
    #1=IFCPROPERTYLISTVALUE('Sizes',$,(IFCREAL(0.1),IFCLENGTHMEASURE(1.E5),IFCREAL(-0.),IFCREAL(1.E-9),IFCINTEGER(-3),
      IFCBOOLEAN(.T.),IFCLOGICAL(.U.),IFCCOMPOUNDPLANEANGLEMEASURE((52,-1)),IFCBINARY("0FF")),#9010);)")
                         .Read();
  std::vector<std::string> lines;
  for (const auto& [name, value] : model->Find(1)->getAttributes()) {
    lines.push_back(std::string(name) + " " + value.className() + " " + value.toString());
  }
  // A reference prints as its class, not as #9010, so the texts stay the same when ids change. The
  // minus sign of -0. is lost as well.
  EXPECT_THAT(lines, ElementsAre("Name IfcIdentifier Sizes", "Description UNDEFINED ",
                                 "ListValues UNDEFINED (0.1, 100000, 0, 1e-09, -3, true, unknown, (52, -1), 0FF)",
                                 "Unit IfcSIUnit IfcSIUnit"));
  // The texts don't show which measure a number was written as, but the items still know.
  EXPECT_TRUE(Is<IfcLengthMeasure>(model->Find(1)->getAttribute("ListValues").items()[1]));
}

TEST(IfcClasses, FillInversesOnceEachInAscendingOrderOfId) {
  const auto model = IfcFile(R"(
    #30=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#1,#1,@project),#2);
    #20=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#1),IFCPROPERTYSETDEFINITIONSET((#2,#3)));
    #10=IFCRELASSOCIATESMATERIAL(@guid,$,$,$,(#1,#2),$);
    #1=IFCWALL(@guid); #2=IFCPROPERTYSET(@guid); #3=IFCELEMENTQUANTITY(@guid);
    #4=IFCLOCALPLACEMENT(#4,@origin);)")
                         .Read();
  ASSERT_THAT(model->Errors(), IsEmpty());
  const auto* wall = As<IfcWall>(model->Find(1));
  // #30 names the wall twice and stands before #20 in the file, yet the list holds it once and
  // after #20.
  EXPECT_THAT(wall->m_IsDefinedBy, ElementsAre(model->Find(20), model->Find(30)));
  EXPECT_THAT(wall->m_HasAssociations, ElementsAre(model->Find(10)));
  EXPECT_THAT(model->getIfcProject()->m_IsDefinedBy, ElementsAre(model->Find(30)));
  EXPECT_THAT(As<IfcPropertySet>(model->Find(2))->m_HasAssociations, ElementsAre(model->Find(10)));
  // #20 refers to #3 only inside a typed set, so inverses have to be gathered from within such
  // values too.
  EXPECT_THAT(As<IfcElementQuantity>(model->Find(3))->m_DefinesOccurrence, ElementsAre(model->Find(20)));
  // A placement relative to itself is read without a message and becomes its own inverse.
  EXPECT_THAT(As<IfcLocalPlacement>(model->Find(4))->m_ReferencedByPlacements, ElementsAre(model->Find(4)));
}

}  // namespace
