/*
 * Converts swept solids (extrusions, revolutions, swept disks, sweeps along curves and sectioned
 * spines) from one shared set of profiles, curves and placements, and compares them with volumes
 * and boxes worked out by hand. Most tests use Convert, which makes a new file and converter for
 * every entity, so nothing carries over between cases. The tests about shared profiles read one
 * model and keep one converter instead, since sharing can show only there. The later tests cover
 * failures, sharp corners, trims and the axis that a swept disk offers.
 */
#include "ZEQKernel/LogTracer.h"
#include "support/IfcSolids.h"

namespace {

using Math::kPi;

// Profiles from #10, curves from #30, placements from #50.
constexpr char kParts[] = R"(
#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,4.,2.);
#11=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,2.,1.);
#12=IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,$,2.,1.);
#13=IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,$,4.,2.);
#14=IFCCIRCLEPROFILEDEF(.AREA.,$,$,2.);
#15=IFCCARTESIANPOINT((10.,0.));
#16=IFCAXIS2PLACEMENT2D(#15,$);
#17=IFCCIRCLEPROFILEDEF(.AREA.,$,#16,2.);
#18=IFCCIRCLEPROFILEDEF(.AREA.,$,#16,1.);
#19=IFCCARTESIANPOINT((0.,0.));
#20=IFCCENTERLINEPROFILEDEF(.AREA.,$,#36,0.5);
#21=IFCAXIS2PLACEMENT2D(#19,$);
#22=IFCCARTESIANPOINT((1.,0.));
#23=IFCAXIS2PLACEMENT2D(#22,$);
#24=IFCRECTANGLEPROFILEDEF(.AREA.,$,#23,4.,2.);
#25=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#34);
#26=IFCMIRROREDPROFILEDEF(.AREA.,$,#24,*,$);
#30=IFCCARTESIANPOINT((10.,0.,0.));
#31=IFCCARTESIANPOINT((10.,20.,0.));
#32=IFCPOLYLINE((@zero,#30));
#33=IFCPOLYLINE((@zero,#30,#31));
#34=IFCCIRCLE(@origin,10.);
#35=IFCPLANE(@origin);
#36=IFCPOLYLINE((#19,#15));
#37=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#32);
#38=IFCCOMPOSITECURVE((#37),.F.);
#39=IFCVECTOR(#50,1.);
#40=IFCLINE(@zero,#39);
#41=IFCTRIMMEDCURVE(#34,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.)),.T.,.PARAMETER.);
#42=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#41);
#43=IFCCOMPOSITECURVE((#42),.F.);
#44=IFCCIRCLE(#21,10.);
#45=IFCCARTESIANPOINT((9.5,0.,0.));
#46=IFCCARTESIANPOINT((10.,0.5,0.));
#47=IFCPOLYLINE((@zero,#45,#30,#46,#31));
#50=IFCDIRECTION((1.,0.,0.));
#51=IFCDIRECTION((0.,1.,0.));
#52=IFCAXIS1PLACEMENT(@zero,#51);
#53=IFCAXIS2PLACEMENT3D(@zero,#50,#51);
#54=IFCAXIS2PLACEMENT3D(#30,#50,#51);
#55=IFCDIRECTION((0.,6.,8.));
#60=IFCCARTESIANPOINT((4.,0.));
#61=IFCCARTESIANPOINT((4.,4.));
#62=IFCCARTESIANPOINT((0.,4.));
#63=IFCPOLYLINE((#19,#60,#61,#62,#19));
#64=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#63);
#65=IFCCOMPOSITECURVE((#64),.F.);
#66=IFCTRIMMEDCURVE(#65,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(99.)),.T.,.PARAMETER.);
#67=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#66);
)";

SPtr<MbSolid> Convert(const std::string& entity) {
  GeometryFile file(kParts);
  // The factor makes the angles in the entities degrees, so 90. is a quarter turn, both for
  // revolutions and for trims of circles.
  return file.Convert(file.Add("IFC" + entity), ZEQ::IfcUnitsConverter(kPi / 180));
}

