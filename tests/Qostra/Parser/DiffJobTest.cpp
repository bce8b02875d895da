/*
 * Checks what a host is told when a new IFC file replaces an old one: which objects are added,
 * updated or removed, in which order, and how a job fails. Most tests edit one small building as
 * text, let a test host parse the old version and then diff the two, and read the record of the
 * job. The parse has to come first where the host's final model matters, as a diff sends changes
 * and not the whole model. Two helpers build larger models for long chains of connections and for
 * nested placements.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "Qostra/Parser/IfcSiteHolder.h"
#include "Qostra/Parser/ObjectComparison.h"
#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"
#include "support/IfcFile.h"
#include "support/ScratchFolder.h"
#include "support/TestHost.h"

namespace {

using namespace testing;
using namespace test_host;

// Has to give the same text as the GlobalIds written out in the building below, such as the one
// that starts with 0Wall, because the tests look objects up through it.
std::string Id(std::string_view name) { return IfcFile::GuidOf(name); }

// A wall with an opening in the storey; a floor with a room, a chair in it and a grid; a site with terrain.
constexpr char kBuilding[] = R"(
#1=IFCBLOCK(@origin,10.,10.,10.);
#2=IFCSHAPEREPRESENTATION(@context,'Body','CSG',(#1));
#3=IFCPRODUCTDEFINITIONSHAPE($,$,(#2));
#4=IFCWALL('0Wall$$$$$$$$$$$$$$$$$',$,'Wall',$,$,@placement,#3);
#5=IFCOPENINGELEMENT('0Hole$$$$$$$$$$$$$$$$$',$,'Hole');
#6=IFCRELVOIDSELEMENT(@guid,$,$,$,#4,#5);
#7=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#4),@storey);
#10=IFCBUILDINGSTOREY('0Floor$$$$$$$$$$$$$$$$',$,'Floor',$,$,@placement,$,$,.ELEMENT.,3.);
#11=IFCRELAGGREGATES(@guid,$,$,$,@building,(#10));
#12=IFCSPACE('0Room$$$$$$$$$$$$$$$$$',$,'Room');
#13=IFCRELAGGREGATES(@guid,$,$,$,#10,(#12));
#14=IFCFURNITURE('0Chair$$$$$$$$$$$$$$$$',$,'Chair');
#15=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#14),#12);
#20=IFCPROPERTYSINGLEVALUE('Rating',$,IFCLABEL('wall rating'),$);
#21=IFCPROPERTYSET(@guid,$,'Set',$,(#20));
#22=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#4),#21);
#23=IFCPROPERTYSINGLEVALUE('Use',$,IFCLABEL('room use'),$);
#24=IFCPROPERTYSET(@guid,$,'Set',$,(#23));
#25=IFCRELDEFINESBYPROPERTIES(@guid,$,$,$,(#12),#24);
#30=IFCCARTESIANPOINT((0.,77.));
#31=IFCPOLYLINE((@zero,#30));
#32=IFCGRIDAXIS('Axis',#31,.T.);
#33=IFCGRID('0Grid$$$$$$$$$$$$$$$$$',$,'Grid',$,$,@placement,$,(#32),(),$);
#34=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#33),#10);
#40=IFCBLOCK(@origin,90.,90.,1.);
#41=IFCSHAPEREPRESENTATION(@context,'Body','CSG',(#40));
#42=IFCPRODUCTDEFINITIONSHAPE($,$,(#41));
#43=IFCSITE('0Garden$$$$$$$$$$$$$$$',$,'Garden',$,$,@placement,#42);
#44=IFCRELAGGREGATES(@guid,$,$,$,@project,(#43));
)";

// The terrain has no entity of its own in the file. Its GlobalId is derived from that of its site,
// so a change to the site is expected to update both.
const std::string kTerrain = Qostra::shift(Id("Garden"), 5);

using Edits = std::vector<std::pair<std::string, std::string>>;

// Applies the edits in turn, each to every place where its text occurs and on the result of those
// before it. An edit that matches nothing fails the test, so a case cannot pass just because the
// building's text has changed.
IfcFile Edited(const Edits& edits) {
  std::string text = kBuilding;
  for (const auto& [from, to] : edits) {
    EXPECT_THAT(text, HasSubstr(from));
    // The search goes on behind the inserted text. Otherwise replacing # by #50 would find its own
    // result again and never end.
    for (auto at = text.find(from); at != text.npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  return IfcFile(text);
}

// Parses the unedited building, then diffs it against the edited one. An error in the job fails
// the calling test here, so callers need not check for it.
Model AfterDiff(const Edits& edits) {
  TestHost host;
  host.Parse(Edited({}));
  host.Diff(Edited({}), Edited(edits));
  EXPECT_EQ(host.job.error, std::nullopt);
  return host;
}

TEST(DiffJob, ARenumberedFileSendsOnlyItsAttributes) {
  // Each #n becomes #50n, at its definition and in its references alike, so the numbers stay
  // distinct and the content is the same. Objects must be matched by GlobalId and compared by
  // content, not by entity number.
  EXPECT_THAT(AfterDiff({{"#", "#50"}}).job.calls, ElementsAre("attribute FILE_NAME", "attribute IFCAPPLICATION_ID"));
}

TEST(DiffJob, AnEditUpdatesExactlyWhatItTouches) {
  // A quoted name such as 'Wall' does not match within the GlobalId, so these edits rename an
  // object without replacing it. A change to the opening shows up as one of its wall. A change to
  // the floor or the room also updates the chair inside, but a renamed floor does not update the
  // room.
  const std::pair<Edits, std::vector<std::string>> cases[] = {
      {{{"'Wall'", "'Partition'"}}, {Id("Wall")}},
      {{{"wall rating", "better"}}, {Id("Wall")}},
      {{{"IFCWALL(", "IFCCOLUMN("}}, {Id("Wall")}},
      {{{"(#4),@storey", "(#4),@building"}}, {Id("Wall")}},
      {{{"'Hole'", "'Niche'"}}, {Id("Wall")}},
      {{{"'Floor'", "'Attic'"}}, {Id("Floor"), Id("Chair")}},
      {{{"room use", "storage"}}, {Id("Room"), Id("Chair")}},
      {{{"#10,(#12)", "@storey,(#12)"}}, {Id("Room"), Id("Chair")}},
      {{{"77.", "78."}}, {Id("Grid")}},
      {{{"'Axis'", "'B'"}}, {Id("Grid")}},
      {{{"'Garden'", "'Park'"}}, {Id("Garden"), kTerrain}}};
  for (const auto& [edits, updated] : cases) {
    const Model::Job job = AfterDiff(edits).job;
    // Compared as a sequence, so the order of the updates counts too.
    EXPECT_EQ(job.updated, updated) << edits[0].second;
    EXPECT_THAT(job.added, IsEmpty());
    EXPECT_THAT(job.removed, IsEmpty());
  }
}

// A large real's text, in exponent form, reads back as its value, and the diff compares the values.
TEST(DiffJob, ALargeRealChangesItsElementOnlyWhenItsValueDoes) {
  const Edits before{{"IFCLABEL('wall rating')", "IFCREAL(1.E40)"}};
  // The second value is the first written out in full, so nothing may be updated. Doubles near
  // 1e40 lie about 1.2e24 apart; the third value is 1e24 larger, which is enough to round to the
  // next double.
  const std::tuple<std::string, double, std::vector<std::string>> cases[] = {
      {"IFCREAL(1.E40)", 1e40, {}},
      {"IFCREAL(10000000000000000000000000000000000000000.)", 1e40, {}},
      {"IFCREAL(1.0000000000000001E40)", 1.0000000000000001e40, {Id("Wall")}},
      {"IFCREAL(-1.E40)", -1e40, {Id("Wall")}}};
  for (const auto& [value, number, updated] : cases) {
    TestHost host;
    host.Parse(Edited(before));
    host.Diff(Edited(before), Edited({{"IFCLABEL('wall rating')", value}}));
    EXPECT_EQ(host.job.updated, updated) << value;
    // Compared exactly, without a tolerance: the text that the host received must read back as the
    // very same double.
    EXPECT_EQ(std::strtod(host["Wall"].Text("Set", "Rating").c_str(), nullptr), number) << value;
  }
}

// Meshes come under fresh UUIDs in every job, so a changed element leaves behind the meshes that it used before.
TEST(DiffJob, LeavesTheOldMeshesOfAChangedElementToNoNode) {
  TestHost host;
  host.Parse(Edited({}));
  // Taken before the diff, which gives the wall a new mesh.
  const std::string before = host["Wall"].meshes.at(0).uuid;
  host.Diff(Edited({}), Edited({{"'Wall'", "'Partition'"}}));
  // Starts with the meshes that the host has received in both jobs and strikes out those that some
  // node still places. The wall's old mesh must be all that is left.
  std::set<std::string> unused;
  for (const auto& [uuid, mesh] : host.meshes) unused.insert(uuid);
  for (const auto& [globalId, node] : host.nodes) {
    for (const PlacedMesh& use : node.meshes) unused.erase(use.uuid);
  }
  EXPECT_THAT(unused, ElementsAre(before));
}

TEST(DiffJob, RemovesStructuresFirstAndElementsLast) {
  // New GlobalIds turn each object into one removal and one addition; the replacements are as long
  // as the originals, which keeps the ids at their length. The old grid goes before anything is
  // added, the old chair after, followed by its solid. The wildcards leave the last two calls
  // open.
  EXPECT_THAT(AfterDiff({{"0Grid$", "0Net$$"}, {"0Chair$", "0Stool$"}}).job.calls,
              ElementsAre("remove " + Id("Grid"), "add " + Id("Net"), "add " + Id("Stool"), "remove " + Id("Chair"),
                          "removeSolid " + Id("Chair"), _, _));
}

TEST(DiffJob, AnElementThatBecomesAStructureStays) {
  // The GlobalId stays while the class changes from furniture to grid. Since old elements are
  // removed after the additions, a removal of the chair at that point would take away the new grid
  // as well.
  const Model model = AfterDiff({{"IFCFURNITURE(", "IFCGRID("}});
  EXPECT_EQ(model["Chair"].className, "IfcGrid");
}

TEST(DiffJob, RemovesTheSolidsOfWhateverNoLongerHasAny) {
  // The wall and the site lose their shape but stay as objects; in the last case the site itself
  // is replaced. Either way the removal must be sent exactly once.
  const std::pair<Edits, std::string> cases[] = {{{{"@placement,#3)", "@placement,$)"}}, "Wall"},
                                                 {{{"@placement,#42)", "@placement,$)"}}, "Garden"},
                                                 {{{"0Garden$", "0Meadow$"}}, "Garden"}};
  for (const auto& [edits, name] : cases) {
    EXPECT_THAT(AfterDiff(edits).job.calls, Contains("removeSolid " + Id(name)).Times(1)) << edits[0].second;
  }
}

TEST(DiffJob, ANewFileWithoutObjectsFailsAndRemovesNothing) {
  const IfcFile building(kBuilding);
  const IfcFile noProject("#1=IFCCARTESIANPOINT((0.,0.));", {.hasSkeleton = false});
  const std::vector<ProgressReport> failed{{0, 0}, {0, 100}, {1, 0}, {9, 0, "Invalid ifc file"}};
  // Stage 0 belongs to the old file, stage 1 to the new one and stage 9 to the failure. A file
  // that cannot be opened also gets a report at the end of stage 1 that carries the cause; the
  // other two cases go from the start of stage 1 straight to the failure.
  const std::vector<std::pair<std::string, std::vector<ProgressReport>>> cases{
      {noProject.Path(), failed},
      {"", failed},
      {"no/such.ifc",
       {{0, 0},
        {0, 100},
        {1, 0},
        {1, 100,
         "Ifc parsing completed with errors. Ifc file is invalid: \nCannot read \"no/such.ifc\": No such file or "
         "directory"},
        {9, 0, "Invalid ifc file"}}}};
  for (const auto& [path, progress] : cases) {
    TestHost host;
    host.DiffFiles(building.Path(), path);
    EXPECT_EQ(host.job.progress, progress) << path;
    EXPECT_THAT(host.job.calls, IsEmpty());
  }
}

TEST(DiffJob, LooseElementsArriveButNeverReplaceABuilding) {
  constexpr char kLooseWall[] = R"(
#1=IFCAXIS2PLACEMENT3D(#2,$,$);
#2=IFCCARTESIANPOINT((0.,0.,0.));
#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-5,#1,$);
#4=IFCBLOCK(#1,2.,2.,2.);
#5=IFCSHAPEREPRESENTATION(#3,'Body','CSG',(#4));
#6=IFCPRODUCTDEFINITIONSHAPE($,$,(#5));
#7=IFCWALL('0Wall$$$$$$$$$$$$$$$$$',$,'Wall',$,$,$,#6);
#8=IFCBLOCK(#1,1.,1.,1.);
#9=IFCSHAPEREPRESENTATION(#3,'Body','CSG',(#8));
#10=IFCPRODUCTDEFINITIONSHAPE($,$,(#9));
#11=IFCOPENINGELEMENT(@guid,$,'Hole',$,$,$,#10);
#12=IFCRELVOIDSELEMENT(@guid,$,$,$,#7,#11);)";
  const std::string project = "#13=IFCPROJECT('0Project$$$$$$$$$$$$$$',$,'Project',$,$,$,$,(#3));";
  // The same wall once below a project and once with no root at all, where it becomes the only
  // node and has no parent.
  for (const std::string& root : {project, std::string()}) {
    const IfcFile loose(kLooseWall + root, {.hasSkeleton = false});
    TestHost host;
    host.Parse(loose);
    EXPECT_EQ(host.nodes.size(), root.empty() ? 1u : 2u);
    EXPECT_EQ(host["Wall"].parentGlobalId, root.empty() ? "" : Id("Project"));
    // The file gives no units, so lengths count as metres: 2 * 2 * 2 less the opening's 1 cubic
    // metre is 7, or 7e9 in cubic millimetres.
    EXPECT_NEAR(Volume(host["Wall"].meshes), 7e9, 1e3);

    // Two loose files may be compared with each other. It is the step from a building to loose
    // elements that fails below, even when the loose file has a project.
    host.Diff(loose, loose);
    EXPECT_FALSE(host.job.error);
    EXPECT_THAT(host.job.updated, IsEmpty());

    host.Diff(IfcFile(kBuilding), loose);
    EXPECT_EQ(host.job.error, "Invalid ifc file");
    EXPECT_THAT(host.job.calls, IsEmpty());
  }
}

// Taken for empty, such a file would have the host add its whole model again.
TEST(DiffJob, AnOldFileThatCannotBeReadFailsTheJob) {
  const ScratchFolder folder;
  const std::string pipe = folder.Path("pipe.ifc"), loop = folder.Path("loop.ifc");
  // Opening a pipe that nobody writes to would block, so the kind of file has to be found out
  // before it is opened for reading.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A link to itself, which the system gives up resolving with the error expected below.
  std::filesystem::create_symlink(loop, loop);
  const std::string notStep = folder.Write("notes.ifc", "Some notes");
  const std::vector<std::pair<std::string, std::string>> cases{
      {"no/such.ifc", "Cannot read \"no/such.ifc\": No such file or directory"},
      {pipe, "Cannot read \"" + pipe + "\": it is not a regular file"},
      {folder.Path(""), "Cannot read \"" + folder.Path("") + "\": it is not a regular file"},
      {"/dev/zero", "Cannot read \"/dev/zero\": it is not a regular file"},
      {loop, "Cannot read \"" + loop + "\": Too many levels of symbolic links"},
      {notStep, "The file is not a STEP file: it does not start with ISO-10303-21"}};
  const IfcFile building(kBuilding);
  for (const auto& [path, cause] : cases) {
    TestHost host;
    host.DiffFiles(path, building.Path());
    // Stage 1 does not appear: the job ends before the new file is read.
    EXPECT_EQ(host.job.progress, (std::vector<ProgressReport>{
                                     {0, 0},
                                     {0, 100, "Ifc parsing completed with errors. Ifc file is invalid: \n" + cause},
                                     {9, 0, "Invalid old ifc file \"" + path + "\""}}));
    EXPECT_THAT(host.job.calls, IsEmpty());
  }
}

TEST(DiffJob, AnOldFileWithoutObjectsMakesEverythingNew) {
  TestHost host;
  // Unlike the files above, this one can be read and merely holds no objects, so the job succeeds
  // and adds the four objects of the default file.
  host.Diff(IfcFile("", {.hasSkeleton = false}), IfcFile());
  EXPECT_EQ(host.job.error, std::nullopt);
  EXPECT_THAT(host.job.added, SizeIs(4));
}

// Walls connected in a ring, and a last one that stands alone.
IfcFile Ring(int count, const std::string& tagOfFirst) {
  // Writes count + 1 walls but connects only the first count of them. The tag goes into the name
  // of the first wall alone, so two rings with different tags differ in a single entity.
  IfcFile file;
  std::vector<std::string> walls;
  for (int i = 0; i <= count; ++i) {
    walls.push_back(file.Add("IFCWALL('" + Id(std::to_string(i)) + "',$,'" + (i == 0 ? tagOfFirst : "") + "')"));
    file.Add("IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(" + walls.back() + "),@storey)");
  }
  for (int i = 0; i < count; ++i) {
    // The remainder closes the ring: with 5000 walls, number 4999 is connected to number 0.
    file.Add("IFCRELCONNECTSELEMENTS(@guid,$,$,$,$," + walls[i] + "," + walls[(i + 1) % count] + ")");
  }
  return file;
}

TEST(ObjectComparison, AChangeReachesEveryElementOfALongLoopOfConnections) {
  constexpr int kCount = 5000;
  // With equal tags all 5001 walls are equal. With a new tag one wall differs, the change spreads
  // round the whole ring, and only the wall that stands alone stays equal.
  for (const auto& [name, equalCount] : {std::pair("Old", kCount + 1), std::pair("New", 1)}) {
    const auto before = std::make_shared<ifcapi::IfcProjectTree>(), after = std::make_shared<ifcapi::IfcProjectTree>();
    before->LoadFromIfcFile(Ring(kCount, "Old").Path(), true, false, false);
    after->LoadFromIfcFile(Ring(kCount, name).Path(), true, false, false);
    Qostra::ObjectComparison comparison(before, after);
    int equal = 0;
    // Both files hold the same GlobalIds, written in the same order, so equal positions give the
    // two versions of one wall. The comparison object is kept for the whole loop, so earlier
    // answers must not spoil later ones.
    for (int i = kCount; i >= 0; --i)
      equal += comparison.is_equals(*before->ElementsBegin()[i], *after->ElementsBegin()[i]);
    EXPECT_EQ(equal, equalCount);
  }
}

// Two walls joined at a corner; the first has a door in an opening, each placed relative to the one before.
IfcFile JoinedWalls(const std::string& firstWallAt) {
  IfcFile file;
  // Places something relative to another placement and returns the new one, so calls can be
  // chained: first wall, then hole, then door.
  const auto placeAt = [&](const std::string& relativeTo, const std::string& at) {
    const std::string point = file.Add("IFCCARTESIANPOINT((" + at + "))");
    return file.Add("IFCLOCALPLACEMENT(" + relativeTo + "," + file.Add("IFCAXIS2PLACEMENT3D(" + point + ",$,$)") + ")");
  };
  const auto block = [&](const std::string& size) { return file.Add("IFCBLOCK(@origin," + size + ")"); };
  const std::string first = placeAt("@placement", firstWallAt);
  const std::string wall = file.AddElement("IFCWALL", "Wall", block("5000.,200.,3000."), first);
  const std::string other =
      file.AddElement("IFCWALL", "Other", block("200.,5000.,3000."), placeAt("@placement", "0.,0.,0."));
  file.Add("IFCRELCONNECTSPATHELEMENTS(@guid,$,$,$,$," + wall + "," + other + ",(),(),.ATSTART.,.ATEND.)");
  const std::string hole = placeAt(first, "1000.,0.,0.");
  const std::string opening = file.Add("IFCOPENINGELEMENT('" + IfcFile::GuidOf("Hole") + "',$,'Hole',$,$," + hole +
                                       "," + file.AddShape(block("900.,200.,2100.")) + ")");
  file.Add("IFCRELVOIDSELEMENT(@guid,$,$,$," + wall + "," + opening + ")");
  const std::string door = file.AddElement("IFCDOOR", "Door", block("900.,50.,2100."), placeAt(hole, "0.,0.,0."));
  file.Add("IFCRELFILLSELEMENT(@guid,$,$,$," + opening + "," + door + ")");
  return file;
}

// The door moves with the wall, as its placement is relative to the wall's; the other wall's shape stays as it was.
TEST(DiffJob, AMovedWallSendsAgainItsDoorButNotTheWallJoinedToIt) {
  TestHost host;
  host.Parse(JoinedWalls("0.,0.,0."));
  // The first wall moves by 1000 in y. The text of the door's own placement does not change, so
  // the move must be found by following the chain through the hole up to the wall.
  host.Diff(JoinedWalls("0.,0.,0."), JoinedWalls("0.,-1000.,0."));
  EXPECT_EQ(host.job.error, std::nullopt);
  EXPECT_THAT(host.job.updated, ElementsAre(Id("Door"), Id("Wall")));
  EXPECT_THAT(host.job.added, IsEmpty());
}

}  // namespace
