/*
 * Feeds short STEP texts to the reader and compares the entities, attribute texts and messages
 * that come out. Most tests go through Read, which wraps entity lines into a whole file, and
 * TextOf, which prints one attribute. Many are tables that pair a spelling with its expected text
 * and message, so that the reader's quick paths and its general one are held to the same results.
 * Tests of faults also check how many messages there are and that sound entities nearby are still
 * read.
 */
#include <gmock/gmock.h>

#include <set>
#include <tuple>
#include <vector>

#include "ifc/AllClasses.h"
#include "ifc/ErrorLog.h"
#include "support/IfcFile.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

std::shared_ptr<const BuildingModel> Read(std::string_view lines, const char* schema = "IFC4") {
  return IfcFile(lines, {.schema = schema, .hasSkeleton = false}).Read();
}

// Tells a missing entity from an unset attribute, which gives an empty text. Without the check, a
// lost entity would be a null dereference instead of a failed comparison.
std::string TextOf(const BuildingModel& model, int id, std::string_view attribute) {
  return model.Find(id) ? model.Find(id)->getAttribute(attribute).toString() : "no such entity";
}

// A count of zero or less gives an empty text.
std::string Repeated(std::string_view text, int count) {
  std::string result;
  while (count-- > 0) result += text;
  return result;
}

TEST(StepReader, ReadsTheHeaderAndAnyLayout) {
  // Puts a byte-order mark and a comment before the magic, semicolons inside strings and comments,
  // and the points in a second DATA section, after the polyline that refers to them. Taking the
  // comment's ");#8=;" for code would end the polyline early.
  const auto model = ifc::ReadStepText(
      "\xEF\xBB\xBF/* first */ISO-10303-21;HEADER;FILE_DESCRIPTION(('a','b;'),'2;1');\r\n"
      "FILE_NAME('H\\X\\E4user.ifc','today',('Ann'),$,'writer','system','');FILE_SCHEMA (('IFC4X1'));ENDSEC;\r\n"
      "DATA('one',('IFC4X1'));#2000000000 = IfcPolyline ( ( #7 , /* ');#8=; */\r\n#5\t) ) ;ENDSEC;"
      "DATA;#7=IFCCARTESIANPOINT((+1.,-.5,1.E+2));#5=IFCCARTESIANPOINT((2,3e0));ENDSEC;END-ISO-10303-21;");
  ASSERT_THAT(model->Errors(), IsEmpty());
  // The two strings of the list are joined with a comma and a blank; the second parameter, '2;1',
  // is left out.
  EXPECT_EQ(model->Header().description, "a, b;");
  EXPECT_EQ(model->Header().name, "Häuser.ifc");
  EXPECT_EQ(model->Header().originatingSystem, "system");
  EXPECT_EQ(model->Header().schemaVersion, ifc::SchemaVersion::Ifc4x1);
  // FILE_SCHEMA follows FILE_NAME on the same line of the input, but the kept text starts a new
  // line for it. The blank before its bracket stays.
  EXPECT_THAT(model->Header().text, testing::EndsWith("\nFILE_SCHEMA (('IFC4X1'));"));
  // Entities come in ascending order of id, not in the order of the file, where 2000000000 is
  // first.
  EXPECT_THAT(model->Entities(), ElementsAre(model->Find(5), model->Find(7), model->Find(2000000000)));
  // Ids that are absent, negative or as large as an int can be give null.
  EXPECT_FALSE(model->Find(6) || model->Find(-1) || model->Find(INT_MAX));
  const auto points = As<IfcPolyline>(model->Find(2000000000))->m_Points;
  EXPECT_THAT(points[0]->m_Coordinates, ElementsAre(1, -0.5, 100));
  EXPECT_THAT(points[1]->m_Coordinates, ElementsAre(2, 3));
}

// Ids in a narrow range get a bucket each; sparse ones share buckets, a few or very many to a bucket.
TEST(StepReader, FindsEntitiesWrittenInAnyOrder) {
  // Each layout repeats exactly one id: 1, 3 and 22. In the last, the two entities with id 22
  // stand at opposite ends of the list, with twenty lines between the start of one and the other.
  const std::pair<std::vector<int>, const char*> layouts[] = {
      {{3, 1, 2, 1, 5}, "dense"},
      {{7000, 3, 5000, 1, 3, 9000000}, "a few to a bucket"},
      {{22, 2000000000, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22},
       "many to a bucket"},
  };
  for (const auto& [ids, layout] : layouts) {
    std::string lines;
    std::set<int> distinct;
    for (const int id : ids) {
      // insert reports false for an id already in the set, so the repeat is named "later"; the
      // checks below expect the entity written first to win.
      const bool isRepeated = !distinct.insert(id).second;
      lines += "#" + std::to_string(id) + "=IFCMATERIAL('" + (isRepeated ? "later" : "first") + "');";
    }
    const auto model = Read(lines);
    std::vector<int> found;
    for (const BuildingEntity* entity : model->Entities()) found.push_back(entity->id());
    EXPECT_THAT(found, testing::ElementsAreArray(distinct)) << layout;
    for (const int id : distinct) EXPECT_EQ(TextOf(*model, id, "Name"), "first") << layout << " #" << id;
    EXPECT_THAT(model->Errors(), ElementsAre(HasSubstr("duplicate id"))) << layout;
    // Also asks for ids that were never written, such as 0 and 4 in the dense layout, which a
    // lookup that trusts its bucket alone would answer with a neighbour.
    for (int id = 0; id <= 50; ++id)
      EXPECT_EQ(model->Find(id) != nullptr, distinct.contains(id)) << layout << " #" << id;
  }
}

