/*
 * Writes small IFC files, has each parsed for a test host that records what it is sent, and checks
 * the order, identity and content of those records. Add returns the reference of the record it
 * wrote, so nested calls build a file from the inside out, and words such as @storey or @origin
 * stand for records that the file supplies itself. Parsed gives a Model whose nodes are found by
 * name or by GlobalId, while its job keeps calls and progress in the order they came. The tests go
 * from the parse job to sites and their derived structures, then to grids, which share AddGrid.
 */
#include <gmock/gmock.h>

#include "Qostra/Parser/IfcParser.h"
#include "Qostra/Parser/IfcSiteHolder.h"
#include "support/IfcFile.h"
#include "support/ScratchFolder.h"
#include "support/TestHost.h"

namespace {

using namespace testing;
using namespace test_host;
namespace Types = ZEQ::IfcTypes;

// Some tests write GlobalIds out, as '0Truss' filled up with $. They must spell exactly what this
// returns for the name, because parents are compared with it.
std::string Id(std::string_view name) { return IfcFile::GuidOf(name); }

// Adds a grid with one axis along the curve to a structure.
void AddGrid(IfcFile& file, const std::string& name, const std::string& curve,
             const std::string& structure = "@storey") {
  // The tag is written in STEP's notation for the character U+0416, so a grid made here also goes
  // through the decoding of tags: CarryEachKindOfAxis expects it back as Ж.
  const std::string axis = file.Add("IFCGRIDAXIS('\\X2\\0416\\X0\\'," + file.Add(curve) + ",.T.)");
  // The location is in the file's unit. ArePlacedInMillimetresWhateverTheFilesUnit relies on these
  // numbers: with a factor f to millimetres it expects 2f and 3f in the last column of the matrix.
  const std::string at = file.Add("IFCAXIS2PLACEMENT3D(" + file.Add("IFCCARTESIANPOINT((2.,3.,0.))") + ",$,$)");
  const std::string placement = file.Add("IFCLOCALPLACEMENT($," + at + ")");
  const std::string grid = file.Add("IFCGRID(@guid,$,'" + name + "',$,$," + placement + ",$,(" + axis + "),(),$)");
  file.Add("IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(" + grid + ")," + structure + ")");
}

// The wall is written before the beam but sent after it, and Building is sent before the Project
// above it. Within each group the order is thus neither that of the file nor that of the tree, and
// a host may get a child before its parent.
TEST(ParseJob, SendsStructuresThenElementsThenTheFilesData) {
  IfcFile file;
  file.AddElement("IFCWALL", "  Wall 1  ");
  file.AddElement("IFCBEAM", "Beam");
  const Model model = Parsed(file);

  EXPECT_THAT(model.job.calls, ElementsAre("add " + Id("Building"), "add " + Id("Project"), "add " + Id("Site"),
                                           "add " + Id("Storey"), "add " + Id("Beam"), "add " + Id("  Wall 1  "),
                                           "attribute FILE_NAME", "attribute IFCAPPLICATION_ID"));
  EXPECT_EQ(model.job.progress,
            (std::vector<ProgressReport>{{0, 0}, {0, 100}, {1, 0}, {1, 100}, {2, 0}, {2, 100}, {3, 0}, {3, 100}}));
  EXPECT_EQ(model.attributes.at("FILE_NAME"), "test.ifc");
  EXPECT_EQ(model["Project"].parentGlobalId, "");
  EXPECT_EQ(model["Project"].itemTypes, std::nullopt);
  // The name is trimmed on its way to the host, while the GlobalId above was made from the name
  // with its spaces. That is why the calls list Id("  Wall 1  ") and the node is found as "Wall
  // 1".
  EXPECT_EQ(model["Wall 1"].className, "IfcWall");
  EXPECT_EQ(model["Wall 1"].parentGlobalId, Id("Storey"));
}

// One wall of 25 is 4 percent, so the exact shares run 4, 8, 12 and so on. The host gets round
// tenths instead: the third wall passes 10 percent and is told as 10, not 12. The number of
// reports thus stays at eleven here.
TEST(ParseJob, ReportsEachTenthOfTheElements) {
  IfcFile file;
  for (int i = 0; i < 25; ++i) file.AddElement("IFCWALL", "Wall" + std::to_string(i));
  std::vector<int> percents;
  for (const ProgressReport& report : Parsed(file).job.progress) {
    if (report.stage == QOSTRA_STAGE_TESSELLATING) percents.push_back(report.percent);
  }
  EXPECT_THAT(percents, ElementsAre(0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100));
}

TEST(ParseJob, GoesOnAfterReaderErrorsAndTellsOfThem) {
  // The class does not exist in the schema. The error is told in the text of the report that ends
  // stage 1, the fourth in the list, and the four structures of the skeleton still arrive.
  const Model model = Parsed(IfcFile("#1=IFCNOSUCHTHING();"));
  EXPECT_EQ(model.job.error, std::nullopt);
  EXPECT_THAT(model.job.progress[3],
              FieldsAre(1, 100, StartsWith("Ifc parsing completed with errors. Ifc file is invalid: ")));
  EXPECT_THAT(model.nodes, SizeIs(4));
}

// An editor may leave a stray letter before the magic. The file reads as it would without, and says so.
TEST(ParseJob, ReadsAFileWithAStrayLetterBeforeItsMagic) {
  IfcFile file("#1=IFCBLOCK(@origin,5000.,200.,3000.);");
  file.AddElement("IFCWALL", "Wall", "#1");
  const ScratchFolder folder;
  // Parsed asks its argument for a Path(), so this small type can stand in for an IfcFile whose
  // text has been changed on disk. The folder is declared first and thus outlives the parse that
  // reads from it.
  const struct {
    std::string path;
    const std::string& Path() const { return path; }
  } stray{folder.Write("stray.ifc", "c" + file.Text())};
  const Model model = Parsed(stray);
  EXPECT_EQ(model.job.error, std::nullopt);
  EXPECT_THAT(model.job.progress[3], FieldsAre(1, 100, HasSubstr("Stray bytes before ISO-10303-21")));
  EXPECT_NEAR(Volume(model["Wall"].meshes), 5000 * 200 * 3000.0, 1);
}

// Without a skeleton there is no project to send, but each stage still reports its start and its
// end, so a host can count on the same eight reports as for a full file.
TEST(ParseJob, AFileWithoutObjectsSendsOnlyItsOwnData) {
  const Model model = Parsed(IfcFile("#1=IFCCARTESIANPOINT((0.,0.));", {.hasSkeleton = false}));
  EXPECT_EQ(model.job.progress,
            (std::vector<ProgressReport>{{0, 0}, {0, 100}, {1, 0}, {1, 100}, {2, 0}, {2, 100}, {3, 0}, {3, 100}}));
  EXPECT_THAT(model.job.calls, ElementsAre("attribute FILE_NAME", "attribute IFCAPPLICATION_ID"));
}

TEST(ParseJob, AFileThatCannotBeReadFailsAfterTheCause) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"no/such.ifc", "Cannot read \"no/such.ifc\": No such file or directory"},
      {"/dev/zero", "Cannot read \"/dev/zero\": it is not a regular file"}};
  for (const auto& [path, cause] : cases) {
    TestHost host;
    host.ParseFile(path);
    // The cause comes with the end of stage 1 and the failure itself as stage 9 after it. Stages 2
    // and 3 do not start, and the host gets no object or attribute.
    EXPECT_EQ(host.job.progress, (std::vector<ProgressReport>{
                                     {0, 0},
                                     {0, 100},
                                     {1, 0},
                                     {1, 100, "Ifc parsing completed with errors. Ifc file is invalid: \n" + cause},
                                     {9, 0, "Invalid ifc file"}}));
    EXPECT_THAT(host.job.calls, IsEmpty());
  }
}