TEST(Sweeps, HaveTheirVolumes) {
  // Tapers follow the frustum rule: areas 8 and 2 over a height of 3 give 3 / 3 * (8 + 4 + 2),
  // where 4 is the root of 8 * 2. Revolutions take area times the path of the centre, 10 * kPi / 2
  // = 5 * kPi for a quarter turn. The direction (0,6,8) is normalised, so a depth of 5 rises by 4.
  // A trim from 0 to 1 stands for the whole curve: #33 keeps its length of 30, not just its first
  // side of 10.
  const std::pair<const char*, double> cases[] = {
      {"EXTRUDEDAREASOLID(#10,$,#55,5.)", 8 * 4},
      {"EXTRUDEDAREASOLID(#12,#54,@up,5.)", 3 * kPi * 5},
      {"EXTRUDEDAREASOLID(#20,$,@up,3.)", 10 * 0.5 * 3},
      {"EXTRUDEDAREASOLIDTAPERED(#10,$,@up,3.,#11)", 8 + 4 + 2},
      {"EXTRUDEDAREASOLIDTAPERED(#13,#54,@up,3.,#12)", (12 + 6 + 3) * kPi},
      {"REVOLVEDAREASOLID(#17,$,#52,90.)", 4 * kPi * 5 * kPi},
      {"REVOLVEDAREASOLID(#17,#54,#52,360.)", 4 * kPi * 20 * kPi},
      // The axis runs through the profile.
      {"REVOLVEDAREASOLID(#14,$,#52,180.)", 32 * kPi / 3},
      {"REVOLVEDAREASOLID(#12,#54,#52,360.)", 28 * kPi / 3},
      {"REVOLVEDAREASOLID(#24,$,#52,90.)", (9 + 1) * kPi / 2},
      {"REVOLVEDAREASOLID(#24,$,#52,360.)", 18 * kPi},
      // A curve of the other dimension.
      {"EXTRUDEDAREASOLID(#25,$,@up,2.)", 200 * kPi},
      {"SWEPTDISKSOLID(#44,2.,$,0.,90.)", 4 * kPi * 5 * kPi},
      {"REVOLVEDAREASOLIDTAPERED(#17,$,#52,90.,#18)", (4 + 2 + 1) * kPi / 3 * 5 * kPi},
      {"SWEPTDISKSOLID(#33,2.,$,0.,1.)", 4 * kPi * 30},
      {"SWEPTDISKSOLIDPOLYGONAL(#33,2.,1.,$,$,3.)", 3 * kPi * 30},
      {"SWEPTDISKSOLID(#40,2.,2.,3.,8.)", 4 * kPi * 5},
      {"SWEPTDISKSOLID(#34,2.,$,0.,90.)", 4 * kPi * 5 * kPi},
      {"SURFACECURVESWEPTAREASOLID(#10,$,#34,$,$,#35)", 8 * 20 * kPi},
      {"SURFACECURVESWEPTAREASOLID(#10,$,#38,$,$,#35)", 8 * 10},
      {"SURFACECURVESWEPTAREASOLID(#10,$,#43,0.,45.,#35)", 8 * 2.5 * kPi},
      {"SURFACECURVESWEPTAREASOLID(#10,$,#43,0.,1.,#35)", 8 * 5 * kPi},
      {"FIXEDREFERENCESWEPTAREASOLID(#10,#54,#33,0.5,$,@up)", 8 * 25},
      {"SECTIONEDSPINE(#38,(#13,#12),(#53,#54))", (12 + 6 + 3) * kPi * 10 / 3},
      {"SECTIONEDSPINE(#38,(#14,#12),(#53,#54))", 4 * kPi * 10},
  };
  // Where the axis cuts the profile, overlapping parts count once. #24 reaches from -1 to 3: a
  // quarter turn sweeps two separate quarters, (9 + 1) * kPi / 2, but in a full turn the larger
  // disk swallows the smaller, 9 * 2 * kPi.
  for (const auto& [entity, volume] : cases) EXPECT_TRUE(IsBodyOf(Convert(entity), volume, 1e-3)) << entity;
}

TEST(Sweeps, LieWhereTheirPositionAndReferenceSay) {
  // The profile #10 is 4 by 2, so a box shows which way its long side lies. #54 sends the local x
  // to the global Y, y to Z and z to X. Along a curve on the plane the long side follows the
  // plane's normal; with a fixed reference it follows that direction.
  const std::pair<const char*, MbCube> cases[] = {
      {"EXTRUDEDAREASOLID(#10,#54,@up,5.)", {{10, -2, -1}, {15, 2, 1}}},
      {"EXTRUDEDAREASOLIDTAPERED(#10,#54,@up,5.,#11)", {{10, -2, -1}, {15, 2, 1}}},
      {"SURFACECURVESWEPTAREASOLID(#10,$,#32,$,$,#35)", {{0, -1, -2}, {10, 1, 2}}},
      {"SURFACECURVESWEPTAREASOLID(#10,$,#36,$,$,#35)", {{0, -1, -2}, {10, 1, 2}}},
      {"FIXEDREFERENCESWEPTAREASOLID(#10,$,#32,0.2,0.7,#51)", {{2, -2, -1}, {7, 2, 1}}},
      {"FIXEDREFERENCESWEPTAREASOLID(#10,#54,#32,$,$,#51)", {{9, 0, -2}, {11, 10, 2}}},
  };
  for (const auto& [entity, box] : cases) EXPECT_TRUE(Spans(Convert(entity), box)) << entity;
}