TEST(StepReader, DecodesStrings) {
  const std::pair<std::string, std::string> cases[] = {
      {"it''s; /* (not) */ #1", "it's; /* (not) */ #1"},
      {"''", "'"},
      {R"(a\\b\\S\\)", R"(a\b\S\)"},
      {R"(T\S\|r)", "Tür"},
      {R"(\S\' 1, \S\'' 2, \S\')", "§ 1, § 2, §"},
      {R"(\PE\\S\6\PA\\S\6)", "Ж¶"},
      {R"(\X\e4\X\0A)", "ä\n"},
      {R"(\X2\04160061\X0\b)", "Жab"},
      {R"(\X2\D83CDFE0\X0\\X4\0001F3E0\X0\)", "🏠🏠"},
      {R"(\X2\D83C0041\X0\\X4\FFFFFFFF\X0\)", "\uFFFDA\uFFFD"},
      {"lo\r\nng \\X2\\04\n16\\X0\\", "long Ж"},
      {R"(C:\Plans\X\new\X2\)", R"(C:\Plans\X\new\X2\)"},
      // Runs that begin with a byte-order mark and end a few digits short of a group, and those that go on after.
      {R"(\X2\FEFF30EC00\X0\\X2\FEFF30D900\X0\\X2\FEFF30EB00\X0\)", "レベル"},
      {R"(\X2\FEFF\X0\a\X2\0416041\X0\b\X2\04\X0\c)", "aЖbc"},
      {R"(\X4\0000FEFF0001F3E0000\X0\!)", "🏠!"},
      {R"(\X2\30ECG\X0\\X2\_\X0\a\X2\0041-\X0\)", R"(レaA-\X0\)"},
      {R"(\X2\0416041\X0)", R"(Ж041\X0)"},
      {R"(\X2\041)", R"(\X2\041)"},
      {"Tür 🏠", "Tür 🏠"},
      {"T\xFCr \xC0\xAF \xC3", "Tür À¯ Ã"},
  };
  for (const auto& [written, expected] : cases) {
    // The second string shows that the first ended where it should: if a quote or backslash were
    // misjudged, "next" would be lost or swallowed.
    const auto model = Read("#1=IFCMATERIAL('" + written + "','next');");
    EXPECT_THAT(model->Errors(), IsEmpty()) << written;
    EXPECT_EQ(TextOf(*model, 1, "Name"), expected);
    EXPECT_EQ(TextOf(*model, 1, "Description"), "next");
  }
}

// A reference, a plain text, a number and ".T." or ".F." of an attribute take a short path; any other form of them
// takes the general one, and both must agree.
TEST(StepReader, ReadsEveryFormOfASingleValueAlike) {
  // A null message means that the model must have no errors at all, not just none about this
  // attribute.
  struct Case {
    const char* values;  // Of Material, LayerThickness, IsVentilated and Name.
    const char* attribute;
    const char* text;
    const char* message;
  };
  // 2147483648 is one more than the largest int. Such a reference is unset with a single message
  // and isn't reported a second time as missing. An .U. is a value of its own and prints
  // "unknown", whereas the faulty .X. leaves the attribute unset and prints nothing.
  const Case cases[] = {
      {"#9,2.5,.T.,'a'", "Material", "IfcMaterial", nullptr},
      {"#009 ,2.5,.T.,'a'", "Material", "IfcMaterial", nullptr},
      {"#2147483648,2.5,.T.,'a'", "Material", "", "Material has a number out of range"},
      {"'a',2.5,.T.,'a'", "Material", "", "Material has a value of the wrong type"},
      {"#9,2.5,.T.,'a'", "LayerThickness", "2.5", nullptr},
      {"#9,-25E-1,.T.,'a'", "LayerThickness", "-2.5", nullptr},
      {"#9,IFCNONNEGATIVELENGTHMEASURE(2.5),.T.,'a'", "LayerThickness", "2.5", nullptr},
      {"#9,1.E999,.T.,'a'", "LayerThickness", "", "LayerThickness has a number out of range"},
      {"#9,2.5,.T.,'a'", "IsVentilated", "true", nullptr},
      {"#9,2.5,.t.,'a'", "IsVentilated", "true", nullptr},
      {"#9,2.5,.TRUE.,'a'", "IsVentilated", "true", nullptr},
      {"#9,2.5,.F.,'a'", "IsVentilated", "false", nullptr},
      {"#9,2.5,.U.,'a'", "IsVentilated", "unknown", nullptr},
      {"#9,2.5,.X.,'a'", "IsVentilated", "", "IsVentilated has a value of the wrong type"},
      {"#9,2.5,.T.,'a b'", "Name", "a b", nullptr},
      {"#9,2.5,.T.,'it''s'", "Name", "it's", nullptr},
      {"#9,2.5,.T.,'\\X\\E4'", "Name", "\u00e4", nullptr},
      {"#9,2.5,.T.,5", "Name", "", "Name has a value of the wrong type"},
  };
  for (const auto& [values, attribute, text, message] : cases) {
    // #9 stands after the entity that refers to it, so references can only be resolved once all
    // lines are read. The three $ fill up the attributes behind Name.
    const auto model = Read("#1=IFCMATERIALLAYER(" + std::string(values) + ",$,$,$);\n#9=IFCMATERIAL('Oak');");
    EXPECT_EQ(TextOf(*model, 1, attribute), text) << values;
    if (message) {
      EXPECT_THAT(model->Errors(), ElementsAre(HasSubstr(message))) << values;
    } else {
      EXPECT_THAT(model->Errors(), IsEmpty()) << values;
    }
  }
}

