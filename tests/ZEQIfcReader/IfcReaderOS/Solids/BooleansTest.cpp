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

std::string Number(double value) { return GeometryFile::Number(value); }

// A block with its corner at `corner`, along the axes of a placement that may be turned a little.
struct Cutter {
  MbCartPoint3D corner;
  MbVector3D size;
  MbVector3D z = {0, 0, 1};
  MbVector3D x = {1, 0, 0};
};

// The axes of a cutter turned by a small angle about the global Y or X axis.
Cutter TurnedAboutY(Cutter cutter, double angle) {
  cutter.z = {std::sin(angle), 0, std::cos(angle)};
  cutter.x = {std::cos(angle), 0, -std::sin(angle)};
  return cutter;
}
Cutter TurnedAboutX(Cutter cutter, double angle) {
  cutter.z = {0, -std::sin(angle), std::cos(angle)};
  return cutter;
}

// An I-section 200 wide and 400 high, with flanges 15 and a web 10 thick, without fillets.
constexpr double kISection[][2] = {{-100, -200}, {100, -200},  {100, -185}, {5, -185},   {5, 185},
                                   {100, 185},   {100, 200},   {-100, 200}, {-100, 185}, {-5, 185},
                                   {-5, -185},   {-100, -185}, {-100, -200}};

// A beam 6000 long on the X axis.
std::string Beam(GeometryFile& file, const std::string& profile) {
  const std::string axes =
      file.Entity("AXIS2PLACEMENT3D", {"@zero", file.Direction({1, 0, 0}), file.Direction({0, 1, 0})});
  return file.Entity("EXTRUDEDAREASOLID", {profile, axes, "@up", "6000."});
}

std::string CutOneAfterAnother(GeometryFile& file, std::string body, std::initializer_list<Cutter> cutters) {
  for (const auto& [corner, size, z, x] : cutters) {
    const std::string axes =
        file.Entity("AXIS2PLACEMENT3D", {file.Point(corner), file.Direction(z), file.Direction(x)});
    const std::string block = file.Entity("BLOCK", {axes, Number(size.x), Number(size.y), Number(size.z)});
    body = file.Entity("BOOLEANRESULT", {".DIFFERENCE.", body, block});
  }
  return body;
}

// Each cutter ends within some thousandths of a millimetre of a face of the beam, or of one that an earlier cutter
// made, and they stand at angles of about a millionth of a radian to it: a cut that leaves the body must leave it.
TEST(Csg, ChainsOfCuttersThatNearlyLieInFacesOfTheBodyKeepIt) {
  GeometryFile planar;
  std::vector<std::string> corners;
  for (const auto& [y, z] : kISection) {
    corners.push_back(planar.Entity("CARTESIANPOINT", {GeometryFile::List({Number(y), Number(z)})}));
  }
  const std::string outline = planar.Entity("POLYLINE", {GeometryFile::List(corners)});
  const std::string section = planar.Entity("ARBITRARYCLOSEDPROFILEDEF", {".AREA.", "$", outline});
  // A notch three thousandths deep in the end of the top flange; the edges of the flanges off by a cutter that starts
  // 0.0125 before the beam and ends 0.003 below its top; then the top flange cut down to 1.4 thick between faces that
  // lie 0.002 past the ends of the beam.
  const std::string notched = CutOneAfterAnother(planar, Beam(planar, section),
                                                 {{{5999.997, -8, 185}, {10, 2.9974, 25}},
                                                  TurnedAboutY({{-0.0125, 87, -210}, {6000.1725, 13, 409.997}}, 9e-7),
                                                  TurnedAboutX({{0, -97.35, 185}, {6000.002, 208.35, 13.6}}, 2.27e-6)});
  EXPECT_TRUE(IsBodyOf(planar.Convert(notched), (9700 - 2 * 13 * 15 - 184.35 * 13.6) * 6000));

  GeometryFile filleted;
  const std::string rolled =
      filleted.Entity("ISHAPEPROFILEDEF", {".AREA.", "$", "$", "200.", "400.", "10.", "15.", "18.", "$", "$"});
  // The right half of the flanges off 0.0001 beside the web, for most of the length; then the web and the top flange
  // off at the beginning, from the face of the bottom flange up.
  const std::string coped =
      CutOneAfterAnother(filleted, Beam(filleted, rolled),
                         {TurnedAboutY({{2.4, 5.0001, -211}, {1969.8, 95.0009, 411.0017}}, 1.28e-6),
                          TurnedAboutX({{-18, -5, -185}, {394.8, 140, 410}}, -7.26e-7)});
  const double fillet = 18 * 18 * (1 - kPi / 4);
  const double area = 9700 + 4 * fillet;
  const double rightHalf = 2 * 95 * 15 + 2 * fillet;
  const double webAndTop = 370 * 10 + 95 * 15 + 10 * 15 + 2 * fillet;
  const double both = 95 * 15 + 2 * fillet;
  EXPECT_TRUE(
      IsBodyOf(filleted.Convert(coped), area * 6000 - rightHalf * 1969.8 - webAndTop * 376.8 + both * (376.8 - 2.4)));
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