// One converter converts each profile once; every solid still lies where its own position says.
TEST(Sweeps, ShareTheSectionOfTheirProfile) {
  GeometryFile file(kParts);
  // #24 spans -1 to 3 in its own x, and its mirror image #26 spans -3 to 1. The cases alternate
  // between no placement and #54 and come back to #24 at the end, so a placement, depth or
  // mirroring left behind in a shared section would move a later box.
  const std::pair<std::string, MbCube> cases[] = {
      {file.Add("IFCEXTRUDEDAREASOLID(#24,$,@up,5.)"), {{-1, -1, 0}, {3, 1, 5}}},
      {file.Add("IFCEXTRUDEDAREASOLID(#24,#54,@up,5.)"), {{10, -1, -1}, {15, 3, 1}}},
      {file.Add("IFCEXTRUDEDAREASOLID(#26,#54,@up,5.)"), {{10, -3, -1}, {15, 1, 1}}},
      {file.Add("IFCEXTRUDEDAREASOLID(#26,$,@up,2.)"), {{-3, -1, 0}, {1, 1, 2}}},
      {file.Add("IFCEXTRUDEDAREASOLID(#24,$,@up,2.)"), {{-1, -1, 0}, {3, 1, 2}}},
  };
  const std::string centreLine = file.Add("IFCEXTRUDEDAREASOLID(#20,$,@up,3.)");
  // The file is read once, after the last entity is added, so that all the solids refer to the
  // same profile objects. The Convert above would read a new model for each and could share
  // nothing.
  const std::shared_ptr<const BuildingModel> model = file.Read();
  const ZEQ::IfcConverter converter(ZEQ::IfcUnitsConverter(kPi / 180));
  const auto convert = [&](const std::string& reference) {
    return converter.Convert(As<IfcRepresentationItem>(model->Find(GeometryFile::IdOf(reference))));
  };
  for (const auto& [item, box] : cases) EXPECT_TRUE(Spans(convert(item), box)) << item;
  // The thickness that a centre line gives its sweep comes again with the shared section.
  for (int time = 0; time < 2; ++time) EXPECT_TRUE(IsBodyOf(convert(centreLine), 10 * 0.5 * 3, 1e-3));
}

// A trim beyond the end of its curve fails an assertion, which each sweep of the profile writes as if it were alone.
TEST(Sweeps, ReportTheFailuresOfASharedProfileEachTime) {
  GeometryFile file(kParts);
  const std::string items[] = {file.Add("IFCEXTRUDEDAREASOLID(#67,$,@up,1.)"),
                               file.Add("IFCEXTRUDEDAREASOLID(#67,#54,@up,2.)")};
  const std::shared_ptr<const BuildingModel> model = file.Read();
  const ZEQ::IfcConverter converter(ZEQ::IfcUnitsConverter(kPi / 180));
  ZEQ::LogTracer& tracer = ZEQ::LogTracer::Instance();
  // In this mode a failed assertion is written to the standard output, where the capture below
  // picks it up. The tracer is a single shared instance, so the former mode is kept and put back
  // for the tests that follow.
  const ZEQ::AssertMode::Enum mode = tracer.SetAssertMode(ZEQ::AssertMode::Trace);
  testing::internal::CaptureStdout();
  for (int time = 0; time < 2; ++time) {
    for (const std::string& item : items)
      EXPECT_TRUE(converter.Convert(As<IfcRepresentationItem>(model->Find(GeometryFile::IdOf(item))))) << item;
  }
  const std::string written = testing::internal::GetCapturedStdout();
  tracer.SetAssertMode(mode);
  size_t reports = 0;
  // Two items in two passes make four reports, though they share one profile and one converter. A
  // cached section that forgot its failure would give fewer.
  for (size_t at = written.find("ERROR: "); at != std::string::npos; at = written.find("ERROR: ", at + 1)) ++reports;
  EXPECT_EQ(reports, 4u) << written;
}