// The same for a flat list of references or numbers. A short list of references written without blanks takes the
// shortest path.
TEST(StepReader, ReadsEveryFormOfAFlatListAlike) {
  // The last item is added without a comma and blank: seven repeats and one make eight.
  const std::string eightMaterials = "(" + Repeated("IfcMaterial, ", 7) + "IfcMaterial)";
  const std::string nineMaterials = "(" + Repeated("IfcMaterial, ", 8) + "IfcMaterial)";
  // 4294967305 is 2^32 + 9 and 18446744073709551625 is 2^64 + 9: a reader that let the number wrap
  // round would end up at #9, which exists, and nobody would notice. One number out of range or of
  // the wrong type empties the whole list, while $ is left out without a message. A missing comma
  // or bracket costs the whole entity.
  const std::tuple<std::string, std::string, const char*> cases[] = {
      {"#1=IFCMATERIALLIST((#9,#9));", "(IfcMaterial, IfcMaterial)", nullptr},
      {"#1=IFCMATERIALLIST(( #9 , #9 ));", "(IfcMaterial, IfcMaterial)", nullptr},
      {"#1=IFCMATERIALLIST((#9,\n#9));", "(IfcMaterial, IfcMaterial)", nullptr},
      {"#1=IFCMATERIALLIST((\r\n#9,\r\n#9));", "(IfcMaterial, IfcMaterial)", nullptr},
      {"#1=IFCMATERIALLIST((#9,\n/* x */#9));", "(IfcMaterial, IfcMaterial)", nullptr},
      {"#1=IFCMATERIALLIST((#9,#9 ));", "(IfcMaterial, IfcMaterial)", nullptr},
      {"#1=IFCMATERIALLIST((#9,#009));", "(IfcMaterial, IfcMaterial)", nullptr},
      {"#1=IFCMATERIALLIST((" + Repeated("#9,", 7) + "#9));", eightMaterials, nullptr},
      {"#1=IFCMATERIALLIST((" + Repeated("#9,", 8) + "#9));", nineMaterials, nullptr},
      {"#1=IFCMATERIALLIST((#9,#4294967305));", "", "Materials has a number out of range"},
      {"#1=IFCMATERIALLIST((#9,#2147483648));", "", "Materials has a number out of range"},
      {"#1=IFCMATERIALLIST((#9,#18446744073709551625));", "", "Materials has a number out of range"},
      {"#1=IFCMATERIALLIST((#9#9));", "no such entity", "line 8: #1=IFCMATERIALLIST"},
      {"#1=IFCMATERIALLIST((#9,$));", "(IfcMaterial)", nullptr},
      {"#1=IFCMATERIALLIST(());", "", nullptr},
      {"#1=IFCCARTESIANPOINT((1.,-2.5,3E1));", "(1, -2.5, 30)", nullptr},
      {"#1=IFCCARTESIANPOINT((1.,1.E999));", "", "Coordinates has a number out of range"},
      {"#1=IFCCARTESIANPOINT((1.,'a'));", "", "Coordinates has a value of the wrong type"},
      {"#1=IFCCARTESIANPOINT((1.,2.);", "no such entity", "line 8: #1=IFCCARTESIANPOINT"},
  };
  for (const auto& [line, text, message] : cases) {
    const auto model = Read(line + "\n#9=IFCMATERIAL('Oak');");
    // The lines are of two classes, so the name of the class decides which attribute holds the
    // list.
    const char* attribute = line.find("POINT") != std::string::npos ? "Coordinates" : "Materials";
    EXPECT_EQ(TextOf(*model, 1, attribute), text) << line;
    if (message) {
      EXPECT_THAT(model->Errors(), ElementsAre(HasSubstr(message))) << line;
    } else {
      EXPECT_THAT(model->Errors(), IsEmpty()) << line;
    }
  }
}

