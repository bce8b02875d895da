/*
 * Checks how the attributes of IFC entities are turned into texts by name, both into a plain map
 * and into the sorted AttributeTexts. Most tests read a short file, convert one entity or one
 * attribute that refers to it, and compare the texts and any reported lines. The map serves as the
 * yardstick for AttributeTexts, which is also tested alone for the order of names that it can keep
 * between uses.
 */
#include <gmock/gmock.h>

#include "ZEQIfcReader/IfcReaderOS/ZEQIfcPropertyConverter.h"
#include "support/IfcFile.h"

namespace ZEQ {
namespace {

using Texts = std::map<std::string, std::string>;

// The entity to be converted has to be #1; the others in the text only serve as targets of its
// references.
Texts TextsOfFirstEntity(const std::string& lines) {
  const auto model = IfcFile(lines).Read();
  Texts texts;
  convertProperties(model->Find(1)->getAttributes(), texts);
  return texts;
}

TEST(AttributeTexts, ShowValuesButNoReferences) {
  EXPECT_EQ(TextsOfFirstEntity(R"(#1=IFCDOOR('0guid',$,'T\X2\00FC\X0\r','',$,@placement,$,'Ifc',2100.5,$,.GATE.);)"),
            (Texts{{"GlobalId", "0guid"},
                   {"Name", "Tür"},
                   {"Tag", "Ifc"},
                   {"OverallHeight", "2100.5"},
                   {"PredefinedType", "GATE"}}));
  EXPECT_EQ(TextsOfFirstEntity("#1=IFCGRID($,$,$,$,$,$,$,(#2),(#2)); #2=IFCGRIDAXIS();"), Texts());
  EXPECT_EQ(TextsOfFirstEntity("#1=IFCEXTERNALLYDEFINEDHATCHSTYLE('a');"), (Texts{{"Location", "a"}}));
}

// D800 is half of a surrogate pair and stands for no character by itself. In a name this makes the
// whole text UNKNOWN, whereas an address keeps its readable part and gets U+FFFD for the rest,
// without a line in the report.
TEST(AttributeTexts, AnUndecodedTextIsUnknownAndReportedWhileEnumeratorsAndAddressesStand) {
  const auto model = IfcFile(R"(
    #1=IFCDOOR('0guid',$,'a\X2\D800\X0\',$,$,$,$,$,$,$,.GATE.);
    #2=IFCDOCUMENTREFERENCE('http://x/\X2\D800\X0\',$,$);
    #3=IFCSHAPEASPECT($,'b\X2\D800\X0\');)")
                         .Read();
  // An attribute that refers to an entity, so the text comes from the name of that shape aspect.
  const ifc::Attribute aspect[] = {{"Part", model->Find(3)}};
  std::list<std::string> lines{"earlier"};
  Texts door, reference, aspects;
  convertProperties(model->Find(1)->getAttributes(), door, &lines, 4);
  convertProperties(model->Find(2)->getAttributes(), reference, &lines);
  convertProperties(aspect, aspects, &lines);
  // Without a list to report to, the text comes out the same and nothing is added to the lines.
  convertProperties(aspect, aspects);
  EXPECT_EQ(door["Name"], "UNKNOWN");
  EXPECT_EQ(door["PredefinedType"], "GATE");
  EXPECT_EQ(reference["Location"], "http://x/\uFFFD");
  EXPECT_EQ(aspects["Part"], "UNKNOWN");
  // New lines go behind those already there. The number in front is the one passed in for the
  // door, but the id of the entity referred to for the shape aspect.
  EXPECT_THAT(lines, testing::ElementsAre("earlier", "4> Attr. 'Name' [IfcAppliedValueSelect]: 1 conversion errors",
                                          "3> Attr. 'Part' [IfcShapeAspect]: 1 conversion errors"));
}

TEST(AttributeTexts, OfAnEntityAreThoseOfItsAttributesInOrderOfNames) {
  const auto model = IfcFile(R"(
    #1=IFCDOOR('0guid',$,'a\X2\D800\X0\','',$,@placement,$,'Ifc',2100.5,$,.GATE.);
    #2=IFCDOORTYPE('1guid',$,'Type','Kind','Room',$,$,'Tag',$,.DOOR.,.DOUBLE_DOOR_SINGLE_SWING.,.T.,'Styled');)")
                         .Read();
  for (const int id : {1, 2}) {
    Texts expected;
    std::list<std::string> expectedLines, lines;
    convertProperties(model->Find(id)->getAttributes(), expected, &expectedLines);
    AttributeTexts texts;
    // Must not survive the conversion, or the texts would differ from the expected ones.
    texts.Set("Name", "earlier");
    convertProperties(*model->Find(id), texts, &lines);
    // Copying into a map sorts the entries, so this compares names and texts but not their order.
    EXPECT_EQ(Texts(texts.begin(), texts.end()), expected) << id;
    EXPECT_EQ(lines, expectedLines);
  }

  // Only names that are not yet present are added: Tag stays "own" although the entity has a Tag
  // itself.
  std::vector<AttributeTexts::NamedText> named{{"Tag", "own"}, {"Name", ""}};
  appendMissingTexts(*model->Find(2), named);
  const AttributeTexts texts(std::move(named));
  EXPECT_EQ(Texts(texts.begin(), texts.end()), (Texts{{"ApplicableOccurrence", "Room"},
                                                      {"Description", "Kind"},
                                                      {"GlobalId", "1guid"},
                                                      {"Name", ""},
                                                      {"OperationType", "DOUBLE_DOOR_SINGLE_SWING"},
                                                      {"ParameterTakesPrecedence", "true"},
                                                      {"PredefinedType", "DOOR"},
                                                      {"Tag", "own"},
                                                      {"UserDefinedOperationType", "Styled"}}));
  EXPECT_EQ(*texts.Find("Tag"), "own");
  // The start of a name is not enough for a match.
  EXPECT_EQ(texts.Find("Ta"), nullptr);
}

// One order serves texts of the same names in the same order again, and sorts any others afresh.
TEST(AttributeTexts, AnOrderOfNamesIsKeptOnlyForTheSameNames) {
  static constexpr std::string_view kTag = "Tag", kName = "Name", kId = "id";
  // The same letters as kName at another address, so that names equal in content but not in
  // address occur.
  static constexpr char kNameElsewhere[] = "Name";
  const std::string_view nameAgain = kNameElsewhere;
  // The rows build on each other because they share one order: the second repeats the first, the
  // third and fourth change the sequence, the fifth is the start of the fourth, and the sixth is
  // longer again. "Na" begins at the same address as nameAgain and differs from it only in length.
  const struct {
    std::vector<std::string_view> names;
    // Capitals sort before small letters, which puts id last.
    std::string sorted;
  } cases[] = {
      {{kTag, kName, kId}, "Name Tag id"},
      {{kTag, kName, kId}, "Name Tag id"},
      {{kId, kName, kTag}, "Name Tag id"},
      {{kId, kTag, nameAgain}, "Name Tag id"},
      {{kId, kTag}, "Tag id"},
      {{kId, kTag, kName, nameAgain.substr(0, 2)}, "Na Name Tag id"},
      {{}, ""},
  };
  AttributeTexts::NameOrder order;
  for (const auto& [names, sorted] : cases) {
    SCOPED_TRACE(sorted);
    std::vector<AttributeTexts::NamedText> named;
    // The text repeats its name, so an order that no longer fits shows up as a text under the
    // wrong name.
    for (const std::string_view name : names) named.emplace_back(name, "of " + std::string(name));
    std::string keys;
    for (const auto& [name, text] : AttributeTexts(std::move(named), order)) {
      keys += (keys.empty() ? "" : " ") + name;
      EXPECT_EQ(text, "of " + name);
    }
    EXPECT_EQ(keys, sorted);
  }
}

// The moment falls on 8 or 9 September depending on the time zone, hence the open weekday, day,
// hour and minute. The seconds are fixed, because zones differ by whole minutes. The line break at
// the end is part of the text.
TEST(AttributeTexts, ATimeStampReadsAsACalendarDate) {
  EXPECT_THAT(TextsOfFirstEntity("#1=IFCOWNERHISTORY($,$,$,$,$,$,$,1000000000);")["CreationDate"],
              testing::MatchesRegex("S.. Sep  [89] ..:..:40 2001\n"));
}

// Unlike a placement or an axis, a reference to one of these entities does give a text, put
// together from the attributes of its target.
TEST(AttributeTexts, ResourcesReadAsPhrases) {
  const auto model = IfcFile(R"(
    #1=IFCACTORROLE(.ARCHITECT.); #2=IFCACTORROLE(.USERDEFINED.,'Muse'); #3=IFCACTORROLE(.USERDEFINED.);
    #4=IFCPERSON('7','Doe','Jo',('A','B'),('Dr'),('Jr'),(#1,#2));
    #5=IFCORGANIZATION('X','Firm',$,(#1));
    #6=IFCPERSONANDORGANIZATION(#4,#5,(#1,#2)); #7=IFCPERSONANDORGANIZATION($,$);
    #10=IFCCONVERSIONBASEDUNIT($,$,'hour'); #11=IFCCONVERSIONBASEDUNITWITHOFFSET($,$,'degree');
    #12=IFCDERIVEDUNIT((#13,#14)); #13=IFCDERIVEDUNITELEMENT(#9010,1); #14=IFCDERIVEDUNITELEMENT(#10,-2);
    #15=IFCMONETARYUNIT('EUR'); #16=IFCMEASUREWITHUNIT(IFCREAL(2.5),#10); #17=IFCMEASUREWITHUNIT($,$);
    #20=IFCREFERENCE('IfcWall','Tag','North'); #21=IFCREFERENCE($,$,'North');
    #22=IFCCOSTVALUE('Rate',$,IFCMONETARYMEASURE(40.),#16); #23=IFCAPPLIEDVALUE('None'); #24=IFCAPPLIEDVALUE($,$,#21);
    #25=IFCREGULARTIMESERIES('Heat',$,'2020','2021',.DISCRETE.,.MEASURED.); #26=IFCSHAPEASPECT($,'Frame');)")
                         .Read();
  // A role shows its own name if it is user-defined and has one. In #6 the roles are those of the
  // link itself; the roles of the person and of the firm are not repeated. In #12 the unit with
  // the negative power goes behind "per". An applied value without a name takes the phrase of what
  // it refers to, as #24 does with #21.
  const std::pair<int, const char*> cases[] = {{3, "USERDEFINED"},
                                               {4, "7: Dr Jo A B Doe Jr ARCHITECTMuse"},
                                               {5, "X: FirmARCHITECT"},
                                               {6, "7: Dr Jo A B Doe Jr  - ARCHITECT Muse; X: Firm"},
                                               {7, " -; "},
                                               {11, ""},
                                               {12, "MILLIMETRE per hour"},
                                               {15, "EUR"},
                                               {17, " "},
                                               {20, "Ref to Tag: IfcWall of North"},
                                               {22, "Rate (40, 2.5 hour)"},
                                               {23, "None ()"},
                                               {24, "Ref to  of North"},
                                               {25, "Heat (2020 - 2021) DISCRETE, MEASURED"},
                                               {26, "Frame"}};
  for (const auto& [id, expected] : cases) {
    const ifc::Attribute attributes[] = {{"It", model->Find(id)}};
    Texts texts;
    convertProperties(attributes, texts);
    EXPECT_EQ(texts["It"], expected) << id;
  }
}

}  // namespace
}  // namespace ZEQ
