#include "support/IfcSolids.h"

namespace {

using Math::kPi;

// The cube #1 spans 0 to 10. #2 overlaps an eighth of it, #3 lies apart. The half spaces are named by what they hold.
constexpr char kParts[] = R"(
#1=IFCBLOCK(@origin,10.,10.,10.);
#2=IFCBLOCK(#11,10.,10.,10.);
#3=IFCBLOCK(#13,2.,2.,2.);
#10=IFCCARTESIANPOINT((5.,5.,5.));
#11=IFCAXIS2PLACEMENT3D(#10,$,$);
#12=IFCCARTESIANPOINT((0.,0.,500.));
#13=IFCAXIS2PLACEMENT3D(#12,$,$);
#14=IFCCARTESIANPOINT((0.,0.,3.));
#15=IFCAXIS2PLACEMENT3D(#14,$,$);
#16=IFCPLANE(#15);
#17=IFCPLANE(#13);
#20=IFCHALFSPACESOLID(#16,.T.); /* z < 3 */
#21=IFCBOXEDHALFSPACE(#16,.F.,$); /* z > 3 */
#22=IFCHALFSPACESOLID(#17,.T.); /* z < 500 */
#23=IFCHALFSPACESOLID(#17,.F.); /* z > 500 */
#24=IFCPOLYGONALBOUNDEDHALFSPACE(#16,.T.,#13,#33); /* z < 3 over a triangle of area 8 */
#25=IFCPOLYGONALBOUNDEDHALFSPACE(#17,.T.,#13,#33); /* z < 500 over it */
#26=IFCPOLYGONALBOUNDEDHALFSPACE(#17,.F.,#13,#33); /* z > 500 over it */
#30=IFCCARTESIANPOINT((0.,0.));
#31=IFCCARTESIANPOINT((4.,0.));
#32=IFCCARTESIANPOINT((0.,4.));
#33=IFCPOLYLINE((#30,#32,#31,#30));
#40=IFCBOOLEANRESULT(.INTERSECTION.,#1,#3); /* nothing */
#41=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#1,#21);
#42=IFCBOOLEANRESULT(.UNION.,#1,#43);
#43=IFCBOOLEANRESULT(.UNION.,#2,#42);
)";

SPtr<MbSolid> Convert(const std::string& entity) {
  GeometryFile file(kParts);
  return file.Convert(file.Add("IFC" + entity));
}

TEST(Csg, ResultsHaveTheirVolumes) {
  const std::pair<const char*, double> cases[] = {
      {"RECTANGULARPYRAMID(#11,2.,3.,4.)", 8},
      {"RIGHTCIRCULARCONE(#11,3.,2.)", 4 * kPi},
      {"RIGHTCIRCULARCYLINDER(#11,3.,2.)", 12 * kPi},
      {"SPHERE(#11,3.)", 36 * kPi},
      {"BOUNDINGBOX(#10,2.,3.,4.)", 24},
      {"CSGSOLID(#3)", 8},
      {"CSGSOLID(#41)", 300},
      {"BOOLEANRESULT(.UNION.,#1,#2)", 1875},
      {"BOOLEANRESULT(.DIFFERENCE.,#1,#2)", 875},
      {"BOOLEANRESULT(.INTERSECTION.,#1,#2)", 125},
      {"BOOLEANRESULT(.UNION.,#1,#3)", 1008},
      {"BOOLEANRESULT(.DIFFERENCE.,#1,#3)", 1000},
      {"BOOLEANRESULT(.DIFFERENCE.,#1,#40)", 1000},
      {"BOOLEANRESULT(.UNION.,#40,#3)", 8},
      {"BOOLEANRESULT(.INTERSECTION.,#1,#20)", 300},
      {"BOOLEANRESULT(.INTERSECTION.,#1,#24)", 24},
      {"BOOLEANCLIPPINGRESULT(.DIFFERENCE.,#1,#20)", 700},
      {"BOOLEANCLIPPINGRESULT(.DIFFERENCE.,#1,#23)", 1000},
      {"BOOLEANCLIPPINGRESULT(.DIFFERENCE.,#1,#24)", 976},
      {"BOOLEANCLIPPINGRESULT(.DIFFERENCE.,#1,#25)", 920},
      {"BOOLEANCLIPPINGRESULT(.DIFFERENCE.,#1,#26)", 1000},
  };
  for (const auto& [entity, volume] : cases) EXPECT_TRUE(IsBodyOf(Convert(entity), volume)) << entity;
  EXPECT_TRUE(Spans(Convert("BLOCK(#11,2.,3.,4.)"), {{5, 5, 5}, {7, 8, 9}}));
}