// A typed value in a select takes a short path where its type is the one read last, as in runs of properties; the
// second of two alike entities takes it, and both must read alike.
TEST(StepReader, ReadsEveryFormOfATypedValueAlike) {
  // The values fill NominalValue and Unit. In the last case only Unit is at fault, and the label
  // before it must survive.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"IFCLABEL('x'),$", "x", nullptr},
      {"IFCLABEL ( 'x' ) ,$", "x", nullptr},
      {"IFCLABEL('it''s'),$", "it's", nullptr},
      {"IFCLABEL($),$", "", nullptr},
      {"IFCBOOLEAN(.T.),$", "true", nullptr},
      {"IFCBOOLEAN(.F.),$", "false", nullptr},
      {"IFCLOGICAL(.U.),$", "unknown", nullptr},
      {"IFCREAL(2.5),$", "2.5", nullptr},
      {"IFCLENGTHMEASURE(-25E-1),$", "-2.5", nullptr},
      {"IFCINTEGER(3),$", "3", nullptr},
      {"IFCREAL(1.E999),$", "", "NominalValue has a number out of range"},
      {"IFCREAL('a'),$", "", "NominalValue has a value of the wrong type"},
      {"IFCLENGTHMEASURE(.T.),$", "", "NominalValue has a value of the wrong type"},
      {"IFCLABEL('x','y'),$", "", "NominalValue has a value of the wrong type"},
      {"IFCLABEL('x'),IFCLABEL('y')", "x", "Unit has a value of the wrong type"},
  };
  for (const auto& [values, text, message] : cases) {
    const std::string parameters = std::string("$,") + values;
    // The two entities differ only in id and name, so a difference in their texts or messages
    // comes from the path taken. Both must report the fault: the second may not pass it over
    // because the type is known by then.
    const auto model =
        Read("#1=IFCPROPERTYSINGLEVALUE('a'," + parameters + ");\n#2=IFCPROPERTYSINGLEVALUE('b'," + parameters + ");");
    EXPECT_EQ(TextOf(*model, 1, "NominalValue"), text) << values;
    EXPECT_EQ(TextOf(*model, 2, "NominalValue"), text) << values;
    if (message) {
      EXPECT_THAT(model->Errors(), ElementsAre(HasSubstr("#1=IfcPropertySingleValue: " + std::string(message)),
                                               HasSubstr("#2=IfcPropertySingleValue: " + std::string(message))))
          << values;
    } else {
      EXPECT_THAT(model->Errors(), IsEmpty()) << values;
    }
  }
}

// An enumerator written as it was found last in its enumeration takes a short path; any other spelling takes the
// general one. The enumerations of slabs and plates share what was found last, by their numbers, and have NOTDEFINED
// at different places.
TEST(StepReader, ReadsEachEnumeratorAlikeWhereverItWasFoundBefore) {
  // The slab and plate lines below test sharing only while both numbers leave the same remainder
  // by 16. If the schema is renumbered, this stops the build instead of letting the test pass
  // without testing that.
  static_assert(static_cast<int>(ifc::Type::IfcSlabTypeEnum) % 16 ==
                static_cast<int>(ifc::Type::IfcPlateTypeEnum) % 16);
  // #2 repeats #1 exactly, #3 changes the letter case, #4 replaces what was found last and #5 goes
  // back. #7 follows an unknown name, which mustn't spoil what is remembered. #8 to #10 alternate
  // slab and plate with the same spelling, so a position remembered for one would give the other a
  // wrong enumerator.
  const auto model = Read(
      "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);#2=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);"
      "#3=IFCSIUNIT(*,.lengthunit.,.milli.,.METRE.);#4=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);"
      "#5=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);#6=IFCSIUNIT(*,.NOSUCHUNIT.,.MILLI.,.METRE.);"
      "#7=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);#8=IFCSLAB('a',$,$,$,$,$,$,$,.NOTDEFINED.);"
      "#9=IFCPLATE('b',$,$,$,$,$,$,$,.NOTDEFINED.);#10=IFCSLAB('c',$,$,$,$,$,$,$,.NOTDEFINED.);");
  // The unknown enumerator of #6 leaves only UnitType unset; its Prefix and Name are read as
  // usual.
  const std::tuple<int, const char*, const char*, const char*> units[] = {
      {1, "LENGTHUNIT", "MILLI", "METRE"}, {2, "LENGTHUNIT", "MILLI", "METRE"}, {3, "LENGTHUNIT", "MILLI", "METRE"},
      {4, "AREAUNIT", "", "SQUARE_METRE"}, {5, "LENGTHUNIT", "MILLI", "METRE"}, {6, "", "MILLI", "METRE"},
      {7, "AREAUNIT", "", "SQUARE_METRE"},
  };
  for (const auto& [id, unitType, prefix, name] : units) {
    EXPECT_EQ(TextOf(*model, id, "UnitType"), unitType) << id;
    EXPECT_EQ(TextOf(*model, id, "Prefix"), prefix) << id;
    EXPECT_EQ(TextOf(*model, id, "Name"), name) << id;
  }
  EXPECT_TRUE(As<IfcSlab>(model->Find(8))->m_PredefinedType == IfcSlabTypeEnum::NOTDEFINED);
  EXPECT_TRUE(As<IfcPlate>(model->Find(9))->m_PredefinedType == IfcPlateTypeEnum::NOTDEFINED);
  EXPECT_TRUE(As<IfcSlab>(model->Find(10))->m_PredefinedType == IfcSlabTypeEnum::NOTDEFINED);
  EXPECT_THAT(model->Errors(), ElementsAre(HasSubstr("#6=IfcSIUnit: UnitType has an unknown enumerator")));
}

