/*
 * Checks when a relationship model reads a file, keeps the one it has, or refuses a new one. The
 * rules rest on the full path, on the force flag and on whether a reader was handed in from
 * outside. Identity of the file or reader and the text from Errors show which way was taken.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "RecordText.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTranslator.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "base/ScopeExit.h"
#include "support/IfcFile.h"

namespace ifcapi {
namespace {

const std::string kPath = QOSTRA_TEST_DATA "/relationships.ifc";
// The file holds an object 'wall', so this also shows that a GlobalId is matched with its case.
const std::string kNotFound = "\n1> The search for Object 'WALL' has error: The Element not found";

TEST(RelationshipsLoading, AFileIsReadAgainOnlyWhenForced) {
  IfcRelationships model(kPath, true);
  const auto first = model.GetIfcFile();
  EXPECT_EQ(model.GetInversesFor("WALL").globalId, "");

  // The path is already loaded, so this succeeds without reading. The file and the error from the
  // query above both stay.
  EXPECT_TRUE(model.LoadFromIfcFile(kPath, false));
  // A forced load that fails must leave the loaded file and the report as they were.
  EXPECT_FALSE(model.LoadFromIfcFile("no/such.ifc", true));
  EXPECT_FALSE(model.LoadFromIfcFile("CMakeLists.txt", true));
  EXPECT_EQ(model.GetIfcFile(), first);
  EXPECT_EQ(Errors(model), kNotFound);

  EXPECT_TRUE(model.LoadFromIfcFile(kPath, true));
  EXPECT_NE(model.GetIfcFile(), first);
  // A real reload starts with an empty report.
  EXPECT_EQ(Errors(model), "");
}

TEST(RelationshipsLoading, TheSameNameInAnotherFolderIsAnotherFile) {
  const IfcFile other("#1=IFCSLAB('slab');");
  const std::string folder = other.Path() + ".folder";
  const std::string namesake = folder + "/relationships.ifc";
  std::filesystem::create_directory(folder);
  // Set before the copy, so that the folder goes even if copy_file throws.
  const base::ScopeExit remove([&] { std::filesystem::remove_all(folder); });
  std::filesystem::copy_file(other.Path(), namesake);

  IfcRelationships model(kPath, false);
  // The file names are equal, so a comparison without the folder would wrongly keep the old model.
  EXPECT_FALSE(model.IsSame(namesake));
  EXPECT_TRUE(model.LoadFromIfcFile(namesake, false));
  EXPECT_EQ(model.GetInversesFor("slab").globalId, "slab");
  EXPECT_EQ(model.GetIfcFilename(), "relationships.ifc");

  IfcTranslator translator;
  EXPECT_TRUE(translator.LoadFromIfcFile(kPath, false));
  EXPECT_TRUE(translator.LoadFromIfcFile(namesake, false));
  EXPECT_NE(translator.GetIfcFile()->GetByGUid<IfcRoot>("slab"), nullptr);
  EXPECT_EQ(translator.GetIfcFilename(), "relationships.ifc");
}

TEST(RelationshipsLoading, AReaderThatWasHandedInYieldsOnlyToForce) {
  IfcRelationships model(kPath, true);
  model.SetIfcReader(std::make_shared<TIfcReader>(kPath));
  EXPECT_TRUE(model.IsSame(kPath)) << "a reader of the same file changes nothing";

  const auto reader = std::make_shared<TIfcReader>(IfcFile().Read());
  model.SetIfcReader(reader);
  EXPECT_EQ(model.GetIfcFilename(), "");
  // The handed-in reader has no file name to compare, so without force the load is refused and
  // reported.
  EXPECT_FALSE(model.LoadFromIfcFile(kPath, false));
  EXPECT_EQ(Errors(model), "\nIfc Reader is exist already");
  EXPECT_TRUE(model.IsSame(reader));

  EXPECT_TRUE(model.LoadFromIfcFile(kPath, true));
  EXPECT_FALSE(model.IsSame(reader));
}

TEST(RelationshipsLoading, ACopyKeepsTheModelOpenAndCollectsNoErrors) {
  IfcRelationships model(kPath, true);
  // The copy is taken before Close, which must end access for `model` alone.
  IfcRelationships copy = model;
  model.Close();
  EXPECT_FALSE(model.IsSame(kPath));
  EXPECT_EQ(model.GetIfcFilename(), "relationships.ifc");
  EXPECT_TRUE(model.GetMaterialsFor("wall").empty());
  EXPECT_EQ(Errors(model), "\n1> The search for Object 'wall' has error: The Reader not open");

  EXPECT_TRUE(copy.IsSame(kPath));
  EXPECT_EQ(copy.GetMaterialsFor("wall").size(), 1u);
  EXPECT_TRUE(copy.GetMaterialsFor("WALL").empty());
  // The failed search for 'WALL' leaves no line, although the copied model does collect errors.
  EXPECT_EQ(Errors(copy), "");
}

}  // namespace
}  // namespace ifcapi