// Besides absent attributes, some cases are complete but describe no body: the direction #50 lies
// in the plane of the profile, a hollow section tapers to a full one, a revolution turns by 0, a
// line without end is trimmed at its start only, and a spine has one section for two positions.
TEST(Sweeps, GiveNullWhenSomethingIsMissing) {
  for (const char* entity :
       {"EXTRUDEDAREASOLID($,$,@up,5.)", "EXTRUDEDAREASOLID(#10,$,$,5.)", "EXTRUDEDAREASOLID(#10,$,#50,5.)",
        "EXTRUDEDAREASOLID(#10,$,@up,$)", "EXTRUDEDAREASOLIDTAPERED(#12,$,@up,3.,#14)",
        "REVOLVEDAREASOLID(#17,$,$,90.)", "REVOLVEDAREASOLIDTAPERED(#17,$,#52,0.,#18)", "SWEPTDISKSOLID(#40,2.,$,3.,$)",
        "SWEPTDISKSOLID(#33,$)", "SURFACECURVESWEPTAREASOLID(#10,$,#36,$,$,$)",
        "FIXEDREFERENCESWEPTAREASOLID(#10,$,#32,$,$,$)", "SECTIONEDSPINE(#38,(#14),(#53,#54))",
        "SECTIONEDSPINE(#38,(),())"}) {
    EXPECT_FALSE(Convert(entity)) << entity;
  }
}

TEST(SweptDisk, DoesNotFoldWhereShortSidesFlankACorner) {
  // #47 turns at (10,0,0) between two sides of 0.5, while the disk has a radius of 2. The mitre
  // therefore reaches back past these short sides, where rings placed at their ends would cross.
  const SPtr<MbSolid> bar = Convert("SWEPTDISKSOLID(#47,2.,$,$,$)");
  ASSERT_TRUE(IsBodyOf(bar, 4 * kPi * 30));
  // A fold can leave the volume nearly right but adds surface. Expected are the wall, 2 * kPi * 2
  // * 30, and two ends of 4 * kPi.
  EXPECT_NEAR(MeasureShell(*bar->GetShell()).area, 4 * kPi * 30 + 8 * kPi, 0.1);
}

TEST(SweptDisk, FollowsTrimPointsThatShowTheirAnglesToBeDegrees) {
  GeometryFile file(kParts);
  // The trims give both a parameter and a point. The end point (0,10,0) lies a quarter of the way
  // round, so 90 must mean degrees although no unit for angles is passed here; the arc is then 5 *
  // kPi long.
  const std::string arc = file.Add("IFCTRIMMEDCURVE(#34,(IFCPARAMETERVALUE(0.),#30),(IFCPARAMETERVALUE(90.)," +
                                   file.Point({0, 10, 0}) + "),.T.,.PARAMETER.)");
  EXPECT_TRUE(IsBodyOf(file.Convert(file.Entity("SWEPTDISKSOLID", {arc, "2."})), 4 * kPi * 5 * kPi));
}

TEST(SweptDisk, OffersItsAxisAsFarAsItsSolidRunsAndTrimmedInAModel) {
  GeometryFile file(kParts);
  const ZEQ::IfcConverter converter(ZEQ::IfcUnitsConverter(1));
  const IfcRepresentationItem* disk = file.Find(file.Add("IFCSWEPTDISKSOLID(#33,2.,$,0.,1.)"));
  // The swept curve runs as far as the solid, over both sides, 10 + 20.
  EXPECT_DOUBLE_EQ(converter.ConvertSweptCurve(disk)->GetMetricLength(), 30);
  const auto model = converter.ConvertAsModel(disk);
  ASSERT_EQ(model->ItemsCount(), 2);
  // The second item of the model is the axis trimmed by the curve's own parameter, in which 0 to 1
  // is the first side. It therefore ends at (10,0,0), unlike the swept curve above.
  EXPECT_EQ(model->GetItems()[1]->GetCube(), (MbCube{{0, 0, 0}, {10, 0, 0}}));

  EXPECT_FALSE(converter.ConvertSweptCurve(file.Find("#33")));
  // A null item gives an empty model rather than a null one, whereas a curve that is no swept disk
  // gives null above.
  EXPECT_EQ(converter.ConvertAsModel(nullptr)->ItemsCount(), 0);
}

}  // namespace