// The two classes that followed last time are tried first; a name that only starts like one of them, or is written
// in another letter case, must still be read as what it is. The loops from #12 on are followed by the two kinds of
// bound in turn, so that each bound is the second guess.
TEST(StepReader, ReadsEachClassNameWhateverFollowedLastTime) {
  // IFCFACE is the beginning of both IFCFACEBOUND and IFCFACEOUTERBOUND, so a guess may only be
  // accepted if the name ends where the guess does.
  const auto model = Read(
      "#1=IFCCARTESIANPOINT((0.,0.,0.));#2=IFCPOLYLOOP((#1,#1,#1));#3=IFCFACEBOUND(#2,.T.);#4=IFCFACE((#3));"
      "#5=IFCPOLYLOOP((#1,#1,#1));#6=IfcFaceBound(#5,.F.);#7=IFCFACEBOUND(#5,.T.);#8=IFCFACEBOUND(#5,.T.);"
      "#9=IFCFACE((#8));#10=IFCFACEOUTERBOUND(#5,.T.);#11=IFCFACE((#10));"
      "#12=IFCPOLYLOOP((#1,#1,#1));#13=IFCFACEOUTERBOUND(#12,.T.);#14=IFCPOLYLOOP((#1,#1,#1));"
      "#15=IFCFACEBOUND(#14,.T.);#16=IFCPOLYLOOP((#1,#1,#1));#17=IFCFACEOUTERBOUND(#16,.T.);"
      "#18=IFCPOLYLOOP((#1,#1,#1));#19=IFCFACEBOUND(#18,.T.);");
  EXPECT_THAT(model->Errors(), IsEmpty());
  // IfcFaceOuterBound is a subtype of IfcFaceBound, so Is would let a mix-up of the two pass here.
  for (const int id : {3, 6, 7, 8, 15, 19}) EXPECT_TRUE(IsExactly<IfcFaceBound>(model->Find(id))) << id;
  for (const int id : {4, 9, 11}) EXPECT_TRUE(IsExactly<IfcFace>(model->Find(id))) << id;
  for (const int id : {10, 13, 17}) EXPECT_TRUE(IsExactly<IfcFaceOuterBound>(model->Find(id))) << id;
  EXPECT_EQ(TextOf(*model, 6, "Orientation"), "false");
}