TEST(Csg, FailuresEmptyResultsAndCyclesGiveNull) {
  for (const char* entity :
       {"CSGSOLID(#40)", "CSGSOLID(#42)", "CSGSOLID($)", "BOOLEANCLIPPINGRESULT(.DIFFERENCE.,#1,#22)",
        "BOOLEANCLIPPINGRESULT(.DIFFERENCE.,#40,#20)", "BOOLEANRESULT(.DIFFERENCE.,#1,$)",
        "BOOLEANRESULT(.DIFFERENCE.,#20,#1)", "BOOLEANRESULT($,#1,#2)", "HALFSPACESOLID(#16,.T.)", "SPHERE(#11,0.)",
        "GEOMETRICCURVESET((#33,#30))"}) {
    EXPECT_FALSE(Convert(entity)) << entity;
  }
  EXPECT_TRUE(Convert("BOOLEANCLIPPINGRESULT(.DIFFERENCE.,#1,#2)"));
}

TEST(Csg, ChainsRunDeepAndSharedOperandsAreConvertedOnce) {
  GeometryFile file(kParts);
  std::string chain = "#1", doubled = "#1";
  for (int i = 0; i < 1000; ++i) chain = file.Entity("BOOLEANCLIPPINGRESULT", {".DIFFERENCE.", chain, "#20"});
  for (int i = 0; i < 100; ++i) doubled = file.Entity("BOOLEANRESULT", {".UNION.", doubled, doubled});
  EXPECT_TRUE(IsBodyOf(file.Convert(chain), 700));
  EXPECT_TRUE(IsBodyOf(file.Convert(doubled), 1000));
}

TEST(GeometricSet, HasAFaceForEachBoundedSurface) {
  GeometryFile file(kParts);
  const std::string first = file.Add("IFCCURVEBOUNDEDPLANE(#16,#33,())");
  const std::string second = file.Add("IFCRECTANGULARTRIMMEDSURFACE(#17,0.,0.,2.,3.,.T.,.T.)");
  const auto sheets = file.Convert(file.Entity("GEOMETRICSET", {file.List({first, "#16", "#33", second})}));
  ASSERT_TRUE(sheets);
  EXPECT_NEAR(MeasureShell(*sheets->GetShell()).area, 8 + 6, 1e-9);
}

TEST(ConverterCache, KeepsTheFirstSolidUnlessAskedToReplaceIt) {
  GeometryFile file(kParts);
  const IfcRepresentationItem* item = file.Find("#41");
  const ZEQ::IfcConverter plain(ZEQ::IfcUnitsConverter(1)), caching(plain.units, true);
  const SPtr<MbSolid> other = plain.Convert(item);
  EXPECT_NE(plain.Convert(item), other);

  caching.AddInCache(item);
  const SPtr<MbSolid> first = caching.cache->Find(41);
  ASSERT_TRUE(first);
  EXPECT_FALSE(caching.cache->CacheSolid(41, other, false));
  EXPECT_EQ(caching.Convert(item), first);
  EXPECT_TRUE(caching.cache->CacheSolid(41, other, true));
  EXPECT_EQ(caching.Convert(item), other);
}

}  // namespace
