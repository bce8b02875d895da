/*
 * Runs the relationship queries on small broken models with reference loops, overlong chains,
 * undecodable text and, in the last test, null input to the converters themselves. The other tests
 * build a model with WallWith, query an object by its GlobalId, and compare the record tree, its
 * size or the error report. The query has to come before Errors, because converting the records is
 * what fills the report. In a report the number before ">" is the nesting level, and the count in
 * the first line is that of the lines below it, not of the single faults.
 */
#include <gmock/gmock.h>

#include "RecordText.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "ZEQIfcReader/IfcReaderOS/Relationships/Nesting.h"
#include "ZEQIfcReader/IfcReaderOS/Relationships/ZEQIfcRelUtils.h"
#include "support/IfcFile.h"

namespace ifcapi {
namespace {

// Beside the lines there is a wall #1. Each "~" stands for a text with half a surrogate pair.
IfcRelationships WallWith(const std::string& lines, bool collectErrors = true) {
  // The wall takes #1, so `lines` must number its own entities from #2 on.
  std::string text = "#1=IFCWALL('wall');";
  // D800 is the first half of a surrogate pair and nothing follows it, so the text cannot be
  // decoded in full. It comes out as "a" and the replacement character, and counts as one
  // conversion error.
  for (const char c : lines) text += c == '~' ? R"('a\X2\D800\X0\')" : std::string(1, c);
  return {std::make_shared<TIfcReader>(IfcFile(text).Read()), collectErrors};
}

// Counts the record and everything below it by recursion. A child that hangs in two places is
// counted twice, so the result is the size of the unfolded tree, not the number of distinct
// entities.
std::size_t RecordCount(const TIfcObject& record) {
  std::size_t count = 1;
  for (const auto& [name, children] : record.children) {
    for (const auto& child : children) count += RecordCount(*child);
  }
  return count;
}

// Entities from #10 on, in each of which "*" stands for the next one.
std::string Chain(const std::string& entity, int length) {
  // With length 3 the result is #10 to #12, where #12 refers to #13. That last reference has no
  // entity behind it.
  std::string lines;
  for (int id = 10; id < 10 + length; ++id) {
    lines += "#" + std::to_string(id) + "=";
    for (const char c : entity) lines += c == '*' ? "#" + std::to_string(id + 1) : std::string(1, c);
    lines += ";";
  }
  return lines;
}

TEST(FaultyRelationships, LoopsAreCutAndReported) {
  // Three loops are set up: #3 and #4 refer to each other, #12 and #13 contain each other, and #22
  // contains itself. #13 is also listed twice in #12, which is a repetition and not a loop.
  auto model = WallWith(R"(
    #2=IFCRELASSOCIATESCLASSIFICATION('classified',$,$,$,(#1),#3);
    #3=IFCCLASSIFICATIONREFERENCE($,'A',$,#4); #4=IFCCLASSIFICATIONREFERENCE($,'B',$,#3);
    #10=IFCRELDEFINESBYPROPERTIES('r1',$,$,$,(#1),#11); #11=IFCPROPERTYSET('values',$,$,$,(#12));
    #12=IFCCOMPLEXPROPERTY('A',$,$,(#13,#13)); #13=IFCCOMPLEXPROPERTY('B',$,$,(#12));
    #20=IFCRELDEFINESBYPROPERTIES('r2',$,$,$,(#1),#21); #21=IFCELEMENTQUANTITY('amounts',$,$,$,$,(#22));
    #22=IFCPHYSICALCOMPLEXQUANTITY('A',$,(#22,#23)); #23=IFCQUANTITYCOUNT('B');)");
  const TIfcInverses all = model.GetInversesFor("wall");
  // A branch is cut where an entity would appear below itself, so A holds B and B holds nothing.
  // Both mentions of #13 survive, so the check has to look at the path from the root and not at
  // everything visited so far. Dropping #22 from its own members leaves its sibling #23 in place.
  EXPECT_EQ(Trees(all.classifications) + Trees(all.propertySets) + Trees(all.elementQuantities), R"(
1: Identification=A;
  ReferencedSource: Identification=B;
4: GlobalId=values;
  HasProperties: Name=A;
    HasProperties: Name=B;
    HasProperties: Name=B;
2: GlobalId=amounts;
  Quantities: Name=A;
    HasQuantities: Name=B;)");
  // #13 is reported twice because it is converted once for each mention. With that there are ten
  // lines below the first, though only four references were cut.
  EXPECT_EQ(Errors(model), R"(
1> The search for Object 'wall' has 10 errors
2> IfcClassificationSelect 'classified' had 1 conversion errors
2> IfcPropertySetDefinition 'values': has errors
3> IfcComplexProperty #12 has errors
4> IfcComplexProperty #13 has errors
5> HasProperties had 1 conversion errors
4> IfcComplexProperty #13 has errors
5> HasProperties had 1 conversion errors
2> IfcPropertySetDefinition 'amounts': has errors
3> IfcPhysicalQuantity #22 has errors
4> HasQuantities had 1 conversion errors)");
}

// Each reference has one parent at most, so the number of records in this chain equals its depth,
// and the 1000 links must stop at the depth limit.
TEST(FaultyRelationships, LongChainsAndTreesThatDoubleAreBounded) {
  auto chain = WallWith("#2=IFCRELASSOCIATESCLASSIFICATION('r',$,$,$,(#1),#10);" +
                        Chain("IFCCLASSIFICATIONREFERENCE($,$,$,*)", 1000));
  EXPECT_EQ(RecordCount(*chain.GetClassificationsFor("wall").front()), ZEQ::Nesting::kMaxDepth);

  // Each entity names the next one twice, so 50 entities would unfold into 1 + 2 + 4 + ... = 2^50
  // - 1 records. A depth limit alone does not hold this back in time or memory, hence the separate
  // limit on members.
  for (const std::string& lines :
       {"#2=IFCPROPERTYSET('set',$,$,$,(#10));" + Chain("IFCCOMPLEXPROPERTY('A',$,$,(*,*))", 50),
        "#2=IFCELEMENTQUANTITY('set',$,$,$,$,(#10));" + Chain("IFCPHYSICALCOMPLEXQUANTITY('A',$,(*,*))", 50)}) {
    auto doubling = WallWith(lines);
    // RecordCount starts with the set itself, so the expected total lies above the limit on
    // members.
    EXPECT_EQ(RecordCount(*doubling.GetPropertiesFor("set").front()), ZEQ::Nesting::kMaxMembers + 2);
    EXPECT_NE(Errors(doubling), "");
  }
}

TEST(FaultyRelationships, DamagedTextsOfAssociationsAndAssignmentsAreKeptAndReported) {
  // #8 with its damaged name is reached through the list, the profile and the constituent, and has
  // to be reported on each of these ways. The list names it twice, which makes two errors in one
  // line. The damaged name of #31 shows up as an error of DefinesType, because the sets of a type
  // carry the type's name.
  const std::string lines = R"(
    #2=IFCRELASSOCIATESDOCUMENT('r2',$,$,$,(#1),#3); #3=IFCDOCUMENTREFERENCE('here',$,~);
    #4=IFCRELASSOCIATESLIBRARY('r4',$,$,$,(#1),#5); #5=IFCLIBRARYINFORMATION(~,~);
    #6=IFCRELASSOCIATESMATERIAL('r6',$,$,$,(#1),#7); #7=IFCMATERIALLIST((#8,#8)); #8=IFCMATERIAL(~);
    #10=IFCRELASSOCIATESMATERIAL('r10',$,$,$,(#1),#11); #11=IFCMATERIALPROFILESETUSAGE(#12);
    #12=IFCMATERIALPROFILESET(~,$,(#13)); #13=IFCMATERIALPROFILE($,$,#8);
    #14=IFCRELASSOCIATESMATERIAL('r14',$,$,$,(#1),#15); #15=IFCMATERIALCONSTITUENTSET($,$,(#16));
    #16=IFCMATERIALCONSTITUENT($,$,#8);
    #20=IFCRELASSIGNSTOPROCESS('r20',$,$,$,(#1),$,#21,#22); #21=IFCTASK('task',$,~);
    #22=IFCMEASUREWITHUNIT(IFCLABEL(~),$);
    #23=IFCRELASSIGNSTOGROUP('r23',$,$,$,(#1),$,#24); #24=IFCGROUP('group',$,~);
    #30=IFCRELDEFINESBYTYPE('r30',$,$,$,(#1),#31); #31=IFCWALLTYPE('type',$,~,$,$,(#32)); #32=IFCPROPERTYSET('set');)";
  auto model = WallWith(lines);
  const TIfcInverses all = model.GetInversesFor("wall");
  // The readable part of the name is kept, with the replacement character for the lost half,
  // instead of dropping the whole text.
  EXPECT_EQ(Trees(all.documents), "\n1: Location=here; Name=a\uFFFD;");
  EXPECT_EQ(Errors(model), R"(
1> The search for Object 'wall' has 17 errors
2> IfcDocumentSelect 'r2': had 1 conversion errors
2> IfcLibrarySelect 'r4' had 2 conversion errors
2> IfcMaterialList #7 had 2 conversion errors
2> IfcMaterialProfileSetUsage #11 has errors
3> IfcMaterialProfileSet #12 has errors
4> IfcMaterialProfile #13 has errors
5> IfcMaterial #8 had 1 conversion errors
4> Attr. 'Name' [IfcAppliedValueSelect]: 1 conversion errors
2> IfcMaterialConstituentSet #15 has errors
3> IfcMaterialConstituent #16 has errors
4> IfcMaterial #8 had 1 conversion errors
2> IfcProcess 'task' has errors
3> Attr. 'Name' [IfcAppliedValueSelect]: 1 conversion errors
3> Attr. 'QuantityInProcess' had 1 conversion errors
2> IfcGroup 'group' has errors
3> Attr. 'Name' [IfcAppliedValueSelect]: 1 conversion errors
3> Attr. 'DefinesType' had 1 conversion errors)");

  // Turning the collection off may change the report but not the records.
  auto silent = WallWith(lines, /*collectErrors=*/false);
  EXPECT_EQ(Trees(silent.GetInversesFor("wall").materials), Trees(all.materials));
  EXPECT_EQ(Errors(silent), "");
}

TEST(FaultyRelationships, DamagedTextsOfDefinitionsAreReportedEvenWhenTheQueryDropsThem) {
  // The damage sits at several depths: in values, in an enumeration, an address and a table that
  // properties refer to, in templates, and in a bar below a section. #32 is reached both from the
  // set #10 through 'r19' and from the quantity #31 through #33, so it is reported in two places.
  auto model = WallWith(R"(
    #2=IFCWALLTYPE('type',$,$,$,$,(#10,#30,#40));
    #10=IFCPROPERTYSET('values',$,$,$,(#11,#13,#15,#17));
    #11=IFCPROPERTYENUMERATEDVALUE('A',$,(IFCLABEL('Fine')),#12); #12=IFCPROPERTYENUMERATION(~,(IFCLABEL(~)));
    #13=IFCCOMPLEXPROPERTY('B',$,$,(#14)); #14=IFCPROPERTYLISTVALUE('C',$,(IFCLABEL(~)));
    #15=IFCPROPERTYREFERENCEVALUE('D',$,$,#16); #16=IFCPOSTALADDRESS($,$,$,$,(~));
    #17=IFCPROPERTYREFERENCEVALUE('E',$,$,#18); #18=IFCTABLE(~);
    #19=IFCRELASSOCIATESLIBRARY('r19',$,$,$,(#10),#32);
    #20=IFCRELDEFINESBYTEMPLATE('r20',$,$,$,(#10,#30),#21); #21=IFCPROPERTYSETTEMPLATE('t21',$,$,$,$,$,(#22,#23,#25));
    #22=IFCSIMPLEPROPERTYTEMPLATE('t22',$,'A',$,.P_ENUMERATEDVALUE.,~);
    #23=IFCCOMPLEXPROPERTYTEMPLATE('t23',$,$,$,$,$,(#24)); #24=IFCSIMPLEPROPERTYTEMPLATE('t24',$,'C',$,.P_LISTVALUE.,~);
    #25=IFCSIMPLEPROPERTYTEMPLATE('t25',$,'F',$,.Q_COUNT.,$,$,$,$,$,~);
    #30=IFCELEMENTQUANTITY('amounts',$,$,$,$,(#31)); #31=IFCQUANTITYCOUNT('F');
    #32=IFCLIBRARYREFERENCE('here',$,~); #33=IFCEXTERNALREFERENCERELATIONSHIP($,$,#32,(#31));
    #40=IFCREINFORCEMENTDEFINITIONPROPERTIES('bars',$,$,$,$,(#41));
    #41=IFCSECTIONREINFORCEMENTPROPERTIES($,$,$,$,$,(#42)); #42=IFCREINFORCEMENTBARPROPERTIES($,~);)");
  // Of the three sets of the type only #30 holds quantities, so one record comes back. The report
  // below still lists the errors of #10 and #40, so a set must be converted before the query
  // decides to leave it out.
  EXPECT_EQ(model.GetQuantitiesFor("type").size(), 1u);
  // The damaged texts of the templates are listed under the members whose names they match: #22
  // fits 'A', and #25 fits 'F' under the quantity #31. EnumerationReference has two errors, one
  // for the name of #12 and one for its value.
  EXPECT_EQ(Errors(model), R"(
1> The search for Object 'type' has 22 errors
2> IfcPropertySetDefinition 'values': has errors
3> IfcPropertyEnumeratedValue #11 has errors
4> EnumerationReference had 2 conversion errors
4> IfcPropertyTemplate had 1 conversion errors
3> IfcComplexProperty #13 has errors
4> IfcPropertyListValue #14 has errors
5> ListValues had 1 conversion errors
5> Attr. 'ListValues': 1 conversion errors
4> IfcPropertyListValue #14 had 1 conversion errors
3> IfcPropertyReferenceValue #15 has errors
4> IfcAddress #16 has errors
5> Attr. 'AddressLines': 1 conversion errors
3> IfcPropertyReferenceValue #17 has errors
4> IfcTable #18 had 1 conversion errors
3> IfcLibrarySelect 'r19': had 1 conversion errors
2> IfcPropertySetDefinition 'amounts': has errors
3> IfcPhysicalQuantity #31 has errors
4> IfcExternalReference #32 had 1 conversion errors
4> IfcPropertyTemplate 'r20' had 1 conversion errors
2> IfcPropertySetDefinition 'bars': has errors
3> IfcSectionReinforcementProperties: has errors
5> Attr. 'SteelGrade' [IfcAppliedValueSelect]: 1 conversion errors)");
}

TEST(FaultyRelationships, ConvertersAcceptNull) {
  using namespace ZEQ;
  // Some converters report by raising a counter and others by adding lines, so both are passed
  // along and checked together at the end.
  int count = 0;
  ErrorLines errors;
  // These return a record without content for null, never a null pointer. Their callers may
  // dereference the result, as the loop below does.
  const RecordVector<TIfcObject> empty = {
      ExternalReferenceToObject(nullptr, count),
      TableToObject(nullptr, count),
      AddressToObject(nullptr, 2, &errors),
      DocumentInfoToObject(nullptr, count),
      LibraryInfoToObject(nullptr, count),
      MaterialToObject(nullptr, count),
      MaterialListToObject(nullptr, count),
      MaterialLayerToObject(nullptr, count),
      MaterialLayerSetToObject(nullptr, count),
      MaterialLayerSetUsageToObject(nullptr, count),
      MaterialProfileSetUsageTaperingToObject(nullptr, &errors),
      PropertyEnumerationToObject(nullptr, count),
      QuantityTypeToObject(nullptr, nullptr, 3, &errors),
      SecReinforPropertyToObject(nullptr, &errors),
      ReinforBarPropertyToObject(nullptr, &errors),
      GroupToObject(nullptr, &errors),
  };
  for (const auto& record : empty) EXPECT_EQ(TreeText(*record), "");
  // These choose a converter by the type of the entity. Null has no type to choose by, so they
  // return a null pointer, which a caller has to test for.
  const RecordVector<TIfcObject> none = {
      ClassificationSelectToObject(nullptr, count),       LibrarySelectToObject(nullptr, count),
      MaterialSelectToObject(nullptr, &errors),           ObjectReferenceSelectToObject(nullptr, 3, &errors),
      PropertyTypeToObject(nullptr, nullptr, 3, &errors),
  };
  EXPECT_THAT(none, testing::Each(nullptr));
  AddExtRefToObject(nullptr, nullptr, count);
  EXPECT_FALSE(AddTemplateToProperty({}, nullptr, nullptr, count));
  // A missing entity is not a fault, so neither the counter nor the lines may have grown in any of
  // the calls above.
  EXPECT_EQ(count + errors.size(), 0u);
}

}  // namespace
}  // namespace ifcapi