// #4 puts Joint below Truss, and #5 puts Truss below Joint again. The loop is broken at Truss,
// which is also contained in the storey by #7 and so hangs there, with Joint and Plate in a chain
// below it. Twice is contained in both the storey and the building and must end up with one
// parent, the storey.
TEST(ParseJob, PartsHangBelowTheirWholeEvenInALoop) {
  const Model model = Parsed(IfcFile(R"(
    #1=IFCELEMENTASSEMBLY('0Truss$$$$$$$$$$$$$$$$',$,'Truss');
    #2=IFCELEMENTASSEMBLY('0Joint$$$$$$$$$$$$$$$$',$,'Joint');
    #3=IFCPLATE(@guid,$,'Plate');
    #4=IFCRELAGGREGATES(@guid,$,$,$,#1,(#2));
    #5=IFCRELAGGREGATES(@guid,$,$,$,#2,(#3,#1));
    #6=IFCWALL(@guid,$,'Twice');
    #7=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#1,#6),@storey);
    #8=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#6),@building);)"));
  EXPECT_EQ(model["Truss"].parentGlobalId, Id("Storey"));
  EXPECT_EQ(model["Joint"].parentGlobalId, Id("Truss"));
  EXPECT_EQ(model["Plate"].parentGlobalId, Id("Joint"));
  EXPECT_EQ(model["Twice"].parentGlobalId, Id("Storey"));
}

// A host knows an object by its GlobalId alone: a structure keeps its GlobalId, and an element takes no other's.
TEST(ParseJob, SendsEachGlobalIdOnce) {
  // The first wall is part of a storey through aggregation. The space is named by two relations,
  // aggregation and containment, and must not be sent for each. The last wall bears the GlobalId
  // of the site, so what is found under it must still be the site below its project.
  const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
      {"#1=IFCWALL('0Wall$$$$$$$$$$$$$$$$$',$,'Wall',$,$,@placement,#3); "
       "#2=IFCRELAGGREGATES(@guid,$,$,$,@storey,(#1));",
       "Wall", "IfcWall", "Storey"},
      {"#1=IFCSPACE('0Room$$$$$$$$$$$$$$$$$',$,'Room',$,$,@placement,#3); "
       "#2=IFCRELAGGREGATES(@guid,$,$,$,@storey,(#1));"
       "#4=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#1),@storey);",
       "Room", "IfcSpace", "Storey"},
      {"#1=IFCWALL('0Site$$$$$$$$$$$$$$$$$',$,'Wall',$,$,@placement,#3);"
       "#2=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#1),@storey);",
       "Site", "IfcSite", "Project"}};
  for (const auto& [lines, name, className, parent] : cases) {
    IfcFile file(lines);
    // The lines of each case point at #3 before it is written here. That is allowed, since the
    // order of records in a STEP file carries no meaning.
    file.AddLines(
        "#3=IFCPRODUCTDEFINITIONSHAPE($,$,(" +
        file.Add("IFCSHAPEREPRESENTATION(@context,'Body','CSG',(" + file.Add("IFCBLOCK(@origin,1.,1.,1.)") + "))") +
        "));");
    const Model model = Parsed(file);
    EXPECT_EQ(model.job.error, std::nullopt) << lines;
    EXPECT_THAT(model.job.added, Contains(Id(name)).Times(1)) << lines;
    // The lookup goes by GlobalId because in the last case the wall and the site differ in name
    // but share the GlobalId.
    EXPECT_EQ(model[Id(name)].className, className) << lines;
    EXPECT_EQ(model[Id(name)].parentGlobalId, Id(parent)) << lines;
  }
}

// The mapped item #5 is followed through its map #3 to the sphere and is not listed itself. The
// two blocks give one entry, and the block comes before the sphere although the sphere's item is
// first in the shape, so the list is free of repeats and does not follow the file.
TEST(ParseJob, ListsTheClassesOfItemsThroughMappedItems) {
  IfcFile file(R"(
    #1=IFCSPHERE(@origin,1.);
    #2=IFCSHAPEREPRESENTATION(@context,'Body','CSG',(#1));
    #3=IFCREPRESENTATIONMAP(@origin,#2);
    #4=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,@zero,$,$);
    #5=IFCMAPPEDITEM(#3,#4);
    #6=IFCBLOCK(@origin,1.,1.,1.);
    #7=IFCBLOCK(@origin,2.,2.,2.);)");
  file.AddElement("IFCWALL", "Wall", "#5,#6,#7");
  EXPECT_THAT(Parsed(file)["Wall"].itemTypes, Optional(ElementsAre(Types::IfcBlock, Types::IfcSphere)));
}

TEST(ParseJob, LeavesOutEmptyPropertiesUnlessAskedNotTo) {
  IfcFile file(
      "#1=IFCPROPERTYSINGLEVALUE('Blank',$,IFCLABEL(''),$); #2=IFCPROPERTYSET(@guid,$,'Set',$,(#1,#3));"
      "#3=IFCPROPERTYSINGLEVALUE('Mark',$,IFCLABEL('A'),$);");
  file.Add("IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(" + file.AddElement("IFCWALL", "Wall") + "),#2)");
  TessellationParameters keepEmpty = DefaultParameters();
  keepEmpty.skipEmptyProperties = false;
  // The set itself is still sent when one of its properties is left out.
  EXPECT_THAT(Parsed(file)["Wall"].propertySets.at("Set").properties, ElementsAre(Key("Mark")));
  EXPECT_THAT(Parsed(file, keepEmpty)["Wall"].propertySets.at("Set").properties,
              ElementsAre(Key("Blank"), Key("Mark")));
}

// The parameters are set twice on one parser to show that the second call replaces the first. The
// mesh classes go from wall to beam instead of holding both, and the two bar classes give way to
// none, as a count of -1 reads as an empty list. A null string becomes an empty one.
TEST(ParseJob, ReadsEveryFieldOfTheHostsParameters) {
  const int types[] = {Types::IfcWall, Types::IfcBeam};
  Qostra::IfcParser parser;
  parser.SetTessellationParameters({.meshTypes = types, .meshTypeCount = 1, .barTypes = types, .barTypeCount = 2});
  // These values are given by position, so they depend on the order of the fields in
  // TessellationParameters. A field added or moved there shifts the values here.
  parser.SetTessellationParameters({true, nullptr, false, 0.5, types + 1, 1, true, "dump", true, 16, types, -1, true,
                                    false, 2, true, 30, true, false});
  EXPECT_THAT(parser.GetMeshSimplificationParams(),
              FieldsAre(true, "", false, 0.5, true, "dump", ElementsAre(Types::IfcBeam)));
  EXPECT_THAT(parser.GetReinforcingBarSimplification(), FieldsAre(true, 16, IsEmpty()));
  EXPECT_THAT(parser.GetOptimizationParams(), FieldsAre(true, false));
  EXPECT_THAT(parser.GetTessellationOptimizationParams(), FieldsAre(2, true, 30, false));
}

TEST(Sites, TheDerivedGlobalIdIsShiftedCharacterByCharacter) {
  // The alphabet is that of GlobalIds: digits, capitals, small letters, _ and $, at positions 0 to
  // 63. So z at 61 moves to 66 and wraps to 2. The hyphen is not in it and comes out as $ does, as
  // 4, which is why the way back below starts from five characters.
  EXPECT_EQ(Qostra::shift("0Az_$-", 5), "5F2344");
  EXPECT_EQ(Qostra::shift("5F234", -5), "0Az_$");
  // Position 61 plus 70 is 131, which is still 67 after one turn of 64, beyond the last position.
  // The call throws instead of wrapping twice.
  EXPECT_THROW(Qostra::shift("z", 70), std::out_of_range);
}

TEST(Sites, EachSiteWithTerrainGetsADerivedStructure) {
  IfcFile file;
  for (const std::string name : {"North", "South"}) {
    const std::string shape = file.AddShape(file.Add("IFCBLOCK(@origin,1.,1.,1.)"));
    const std::string site = file.Add("IFCSITE('" + Id(name) + "',$,'" + name + "',$,$,@placement," + shape + ")");
    file.Add("IFCRELAGGREGATES(@guid,$,$,$,@project,(" + site + "))");
  }
  const Model model = Parsed(file);
  // Four structures of the skeleton, the two sites and one derived structure for each of these
  // two. The skeleton's own site has no derived structure.
  EXPECT_THAT(model.nodes, SizeIs(8));
  for (const std::string name : {"North", "South"}) {
    // A site and its derived structure have the same name, so both are looked up by GlobalId. The
    // host can work out the derived one from the site's by the same shift of 5.
    const Node& terrain = model[Qostra::shift(Id(name), 5)];
    EXPECT_EQ(terrain.className, "IfcSite");
    EXPECT_EQ(terrain.name, name);
    EXPECT_EQ(terrain.parentGlobalId, Id(name));
    // The shape has moved to the derived structure, so the site itself must not draw it a second
    // time.
    EXPECT_THAT(model[Id(name)].meshes, IsEmpty());
  }
}

TEST(Sites, GiveTheGeographicDataAndTheProjectsTrueNorth) {
  const Model model = Parsed(IfcFile(R"(
    #1=IFCCARTESIANPOINT((10.,20.));
    #2=IFCAXIS2PLACEMENT3D(#1,$,$);
    #3=IFCLOCALPLACEMENT($,#2);
    #4=IFCDIRECTION((0.6,0.8));
    #5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-5,#2,$);
    #6=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-5,#2,#4);
    #7=IFCPROJECT(@guid,$,'Project',$,$,$,$,(#5,#6),$);
    #8=IFCSITE(@guid,$,'Site',$,$,#3,$,$,.ELEMENT.,(51,30,26,460000),(-33,-52,-7,-500000),$);
    #9=IFCRELAGGREGATES(@guid,$,$,$,#7,(#8));)",
                                     {.hasSkeleton = false}));
  // Angles come as degrees, minutes, seconds and millionths of a second: 51 + 30/60 + 26.46/3600
  // is 51.50735. For a place in the south every part is negative, giving -(33 + 52/60 + 7.5/3600)
  // = -33.86875. A flag follows each value that may be absent: the site gives no elevation, hence
  // 0 and false.
  EXPECT_THAT(model.geoData, Optional(FieldsAre(DoubleEq(51.50735), true, DoubleEq(-33.86875), true, 0, false, 0.6,
                                                true, 0.8, true, 10, 20, 0)));
  EXPECT_EQ(model["Project"].Text("TrueNorth", "X"), "0.600000");
  EXPECT_THAT(model["Site"].propertySets, Contains(Key("Pset_GeometryInformation")));
}

TEST(Grids, CarryEachKindOfAxis) {
  // Kind 0 is a line, 1 a circle and 2 an indexed curve of three points. A point gives as many
  // numbers as it has, so a flat point followed by @zero makes five. A circle gives its centre and
  // radius; on @origin or without a radius it keeps its kind but has no coordinates. An ellipse
  // comes as kind 0 without any.
  const std::tuple<std::string, int, std::vector<double>> cases[] = {
      {"IFCPOLYLINE((#1,@zero))", 0, {1, 2, 0, 0, 0}},
      {"IFCINDEXEDPOLYCURVE(#2,$,$)", 0, {1, 2, 3, 4}},
      {"IFCINDEXEDPOLYCURVE(#3,$,$)", 2, {1, 2, 3, 4, 5, 6}},
      {"IFCCIRCLE(#4,5.)", 1, {1, 2, 5}},
      {"IFCCIRCLE(@origin,5.)", 1, {}},
      {"IFCCIRCLE(#4,$)", 1, {}},
      {"IFCELLIPSE(#4,1.,2.)", 0, {}}};
  for (const auto& [curve, kind, coordinates] : cases) {
    IfcFile file(
        "#1=IFCCARTESIANPOINT((1.,2.)); #2=IFCCARTESIANPOINTLIST2D(((1.,2.),(3.,4.)));"
        "#3=IFCCARTESIANPOINTLIST2D(((1.,2.),(3.,4.),(5.,6.))); #4=IFCAXIS2PLACEMENT2D(#1,$);");
    AddGrid(file, "Grid", curve);
    EXPECT_THAT(Parsed(file)["Grid"].grid.value().axes, ElementsAre(FieldsAre(10001, kind, coordinates, L"Ж")))
        << curve;
  }
}

TEST(Grids, ArePlacedInMillimetresWhateverTheFilesUnit) {
  // A file that has a unit of mass but none of length is read in metres, hence 1000. The inch is
  // 25.4 of the millimetres in #1. The foot's measure names no unit and counts as metres, so
  // 0.3048 gives 304.8.
  const std::pair<std::string, float> cases[] = {{"IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)", 1000},
                                                 {"IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)", 1},
                                                 {"IFCSIUNIT(*,.MASSUNIT.,.KILO.,.GRAM.)", 1000},
                                                 {"IFCCONVERSIONBASEDUNIT($,.LENGTHUNIT.,'INCH',#2)", 25.4},
                                                 {"IFCCONVERSIONBASEDUNIT($,.LENGTHUNIT.,'FOOT',#3)", 304.8}};
  for (const auto& [unit, f] : cases) {
    IfcFile file(
        "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.); #2=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(25.4),#1);"
        "#3=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),$);",
        {.lengthUnit = unit});
    AddGrid(file, "Grid", "IFCPOLYLINE((@zero,@zero))");
    // Sixteen numbers, row by row, with the translation at the end of each of the first three
    // rows. The factor is in the matrix as well, so the axes can stay in the file's unit.
    const Placement expected{f, 0, 0, 2 * f, 0, f, 0, 3 * f, 0, 0, f, 0, 0, 0, 0, 1};
    EXPECT_THAT(Parsed(file)["Grid"].grid.value().placement, Pointwise(DoubleNear(1e-3), expected)) << unit;
  }
}

// Floats step by half a metre at 5,000 km: there the placement's floats and the axes' together put every point where
// the file does.
TEST(Grids, FarFromTheOriginLandWhereTheirFilePutsThem) {
  for (const double millimetresPerUnit : {1.0, 1000.0}) {
    const bool inMetres = millimetresPerUnit == 1000;
    IfcFile file("", {.lengthUnit = inMetres ? "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)" : IfcFileOptions{}.lengthUnit});
    const std::string at = inMetres ? "512345.6789,5123456.7891,0." : "512345678.9,5123456789.1,0.";
    const std::string end = inMetres ? "10.0003,0." : "10000.3,0.";
    const std::string centre = inMetres ? "0.5007,0." : "500.7,0.";
    const std::string line = file.Add("IFCPOLYLINE((" + file.Add("IFCCARTESIANPOINT((0.,0.))") + "," +
                                      file.Add("IFCCARTESIANPOINT((" + end + "))") + "))");
    const std::string circle =
        file.Add("IFCCIRCLE(" +
                 file.Add("IFCAXIS2PLACEMENT2D(" + file.Add("IFCCARTESIANPOINT((" + centre + "))") + ",$)") + ",1.)");
    const std::string axes =
        file.Add("IFCGRIDAXIS('A'," + line + ",.T.)") + "," + file.Add("IFCGRIDAXIS('B'," + circle + ",.T.)");
    // The grid is turned by 30 degrees, cosine 0.866 and sine 0.5, so that a correction made along
    // the wrong axes would show.
    const std::string turned = file.Add("IFCAXIS2PLACEMENT3D(" + file.Add("IFCCARTESIANPOINT((" + at + "))") + ",@up," +
                                        file.Add("IFCDIRECTION((0.86602540378443871,0.5,0.))") + ")");
    const std::string placement = file.Add("IFCLOCALPLACEMENT($," + turned + ")");
    const std::string grid = file.Add("IFCGRID(@guid,$,'Grid',$,$," + placement + ",$,(" + axes + "),(),$)");
    file.Add("IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(" + grid + "),@storey)");

    const Grid sent = Parsed(file)["Grid"].grid.value();
    ASSERT_THAT(sent.axes, SizeIs(2));
    const double c = 0.86602540378443871, s = 0.5;
    // Applies the sent matrix as a host would, but in doubles, so that no rounding is added to
    // that of the floats. At 5,123,456,789 mm a float steps by 512 mm, so the translation alone
    // cannot meet the 0.01 mm asked for below: the axes' coordinates have to carry the rest.
    const auto landed = [&](double x, double y) {
      const Placement& m = sent.placement;
      return std::array{m[0] * x + m[1] * y + m[3], m[4] * x + m[5] * y + m[7], m[8] * x + m[9] * y + m[11]};
    };
    const auto expectAt = [&](const std::vector<double>& point, double x, double y) {
      const auto [px, py, pz] = landed(point[0], point[1]);
      EXPECT_NEAR(px, 512345678.9 + c * x - s * y, 0.01) << x << (inMetres ? " m" : " mm");
      EXPECT_NEAR(py, 5123456789.1 + s * x + c * y, 0.01) << x << (inMetres ? " m" : " mm");
      EXPECT_NEAR(pz, 0, 0.01);
    };
    const std::vector<double>& line2 = sent.axes[0].coordinates;
    ASSERT_THAT(line2, SizeIs(4));
    // The first point is compared where it lands and not as (0, 0), as its coordinates may hold
    // that rest.
    expectAt({line2[0], line2[1]}, 0, 0);
    expectAt({line2[2], line2[3]}, 10000.3, 0);
    const std::vector<double>& circle3 = sent.axes[1].coordinates;
    ASSERT_THAT(circle3, SizeIs(3));
    expectAt({circle3[0], circle3[1]}, 500.7, 0);
    // The radius is a length and not a place, so no correction may reach it.
    EXPECT_EQ(circle3[2], 1);
  }
}

TEST(Grids, OfTheStoreysOnlyThoseNearestToLevelZeroAreSent) {
  IfcFile file;
  AddGrid(file, "In the building", "IFCPOLYLINE((@zero,@zero))", "@building");
  // The distances from zero are 6, 3 and 3. The tie keeps both storeys at 3, above and below, and
  // drops the one at 6. The grid in the building hangs below no storey and is sent regardless.
  for (const std::string elevation : {"6.", "-3.", "3."}) {
    const std::string storey = file.Add("IFCBUILDINGSTOREY(@guid,$,$,$,$,$,$,$,.ELEMENT.," + elevation + ")");
    file.Add("IFCRELAGGREGATES(@guid,$,$,$,@building,(" + storey + "))");
    AddGrid(file, "At " + elevation, "IFCPOLYLINE((@zero,@zero))", storey);
  }
  std::vector<std::string> grids;
  for (const auto& [globalId, node] : Parsed(file).nodes) {
    if (node.grid) grids.push_back(node.name);
  }
  EXPECT_THAT(grids, UnorderedElementsAre("In the building", "At -3.", "At 3."));
}

}  // namespace