TEST(StepReader, AcceptsSloppyExports) {
  // #1 has no parameters and #2 has more than its class has attributes; the surplus is passed
  // over, nested or not. #2 also wraps its name in a type that the attribute doesn't ask for, and
  // #4 writes an integer with a decimal point.
  const auto model = Read(R"(
    #1=IFCMATERIAL(); #2=IFCMATERIAL(IFCTEXT('Oak'),*,$,(1,('extra')),IFCREAL(2.));
    #3=IFCPROPERTYSINGLEVALUE('a',$,IFCLABEL($),$); #4=IFCPROPERTYSINGLEVALUE('b',$,IFCINTEGER(3.),$);
    #5=IFCTRIANGULATEDFACESET($,((0.,0.,1.)),.T.,((1,2,3)),((1,1,1)));)");
  ASSERT_THAT(model->Errors(), IsEmpty());
  EXPECT_EQ(TextOf(*model, 2, "Name"), "Oak");
  // A typed value around $ counts as no value, so the select is null rather than holding an unset
  // label.
  EXPECT_EQ(As<IfcPropertySingleValue>(model->Find(3))->m_NominalValue, nullptr);
  EXPECT_EQ(TextOf(*model, 4, "NominalValue"), "3");
  EXPECT_EQ(TextOf(*model, 5, "CoordIndex"), "((1, 2, 3))");
  // #5 has a nested list in the place of PnIndex, which is a flat one. Its normals are dropped
  // without a message and the triangles are kept.
  EXPECT_EQ(TextOf(*model, 5, "Normals"), "");
}

TEST(StepReader, ReadsEmptyAttributesAsUnsetWithOneMessage) {
  const auto model = Read(R"(
    #1=IFCSIUNIT(,.LENGTHUNIT.,.MILLI.,.METRE.); #2=IFCSIUNIT(,.PLANEANGLEUNIT.,,.RADIAN.,);
    #42=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,$,$);
    #43=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',,,,,#42,$,.MODEL_VIEW.,$);
    #44=IFCROAD(,,'a',);)");
  // Only the first empty attribute of the file is reported; #2 and #43 have more and stay silent.
  // The other message is about the unknown class of #44, not about its gaps.
  EXPECT_THAT(model->Errors(), ElementsAre(HasSubstr("#1=IfcSIUnit: Dimensions is empty"), HasSubstr("IFCROAD")));
  const auto* millimetre = As<IfcSIUnit>(model->Find(1));
  ASSERT_NE(millimetre, nullptr);
  EXPECT_EQ(millimetre->m_Dimensions, nullptr);
  EXPECT_TRUE(millimetre->m_UnitType == IfcUnitEnum::LENGTHUNIT && millimetre->m_Prefix == IfcSIPrefix::MILLI);
  EXPECT_EQ(TextOf(*model, 2, "UnitType"), "PLANEANGLEUNIT");
  EXPECT_EQ(TextOf(*model, 2, "Prefix"), "");
  EXPECT_EQ(TextOf(*model, 2, "Name"), "RADIAN");
  const auto* body = As<IfcGeometricRepresentationSubContext>(model->Find(43));
  ASSERT_NE(body, nullptr);
  // Four gaps stand between 'Model' and #42. Each has to count as one attribute, or #42 would not
  // arrive at ParentContext.
  EXPECT_FALSE(body->m_CoordinateSpaceDimension || body->m_Precision || body->m_WorldCoordinateSystem);
  EXPECT_EQ(body->m_ParentContext, model->Find(42));
  EXPECT_TRUE(body->m_TargetView == IfcGeometricProjectionEnum::MODEL_VIEW);
}

TEST(StepReader, ReadsEmptyHeaderParametersAsEmptyTextsWithTheSameOneMessage) {
  const auto model = ifc::ReadStepText(
      "ISO-10303-21;HEADER;FILE_DESCRIPTION((''),'2;1');FILE_NAME('a.ifc',,(''),(''),'','',);"
      "FILE_SCHEMA(('IFC4'));ENDSEC;DATA;#1=IFCMATERIAL('Oak',,);ENDSEC;END-ISO-10303-21;");
  // The header and the entities share the one message: the gaps in FILE_NAME use it up, so those
  // of #1 add none.
  EXPECT_THAT(model->Errors(), ElementsAre(HasSubstr("A parameter of the header is empty")));
  EXPECT_EQ(model->Header().name, "a.ifc");
  EXPECT_EQ(model->Header().timeStamp, "");
  EXPECT_EQ(model->Header().schemaVersion, ifc::SchemaVersion::Ifc4);
  EXPECT_EQ(TextOf(*model, 1, "Name"), "Oak");
}

// Only where a point index could not be sound: it uses all its entries, and no point twice in a triangle.
TEST(StepReader, ReadsAFlatNormalIndexOfEarlyIfc4AsNoNormals) {
  // Two triangles that share an edge: six corners but only four points, and two normals.
  const std::string faceSet = "IFCTRIANGULATEDFACESET($,((0.,0.,1.),(1.,0.,0.)),.T.,((1,2,3),(1,3,4)),";
  // In the first case six entries match six corners and stay within the two normals, but as a
  // point index only four would be used, so index and normals both go. Four entries fit the four
  // points, and an entry of 3 can't mean one of two normals, so those stay. With corners 1 to 6
  // all entries are used, yet 1,1,1 would make a triangle of one point; 1,2,3 and 1,3,4 would not,
  // so they stay. The rule applies neither to the other schema names nor without normals.
  const std::tuple<const char*, std::string, const char*, const char*> cases[] = {
      {"IFC4", faceSet + "(1,1,1,2,2,2));", "", ""},
      {"IFC4", faceSet + "(1,2,3,4));", "(1, 2, 3, 4)", "((0, 0, 1), (1, 0, 0))"},
      {"IFC4", faceSet + "(1,1,1,2,2,3));", "(1, 1, 1, 2, 2, 3)", "((0, 0, 1), (1, 0, 0))"},
      {"IFC4X1", faceSet + "(1,1,1,2,2,2));", "(1, 1, 1, 2, 2, 2)", "((0, 0, 1), (1, 0, 0))"},
      {"IFC4_ADD2", faceSet + "(1,1,1,2,2,2));", "(1, 1, 1, 2, 2, 2)", "((0, 0, 1), (1, 0, 0))"},
      {"IFC4", "IFCTRIANGULATEDFACESET($,((0.,0.,1.),(1.,0.,0.)),.T.,((1,2,3),(4,5,6)),(1,1,1,2,2,2));", "", ""},
      {"IFC4",
       "IFCTRIANGULATEDFACESET($,((0.,0.,1.),(0.,0.,1.),(0.,0.,1.),(0.,0.,1.)),.T.,((1,2,3),(4,5,6)),"
       "(1,2,3,1,3,4));",
       "(1, 2, 3, 1, 3, 4)", "((0, 0, 1), (0, 0, 1), (0, 0, 1), (0, 0, 1))"},
      {"IFC4", "IFCTRIANGULATEDFACESET($,$,.T.,((1,2,3),(1,3,4)),(5,6,7,8,9,9));", "(5, 6, 7, 8, 9, 9)", ""},
  };
  for (const auto& [schema, line, pnIndex, normals] : cases) {
    const auto model = Read("#5=" + line, schema);
    ASSERT_THAT(model->Errors(), IsEmpty()) << line;
    // Whatever happens to the normals, the triangles must come through.
    EXPECT_THAT(TextOf(*model, 5, "CoordIndex"), testing::StartsWith("((1, 2, 3), (")) << line;
    EXPECT_EQ(TextOf(*model, 5, "PnIndex"), pnIndex) << schema << line;
    EXPECT_EQ(TextOf(*model, 5, "Normals"), normals) << schema << line;
  }
}

TEST(StepReader, PassesOverStrayBytesBeforeTheMagicOnTheFirstLineOnly) {
  // The text without stray bytes is the base; each case puts its bytes directly in front.
  const std::string text = IfcFile("#1=IFCMATERIAL('Oak');", {.hasSkeleton = false}).Text();
  for (const std::string stray : {"c", "\x01\x02 x"}) {
    const auto model = ifc::ReadStepText(stray + text);
    EXPECT_THAT(model->Errors(), ElementsAre(HasSubstr("Stray bytes before ISO-10303-21"))) << stray;
    EXPECT_EQ(TextOf(*model, 1, "Name"), "Oak");
    EXPECT_EQ(model->Header().schemaVersion, ifc::SchemaVersion::Ifc4);
  }
  // A line break before the magic puts it on the second line, and a hundred bytes are too many
  // even on the first. In both cases the file is rejected with a single message.
  for (const std::string& stray : {std::string("c\n"), std::string("<?xml?>\n"), std::string(100, 'c')}) {
    EXPECT_THAT(ifc::ReadStepText(stray + text)->Errors(), ElementsAre(HasSubstr("not a STEP file"))) << stray;
  }
}

TEST(StepReader, NamesEachFaultOnceAndReadsOn) {
  // Syntax faults are named by line and the text found there, faults of values by id, class and
  // attribute. The million open brackets and the hundred thousand nested labels would exhaust the
  // stack of a reader that calls itself for each level. The labels are balanced, the last bracket
  // closing IFCMATERIAL, so their fault is one of value. IFCROAD is reported once for two
  // entities, and the reference to the dropped #1 adds nothing. IFCLABEL is a type but not a class
  // of entities.
  const std::pair<std::string, std::string> cases[] = {
      {"#1=IFCMATERIAL('it's');", "line 8: #1=IFCMATERIAL"},
      {"#1=IFCMATERIAL('open);#2=IFCMATERIALLIST((#1));", "line 8: #1=IFCMATERIAL"},
      {"#1=IFCMATERIAL('a')", "line 8: #1=IFCMATERIAL"},
      {"#1=IFCMATERIAL('a' 'b');", "line 8: #1=IFCMATERIAL"},
      {"#1=IFCDIRECTION((-1.#IND,0.));", "line 8: #1=IFCDIRECTION"},
      {"#1=(IFCA()IFCB());", "line 8: #1=(IFCA"},
      {"#99999999999=IFCMATERIAL();", "line 8: #99999999999"},
      {"rubbish", "line 8: rubbish"},
      {"#1=IFCMATERIAL(" + Repeated("(", 1000000) + ";", "line 8: #1=IFCMATERIAL"},
      {"#1=IFCMATERIAL(" + Repeated("IFCLABEL(", 100000) + Repeated(")", 100001) + ";", "#1=IfcMaterial: Name"},
      {"#1=IFCMATERIAL(5);", "#1=IfcMaterial: Name has a value of the wrong type"},
      {"#1=IFCPROPERTYSINGLEVALUE($,$,IFCWALL(1));", "NominalValue has a value of the wrong type"},
      {"#1=IFCSIUNIT(*,.SOMEUNIT.);", "#1=IfcSIUnit: UnitType has an unknown enumerator"},
      {"#1=IFCDIRECTION((1.E999,0.));", "#1=IfcDirection: DirectionRatios has a number out of range"},
      {"#1=IFCINDEXEDPOLYGONALFACE((1,2147483648));", "CoordIndex has a number out of range"},
      {"#1=IFCMATERIALLIST((#4294967305));", "Materials has a number out of range"},
      {"#1=IFCMATERIALLIST((#5));", "#1=IfcMaterialList: Materials refers to #5, which does not exist"},
      {"#1=IFCPOLYLINE((#9));", "Points refers to #9=IfcMaterial, which is not an IfcCartesianPoint"},
      {"#1=IFCROAD('a');#2=IFCROAD(#1);#3=IFCMATERIALLIST((#1));", "#1=IFCROAD: unknown class"},
      {"#1=IFCLABEL('a');", "#1=IFCLABEL: unknown class"},
  };
  for (const auto& [lines, message] : cases) {
    // #9 begins on a new line, where reading has to pick up again even after a quote or bracket
    // that was never closed.
    const auto model = Read(lines + "\n#9=IFCMATERIAL('Oak');");
    EXPECT_THAT(model->Errors(), ElementsAre(HasSubstr(message)));
    EXPECT_EQ(TextOf(*model, 9, "Name"), "Oak") << message;
  }
}

TEST(StepReader, KeepsWhatIsSoundInAFaultyEntity) {
  // The wrong type of its name doesn't cost the first #1 its place, so the second is still the
  // duplicate. #2 lists a missing entity, a material and itself, which is no material; only the
  // unsound references are left out. This differs from a number out of range, which empties the
  // list.
  const auto model = Read(R"(#1=IFCMATERIAL(5,'first'); #1=IFCMATERIAL($,'second'); #2=IFCMATERIALLIST((#3,#1,#2));)");
  EXPECT_THAT(model->Errors(), Contains(HasSubstr("#1=IfcMaterial: duplicate id")));
  EXPECT_EQ(TextOf(*model, 1, "Description"), "first");
  EXPECT_THAT(As<IfcMaterialList>(model->Find(2))->m_Materials, ElementsAre(model->Find(1)));
}

TEST(StepReader, SaysWhatIsWrongWithAWholeFile) {
  EXPECT_THAT(ifc::ReadStepFile("nowhere/Häuser.ifc")->Errors(), ElementsAre(HasSubstr("nowhere/Häuser.ifc")));
  // A directory can be found but not read as a file, so it has a message of its own.
  EXPECT_THAT(ifc::ReadStepFile(".")->Errors(), ElementsAre(HasSubstr("not a regular file")));
  EXPECT_THAT(ifc::ReadStepText(" \n")->Errors(), ElementsAre(HasSubstr("empty")));
  EXPECT_THAT(ifc::ReadStepText("<?xml?>")->Errors(), ElementsAre(HasSubstr("not a STEP file")));
  EXPECT_THAT(Read("", "AUTOMOTIVE_DESIGN")->Errors(), ElementsAre(HasSubstr("no IFC schema")));

  const std::string text = IfcFile().Text();
  // Starts behind the first semicolon, since a shorter text might not be known as a STEP file. The
  // longest cut lacks the last semicolon and the character before it. Other messages may come
  // along, hence Contains.
  for (std::size_t length = text.find(';') + 1; length < text.rfind(';'); ++length) {
    ASSERT_THAT(ifc::ReadStepText(text.substr(0, length))->Errors(), Contains(HasSubstr("truncated"))) << length;
  }
}

TEST(StepReader, CapsItsMessages) {
  // Each semicolon lets the reader start on the next entity, so this makes 5000 separate faults,
  // although their texts are alike.
  const auto model = Read(Repeated("#1=IFCMATERIAL(;", 5000));
  // The extra message stands for the faults that were not kept: 5000 less the 4900 it counts
  // leaves 100 kept ones.
  EXPECT_EQ(model->Errors().size(), ifc::ErrorLog::kMostMessages + 1);
  EXPECT_THAT(model->Errors().back(), HasSubstr("4900"));
}

TEST(StepReader, ReadsIfc2x3IntoTheSameClasses) {
  // #3 has no counterpart among the classes and is dropped. #4 refers to it and must not complain
  // about a missing entity. The last number of #9, 140, stands where the class has
  // BottomFlangeEdgeRadius but means something else in IFC2X3, so it may not land there. #12 gives
  // its attributes in another order than the class that takes them.
  const auto model = Read(R"(
    #1=IFCELECTRICDISTRIBUTIONPOINT('g',$,'Panel',$,$,$,$,'tag',.ALARMPANEL.,$);
    #2=IFC2DCOMPOSITECURVE((),.F.);
    #3=IFCCALENDARDATE(1,2,2003);
    #4=IFCCLASSIFICATION('source','edition',#3,'name');
    #5=IFCSTAIR('g',$,$,$,$,$,$,$,.SPIRAL_STAIR.);
    #6=IFCREINFORCINGBAR('g',$,$,$,$,$,$,$,$,12.,113.,$,.MAIN.,$);
    #7=IFCAIRTERMINALTYPE('g',$,$,$,$,$,$,$,$,.EYEBALL.);
    #8=IFCMONETARYUNIT(.EUR.);
    #9=IFCASYMMETRICISHAPEPROFILEDEF(.AREA.,$,$,200.,300.,8.,12.,$,150.,10.,$,140.);
    #10=IFCRELCONNECTSPORTTOELEMENT('g',$,$,$,$,#5);
    #15=IFCPRESENTATIONLAYERWITHSTYLE('a',$,(#2),$,.T.,.F.,.F.,(IFCNULLSTYLE(.NULL.)));
    #11=IFCRELAGGREGATES('g',$,$,$,#5,(#1));
    #12=IFCEXTENDEDMATERIALPROPERTIES(#13,(#14),$,'Thermal'); #13=IFCMATERIAL('Oak'); #14=IFCPROPERTYSINGLEVALUE('a');)",
                          "IFC2X3");
  // What can't be carried over, such as .EYEBALL. or the date, is left out silently: the file
  // itself isn't at fault.
  ASSERT_THAT(model->Errors(), IsEmpty());
  // IsExactly shows that the entity is of the replacing class itself and not of one of its
  // subtypes.
  EXPECT_TRUE(IsExactly<IfcFlowController>(model->Find(1)));
  EXPECT_TRUE(IsExactly<IfcCompositeCurve>(model->Find(2)));
  EXPECT_EQ(model->Find(3), nullptr);
  EXPECT_THAT(As<IfcElement>(model->Find(1))->m_Decomposes, ElementsAre(model->Find(11)));
  // An empty text marks a value that was dropped, while the rest have moved to the attribute that
  // now holds them: the enumerator .EUR. of #8 has become a text, and the overall width of #9 the
  // width of its bottom flange.
  const std::tuple<int, const char*, const char*> texts[] = {{1, "Tag", "tag"},
                                                             {4, "EditionDate", ""},
                                                             {4, "Name", "name"},
                                                             {5, "PredefinedType", "SPIRAL_STAIR"},
                                                             {6, "PredefinedType", "MAIN"},
                                                             {7, "PredefinedType", ""},
                                                             {8, "Currency", "EUR"},
                                                             {9, "BottomFlangeWidth", "200"},
                                                             {9, "TopFlangeWidth", "150"},
                                                             {9, "BottomFlangeEdgeRadius", ""},
                                                             {12, "Material", "IfcMaterial"},
                                                             {12, "Properties", "(IfcPropertySingleValue)"}};
  for (const auto& [id, attribute, text] : texts) EXPECT_EQ(TextOf(*model, id, attribute), text) << attribute;
}

}  // namespace
