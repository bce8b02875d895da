#include <gmock/gmock.h>

#include "Qostra/qostra_types.h"
#include "ZEQIfcTypes/ZEQIfcTypes.h"
#include "ifc/Schema.h"
#include "support/IfcFile.h"
#include "support/TestHost.h"

extern "C" {
extern const CollisionDetectorParameters qostraWallsAgainstSlabs;
extern const int qostraExtrudedAreaSolid;
extern const int qostraPropertySet;
extern const short qostraMillimetre;
extern const short qostraDegree;
}

namespace {

using namespace testing;
using namespace test_host;

// A wall, a slab and a beam, each a metre cube, the slab and the beam half a metre along from the wall. The wall has
// a length and an angle; the file's angles are in degrees.
IfcFile ThreeOverlappingCubes() {
  IfcFile file("#1=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1000.,1000.);",
               {.angleUnit = "IFCCONVERSIONBASEDUNIT(#9,.PLANEANGLEUNIT.,'DEGREE',#8)"});
  file.AddLines(R"(#8=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.0174532925199433),#7);
    #7=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.); #9=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);
    #2=IFCEXTRUDEDAREASOLID(#1,@origin,@up,1000.);
    #3=IFCCARTESIANPOINT((500.,0.,0.)); #4=IFCAXIS2PLACEMENT3D(#3,$,$);
    #5=IFCEXTRUDEDAREASOLID(#1,#4,@up,1000.); #6=IFCEXTRUDEDAREASOLID(#1,#4,@up,1000.);
    #10=IFCPROPERTYSET(@guid,$,'Set',$,(#11,#12));
    #11=IFCPROPERTYSINGLEVALUE('Length',$,IFCLENGTHMEASURE(2.5),$);
    #12=IFCPROPERTYSINGLEVALUE('Angle',$,IFCPLANEANGLEMEASURE(90.),$);)");
  const std::string wall = file.AddElement("IFCWALL", "wall", "#2");
  file.Add("IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(" + wall + "),#10)");
  file.AddElement("IFCSLAB", "slab", "#5");
  file.AddElement("IFCBEAM", "beam", "#6");
  return file;
}

TEST(CConstants, AreTheNumbersThatTheLibrarySends) {
  TestHost host;
  host.Parse(ThreeOverlappingCubes());
  ASSERT_EQ(host.job.error, std::nullopt);

  const ClashRun run = host.DetectCollision(host, {.parameters = qostraWallsAgainstSlabs});
  EXPECT_EQ(run.result, 1);
  ASSERT_THAT(run.clashes, SizeIs(1));
  EXPECT_EQ(run.clashes[0].first, IfcFile::GuidOf("wall"));
  EXPECT_EQ(run.clashes[0].second, IfcFile::GuidOf("slab"));

  const Node& wall = host["wall"];
  EXPECT_THAT(wall.itemTypes, Optional(ElementsAre(qostraExtrudedAreaSolid)));
  EXPECT_EQ(wall.propertySets.at("Set").type, qostraPropertySet);
  const auto& set = wall.propertySets.at("Set").properties;
  EXPECT_EQ(set.at("Length").unit, qostraMillimetre);
  EXPECT_EQ(set.at("Angle").unit, qostraDegree);
}

// The C header is made from the list of type names, and the reader numbers the classes of a file by the schema: the
// two must agree name for name, and the numbers of qostra.h follow the last name.
TEST(CConstants, NameEachTypeAsTheReaderNumbersIt) {
  ASSERT_EQ(ifc::kTypeCount, static_cast<std::size_t>(ZEQ::IfcTypes::UNDEFINED));
  for (std::uint32_t number = 0; number < ZEQ::IfcTypes::UNDEFINED; ++number) {
    ASSERT_EQ(ZEQ::IfcTypes::ToString(ZEQ::IfcTypes::Enum{number}), ifc::InfoOf(static_cast<ifc::Type>(number)).name)
        << number;
  }
  EXPECT_EQ(QOSTRA_TYPE_IFCZSHAPEPROFILEDEF + 1, static_cast<int>(QOSTRA_TYPE_NONE));
  EXPECT_EQ(static_cast<int>(QOSTRA_TYPE_NONE), static_cast<int>(ZEQ::IfcTypes::UNDEFINED));
  EXPECT_EQ(static_cast<int>(QOSTRA_TYPE_3D_MODEL), QOSTRA_TYPE_NONE + 1);
}

}  // namespace
