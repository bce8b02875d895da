/*
 * Exercises how a reader finds entities and how a tree loads, reloads, fails and closes. The tests
 * give small models to a reader or a tree and compare ids, outlines, element names and log lines
 * exactly. A tree keeps its records apart from its reader: a failed load or a close takes the
 * entities away but leaves the records. The log gathers failures until a load succeeds.
 */
#include <filesystem>
#include <fstream>

#include "TreeFixture.h"
#include "base/ScopeExit.h"
#include "ifc/classes/IfcGrid.h"
#include "ifc/classes/IfcSite.h"
#include "ifc/classes/IfcWall.h"

namespace ifcapi {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const std::string kFailure = "1> The load of Ifc file has error. ";

IfcFile FileWithWall(const std::string& name) {
  IfcFile file;
  file.AddElement("IFCWALL", name);
  return file;
}

// Only the third flag varies here: it forces a load that the tree would otherwise skip or refuse.
bool Load(IfcProjectTree& tree, const std::string& path, bool force = false) {
  return tree.LoadFromIfcFile(path, false, force, false);
}

// An empty tree that logs.
IfcProjectTree LoggingTree() { return {IfcFile().Path(), true}; }

TEST(Reader, FindsTheFirstEntityOfAGlobalIdInItsClass) {
  const auto reader = ReaderOf("#3=IFCWALL(A); #2=IFCWALLSTANDARDCASE(A); #4=IFCWALL($); #5=IFCSITE(Early);");
  const auto* wall = reader->GetByGUid<IfcWall>("A");
  // The lowest step number wins, not the first line written, and a subclass counts as its class,
  // so #2 is found before #3.
  EXPECT_EQ(wall->id(), 2);
  EXPECT_TRUE(isIfcClassOrParent(wall, IfcType::IfcBuildingElement));
  EXPECT_FALSE(isIfcClassOrParent(wall, IfcType::IfcSlab));
  EXPECT_EQ(reader->GetByGUid<IfcGrid>("A"), nullptr);
  // #4 has no GlobalId, and a search for an empty text must not find it.
  EXPECT_EQ(reader->GetByGUid<IfcWall>(""), nullptr);
  EXPECT_EQ(reader->GetIfcSite()->id(), 5);
  EXPECT_TRUE(reader->IsTheSame("test.ifc"));
  EXPECT_FALSE(reader->IsTheSame(*ReaderOf("", {.schema = "IFC2X3"})));
}

// Enough GlobalIds that many of them share the first slot of their search. W100 to W149 are given twice.
TEST(Reader, FindsEachOfManyGlobalIds) {
  std::string lines;
  for (int id = 100; id < 400; ++id) lines += "#" + std::to_string(id) + "=IFCWALL(W" + std::to_string(id % 250) + ");";
  const auto reader = ReaderOf(lines);
  for (int number = 0; number < 250; ++number) {
    const auto* wall = reader->GetByGUid<IfcWall>("W" + std::to_string(number));
    ASSERT_NE(wall, nullptr) << number;
    // Steps 100 to 249 are named W100 to W249, and steps 250 to 399 are named W0 to W149. So W99
    // is found at 349, while W100, given at 100 and 350, is found at the lower step.
    EXPECT_EQ(wall->id(), number < 100 ? number + 250 : number);
  }
  EXPECT_EQ(reader->GetByGUid<IfcWall>("W250"), nullptr);
  EXPECT_EQ(reader->GetByGUid<IfcWall>("W"), nullptr);
}

TEST(Loading, SkipsOnlyASecondLoadOfTheSameWholePath) {
  const IfcFile first = FileWithWall("First");
  const std::filesystem::path folder = first.Path() + " Größe";
  // The same file name in another folder, whose own name has a space and letters outside ASCII.
  const std::string namesake = folder / std::filesystem::path(first.Path()).filename();
  std::filesystem::create_directory(folder);
  const base::ScopeExit cleanUp([&] { std::filesystem::remove_all(folder); });
  // The stream is a temporary, closed at the end of this statement, so the text is written out
  // before the tree reads it.
  std::ofstream(namesake) << FileWithWall("Second").Text();

  IfcProjectTree tree;
  ASSERT_TRUE(Load(tree, first.Path()));
  // Holding the old reader keeps its address from being reused, so that a new reader is sure to
  // compare as different below.
  const auto reader = tree.GetIfcFileReader();
  EXPECT_TRUE(Load(tree, first.Path()));
  EXPECT_EQ(tree.GetIfcFileReader(), reader);
  EXPECT_TRUE(Load(tree, first.Path(), true));
  EXPECT_NE(tree.GetIfcFileReader(), reader);

  // IsSame goes by the file name and takes the namesake for the loaded file, whereas a load
  // compares the whole path and reads it.
  EXPECT_TRUE(tree.IsSame(namesake));
  EXPECT_TRUE(Load(tree, namesake));
  EXPECT_EQ(ElementNamesOf(tree), "Second");
}

TEST(Loading, AFailureKeepsTheOldRecordsButNotTheirEntities) {
  // The cases get one step further each: nothing in the file, no project, then a project without a
  // structure below it.
  const std::pair<const char*, const char*> cases[] = {{"", "Ifc file not open"},
                                                       {"#1=IFCWALL(@guid);", "IfcProject not found"},
                                                       {"#1=IFCPROJECT(@guid);", "Ifc file not have the structure"}};
  for (const auto& [lines, reason] : cases) {
    IfcProjectTree tree = LoggingTree();
    ASSERT_TRUE(Load(tree, FileWithWall("Old").Path()));
    const IfcFile bad(lines, {.hasSkeleton = false});
    EXPECT_FALSE(Load(tree, bad.Path()));
    // A path that failed does not count as loaded, so the second attempt fails again and adds its
    // own line to the log.
    EXPECT_FALSE(Load(tree, bad.Path()));
    EXPECT_THAT(LogOf(tree), ElementsAre(kFailure + reason, kFailure + reason));
    EXPECT_EQ(RecordAccess::Of(ElementNamed(tree, "Old"))->SourceElement, nullptr);
    EXPECT_EQ(RecordAccess::Of(NodeNamed(tree, "Site").data)->SourceObject, nullptr);
  }
}

TEST(Loading, AMissingFileLeavesReaderErrors) {
  IfcProjectTree tree;
  EXPECT_FALSE(Load(tree, QOSTRA_TEST_DATA "/no such file.ifc"));
  EXPECT_TRUE(tree.HasReaderErrors());
  // The error is kept in the reader's messages, while the log of the tree stays empty.
  EXPECT_THAT(tree.GetReaderErrorMessages(), testing::StartsWith("\n"));
  EXPECT_EQ(tree.StructuresBegin(), tree.StructuresEnd());
  EXPECT_THAT(LogOf(tree), IsEmpty());
}

TEST(Loading, ATreeFromAReaderRefusesAPathUnlessForced) {
  auto tree = TreeOf("");
  const IfcFile file = FileWithWall("Wall");
  EXPECT_FALSE(Load(tree, file.Path()));
  EXPECT_THAT(LogOf(tree), ElementsAre(kFailure + "Ifc Reader is exist already"));
  EXPECT_TRUE(Load(tree, file.Path(), true));
  // The load that succeeds drops the refusal logged before it.
  EXPECT_THAT(LogOf(tree), IsEmpty());
}

TEST(Loading, AClearedTreeLoadsItsOwnReaderAgain) {
  auto tree = TreeOf("#1=IFCWALL(Wall);");
  tree.Clear();
  // Clearing drops the records but keeps the reader, so the tree can be filled from it again.
  tree.LoadFromIfcFile(tree.GetIfcFileReader(), false, false);
  EXPECT_EQ(ElementNamesOf(tree), "Wall");
}

TEST(Loading, OnlyTheFileQueriesEndWithTheReader) {
  auto tree = TreeOf("#1=IFCAPPLICATION($,'1','Long name','Short'); #2=IFCWALL(Wall);");
  EXPECT_EQ(tree.GetIfcApplicationId(), "Short");
  EXPECT_EQ(tree.GetIfcFileName(), "test.ifc");
  tree.Close();
  EXPECT_FALSE(tree.IsOpen());
  EXPECT_EQ(tree.GetIfcApplicationId() + tree.GetIfcFileName(), "");
  EXPECT_EQ(tree.GetIfcSite(), nullptr);
  // The closed tree has no reader, so a null one compares as the same.
  EXPECT_TRUE(tree.IsSame(std::shared_ptr<TIfcReader>()));
  tree.LoadInverses();
  EXPECT_FALSE(tree.HasInverses());
  // The records outlive the reader. The wall is in no containment relation and therefore hangs on
  // the site.
  EXPECT_EQ(OutlineOf(tree), "Project .Site[Wall] ..Building ...Storey");
}

TEST(Loading, EachLevelOfTheLogSumsUpTheLinesBelowIt) {
  const auto tree = TreeOf(R"(
    #1=IFCPROJECT(P,$,$,$,$,$,#2); #2=IFCUNITASSIGNMENT((#3)); #3=IFCSIUNIT(*,$,$,.METRE.);
    #4=IFCSITE($); #5=IFCRELAGGREGATES(@guid,$,$,$,#1,(#4));
    #6=IFCWALL(W,$,$,$,#7); #7=IFCPRODUCTDEFINITIONSHAPE($,$,(#8)); #8=IFCSHAPEREPRESENTATION($,'Body','Brep');)",
                           {.hasSkeleton = false});
  // Each count is the number of lines below it: six lines follow the first, and each of the two
  // records has one line of its own.
  EXPECT_THAT(LogOf(tree),
              ElementsAre("1> The load of Ifc file has 6 errors", "2> TIfcStructure '' has 1 creating errors",
                          "3> Attr. 'GlobalId' is not set", "2> TIfcElement 'W' has 1 creating errors",
                          "3> Attr. 'ContextOfItems' is not set", "Class IfcSIUnit: type reading error",
                          kFailure + "None Context was found"));
}

TEST(Loading, AnAttributeThatCouldNotBeDecodedIsUnknownAndLogged) {
  // D800 is half of a surrogate pair and is no character alone, so the name cannot be decoded.
  const auto tree = TreeOf(R"(#1=IFCWALL('W',$,'a\X2\D800\X0\');)");
  EXPECT_EQ(ElementNamed(tree, "UNKNOWN").globalId(), "W");
  EXPECT_THAT(LogOf(tree),
              ElementsAre("1> The load of Ifc file has 2 errors", "2> TIfcElement 'W' has 1 creating errors",
                          "3> Attr. 'Name' [IfcAppliedValueSelect]: 1 conversion errors"));
}

}  // namespace
}  // namespace ifcapi
