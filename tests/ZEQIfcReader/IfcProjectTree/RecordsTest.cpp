/*
 * Pins down what the records of elements and structures hold: their representations, their texts
 * and their links, whether read from a model or built from a map. A tree that logs makes the texts
 * at once, and one that doesn't leaves them until they are asked for or the model goes, so several
 * tests use the logged tree as the measure for the unlogged one. Records are reached through
 * handles, which copy deeply and may outlive their tree. The tests therefore compare texts again
 * after the tree or its reader is gone.
 */
#include <functional>
#include <memory>
#include <tuple>

#include "TreeFixture.h"
#include "ZEQKernel/Variant.h"

namespace ifcapi {
namespace {

using testing::ElementsAre;
using ZEQ::VariantArray;
using ZEQ::VariantMap;

// The step number of the context that @context stands for in the models below.
constexpr int kContext = 9005;

// #10 is the plain body, and its second item only styles the first. Each of the others differs in
// one respect that decides whether or how it is kept: #11 is mapped, #12 spells its identifier in
// lower case, #13 is a flat curve, #14 has another identifier and #15 lies in another context.
constexpr char kShapes[] = R"(
  #1=IFCBLOCK(@origin,1.,1.,1.); #2=IFCSTYLEDITEM(#1); #3=IFCMAPPEDITEM(#4,$); #4=IFCREPRESENTATIONMAP(@origin,#14);
  #5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3);
  #10=IFCSHAPEREPRESENTATION(@context,'Body','CSG',(#1,#2));
  #11=IFCSHAPEREPRESENTATION(@context,'Body','MappedRepresentation',(#3));
  #12=IFCSHAPEREPRESENTATION(@context,'body','CSG',(#1));
  #13=IFCSHAPEREPRESENTATION(@context,'Body','Curve2D',(#1));
  #14=IFCSHAPEREPRESENTATION(@context,'Facetation','Brep',(#1));
  #15=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(#1));)";

// The element is put into the storey, so every keyword gives an element at the same place in the
// tree.
IfcProjectTree TreeWithShape(const std::string& keyword, const std::string& representations) {
  return TreeOf(kShapes + ("#20=IFCPRODUCTDEFINITIONSHAPE($,$,(" + representations + "));#21=" + keyword) +
                "(It,$,$,$,#20); #22=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#21),@storey);");
}

TEST(ElementRecord, KeepsThe3DRepresentations) {
  // A wall drops #12 and #13, while the annotation keeps the curve #13. Kept representations count
  // in whatever context they are, but items and mapped items are asked for in kContext alone.
  const struct {
    const char* keyword;
    const char* representations;
    size_t count;
    // The styled item #2 is left out, so #10 gives just 1. Items are not made unique: #10 and #14
    // both hold #1 and together give 1, 1.
    std::vector<unsigned> items;
    unsigned mappedItems;
    // False as soon as a mapped item is present, and also when no representation was kept.
    bool isUniq;
    // The preferred context is kept if it has a solid shape or if there is nothing to choose from.
    // With #15 alone the choice falls on 5. The annotation also ends at 5, because its curve in
    // kContext does not count as a shape.
    unsigned geometryContext;
  } cases[] = {
      {"IFCWALL", "#12,#10", 1, {1}, 0, true, kContext},
      {"IFCWALL", "#10,#11", 2, {1}, 1, false, kContext},
      {"IFCWALL", "#11,#10,#14", 3, {1, 1}, 1, false, kContext},
      {"IFCWALL", "#12,#13", 0, {}, 0, false, kContext},
      {"IFCWALL", "#15", 1, {}, 0, true, 5},
      {"IFCWALL", "#15,#10", 2, {1}, 0, true, kContext},
      {"IFCANNOTATION", "#13,#15", 2, {1}, 0, true, 5},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.representations);
    const auto tree = TreeWithShape(expected.keyword, expected.representations);
    const TIfcElement& element = ElementNamed(tree, "It");
    EXPECT_EQ(element.RepresentationCount(), expected.count);
    EXPECT_EQ(element.HasRepresentation(), expected.count > 0);
    EXPECT_EQ(element.GetContextReprItems(kContext), expected.items);
    EXPECT_EQ(element.ContextMappedItemCount(kContext), expected.mappedItems);
    EXPECT_EQ(element.IsUniq(), expected.isUniq);
    EXPECT_EQ(ChooseGeometryContext(element.GetRepresentations(), kContext), expected.geometryContext);
  }
}

TEST(StructureRecord, OnlySpatialElementsKeepRepresentationsAndThoseWithEveryItem) {
  const auto tree = TreeOf(kShapes + std::string(R"(
    #20=IFCPRODUCTDEFINITIONSHAPE($,$,(#10,#11,#12)); #21=IFCSPACE(Room,$,$,$,#20); #22=IFCGRID(Grid,$,$,$,#20);
    #23=IFCRELAGGREGATES(@guid,$,$,$,@storey,(#21,#22));)"));
  const TIfcStructure& room = NodeNamed(tree, "Room").data;
  // Unlike an element, a structure keeps the styled item 2. Item 1 appears once, as the lower case
  // #12 is dropped here too.
  EXPECT_THAT(room.GetContextReprItems(kContext), ElementsAre(1, 2));
  EXPECT_EQ(room.ContextMappedItemCount(kContext), 1u);
  // The grid has the same shape as the room and is a node of the tree, but it is not a spatial
  // element.
  EXPECT_FALSE(NodeNamed(tree, "Grid").data.HasRepresentation());
}

// The names of a record read from IFC follow its texts until one is added; then the added names come last.
TEST(StructureRecord, ListsAddedNamesAfterThoseItWasReadWith) {
  const auto tree = TreeOf("#21=IFCSPACE(Room); #23=IFCRELAGGREGATES(@guid,$,$,$,@storey,(#21));");
  const TIfcStructure& room = NodeNamed(tree, "Room").data;
  EXPECT_THAT(room.GetAttrNames(), ElementsAre("id", "GlobalId", "Name", "id"));
  // The handle is const, yet its record can be changed. A name that exists already is listed a
  // second time, while its text is replaced, so the JSON has a single Name with the new value.
  room.AddAttribute("Name", "Hall");
  room.AddAttribute("Area", "12");
  EXPECT_THAT(room.GetAttrNames(), ElementsAre("id", "GlobalId", "Name", "id", "Name", "Area"));
  EXPECT_EQ(room.GetAttributesAsJson(), R"({"Area":"12","GlobalId":"Room","Name":"Hall","id":"21"})");
}

// Unlogged, the texts of the type that the element replaces are not made; the records are the same.
TEST(ElementRecord, ItsAttributesOverlayThoseOfItsOnlyType) {
  // One has no description and takes that of the type, but its own tag wins over 'T'. Two is tied
  // to the type by two relations, which leaves it without an only type, even though both name #20.
  const auto reader = ReaderOf(kShapes + std::string(R"(
    #20=IFCWALLTYPE(Type,'From type',$,$,(#4),'T'); #21=IFCWALL(One,$,$,$,$,'Own'); #22=IFCWALL(Two);
    #23=IFCRELDEFINESBYTYPE(@guid,$,$,$,(#21,#22),#20); #24=IFCRELDEFINESBYTYPE(@guid,$,$,$,(#22),#20);)"));
  for (const bool logErrors : {true, false}) {
    SCOPED_TRACE(logErrors);
    const IfcProjectTree tree(reader, logErrors);
    const TIfcElement& one = ElementNamed(tree, "One");
    EXPECT_EQ(one.GetAttributesAsJson(),
              R"({"Description":"From type","GlobalId":"One","Name":"One","Tag":"Own","id":"21"})");
    EXPECT_THAT(one.GetAttrNames(), ElementsAre("id", "Description", "GlobalId", "Name", "Tag", "id"));
    EXPECT_EQ(one.ifcType(), IfcType::IfcWall);
    EXPECT_EQ(one.uniqId2(), "21");
    EXPECT_TRUE(one.HasTypeRepresentation());
    EXPECT_FALSE(ElementNamed(tree, "Two").HasTypeRepresentation());
    EXPECT_EQ(ElementNamed(tree, "Two").GetAttribute("Description"), "");
  }
}

// Unlogged, the texts wait for the model: one asked for alone is what all of them made together hold, as they are
// made when the reader goes, and in a copy.
TEST(ElementRecord, GivesATextAloneAsTheLoggedRecordHasIt) {
  const std::string file = kShapes + std::string(R"(
    #20=IFCWALLTYPE(Type,'From type',$,$,(#4),'T'); #21=IFCWALL(One,$,$,$,$,'Own'); #22=IFCWALL(Two);
    #28=IFCWALL('Three',$,'',$,'Kind'); #23=IFCRELDEFINESBYTYPE(@guid,$,$,$,(#21,#22,#28),#20);
    #24=IFCRELDEFINESBYTYPE(@guid,$,$,$,(#22),#20);)");
  // Nam and Names are near misses of a real name and Nothing is no name at all, so a lookup that
  // compares only a part of the name would show up.
  const std::vector<std::string> names{"Name", "Nam",      "Names", "Description", "ObjectType",
                                       "Tag",  "GlobalId", "id",    "Nothing"};
  const auto textsOf = [&names](const IfcProjectTree& tree) {
    std::vector<std::string> texts;
    for (auto element = tree.ElementsBegin(); element != tree.ElementsEnd(); ++element) {
      // The copy is taken before any text is asked for, so it has to be able to give the texts by
      // itself.
      const TIfcElement copy = **element;
      for (const std::string& name : names)
        texts.push_back((*element)->GetAttribute(name) + "|" + copy.GetAttribute(name));
      // The JSON needs all texts and so comes last, after each has been asked for alone.
      texts.push_back((*element)->GetAttributesAsJson() + copy.GetAttributesAsJson());
    }
    return texts;
  };
  const std::vector<std::string> expected = textsOf(IfcProjectTree(ReaderOf(file), true));
  IfcProjectTree tree(ReaderOf(file), false);
  EXPECT_EQ(textsOf(tree), expected);
  // Its own name is empty, so it takes that of its type.
  EXPECT_EQ(ElementNamed(tree, "Type").uniqId2(), "28");
  EXPECT_EQ(ElementNamed(tree, "Type").GetAttribute("ObjectType"), "Kind");
  tree.Close();  // The model goes with its reader.
  EXPECT_EQ(textsOf(tree), expected);
}

// Shares the handle with the tree, so the record can live on after the tree. Gives null if no
// element has that GlobalId.
std::shared_ptr<TIfcElement> WallOf(const IfcProjectTree& tree) {
  for (auto element = tree.ElementsBegin(); element != tree.ElementsEnd(); ++element) {
    if ((*element)->globalId() == "Wall") return *element;
  }
  return nullptr;
}

// Whatever way the tree lets its records go, one that a caller keeps, or a copy of it, or one that it takes from its
// handle keeps its texts once the model is freed. Each way ends with its trees and their model gone.
TEST(ElementRecord, OutlivesItsTreeWithItsTexts) {
  // The wall has a type, so some of its texts come from another entity, and it lies in a storey,
  // so it has a link that must be cut when its tree goes.
  const IfcFile file = FileOf(kShapes + std::string(R"(
    #20=IFCWALLTYPE(Type,'From type',$,$,(#4),'T'); #21=IFCWALL(Wall,$,$,$,$,'Own');
    #22=IFCRELDEFINESBYTYPE(@guid,$,$,$,(#21),#20); #23=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#21),@storey);)"));
  const IfcFile other = FileOf("#1=IFCWALL(Other);");
  const auto unlogged = [](const IfcFile& ifc) {
    // The reader is handed straight to the tree and held nowhere else here, so the model can go
    // when the tree does.
    return IfcProjectTree(std::make_shared<TIfcReader>(ifc.Read()), false);
  };
  const auto ofTheFile = [&file] {
    return std::make_unique<IfcProjectTree>(std::make_shared<TIfcReader>(file.Read()), false);
  };
  const auto fromPath = [&file] {
    auto tree = std::make_unique<IfcProjectTree>();
    EXPECT_TRUE(tree->LoadFromIfcFile(file.Path(), false, false, false));
    return tree;
  };
  using Keep = std::function<std::shared_ptr<TIfcElement>()>;
  using Tree = std::function<std::unique_ptr<IfcProjectTree>()>;
  // The wall of the tree that `make` gives, kept while `letGo` has the tree let it go.
  const auto keptWhile = [](Tree make, std::function<void(IfcProjectTree&)> letGo) -> Keep {
    // Both functions are parameters of the outer lambda and are gone when this one runs, so they
    // are captured by copy.
    return [make, letGo] {
      const auto tree = make();
      auto wall = WallOf(*tree);
      letGo(*tree);
      return wall;
    };
  };
  // The flag tells whether the tree itself let the record go. It is false where the caller copied
  // the record or moved it out.
  const std::tuple<const char*, bool, Keep> ways[] = {
      {"destroyed", true, [&] { return WallOf(unlogged(file)); }},
      {"cleared", true, keptWhile(ofTheFile, [](IfcProjectTree& tree) { tree.Clear(); })},
      {"reloaded", true,
       keptWhile(ofTheFile,
                 [&](IfcProjectTree& tree) {
                   tree.LoadFromIfcFile(std::make_shared<TIfcReader>(other.Read()), false, false);
                 })},
      {"assigned", true, keptWhile(ofTheFile, [&](IfcProjectTree& tree) { tree = unlogged(other); })},
      {"loaded again", true, keptWhile(ofTheFile, [](IfcProjectTree& tree) { tree.LoadLooseElements(); })},
      {"closed", true, keptWhile(ofTheFile, [](IfcProjectTree& tree) { tree.Close(); })},
      {"loaded from another path", true,
       keptWhile(fromPath,
                 [&](IfcProjectTree& tree) { EXPECT_TRUE(tree.LoadFromIfcFile(other.Path(), false, false, false)); })},
      {"loaded from the path anew", true,
       keptWhile(fromPath,
                 [&](IfcProjectTree& tree) { EXPECT_TRUE(tree.LoadFromIfcFile(file.Path(), false, true, false)); })},
      {"loaded from a path that is not a model", true,
       keptWhile(fromPath,
                 [](IfcProjectTree& tree) {
                   EXPECT_FALSE(tree.LoadFromIfcFile(IfcFile().Path() + ".missing", false, false, false));
                 })},
      {"of a copy", true,
       [&] {
         // The source and its copy both end with this function, so the wall is left without either
         // of them.
         const auto tree = unlogged(file);
         const IfcProjectTree copy(tree);
         return WallOf(copy);
       }},
      {"of an assigned copy", true,
       [&] {
         const auto tree = unlogged(file);
         IfcProjectTree copy;
         copy = tree;
         return WallOf(copy);
       }},
      {"of a partial tree", true,
       [&] {
         const auto tree = unlogged(file);
         return WallOf(*tree.GetPartialTree(&*tree.StructuresBegin()));
       }},
      {"copied", false, [&] { return std::make_shared<TIfcElement>(*WallOf(unlogged(file))); }},
      {"taken from its handle", false,
       [&] { return std::make_shared<TIfcElement>(std::move(*WallOf(unlogged(file)))); }},
  };
  // This tree stays alive through the loop, so the reference into it remains valid while each kept
  // wall is compared with it.
  const IfcProjectTree logged(std::make_shared<TIfcReader>(file.Read()), true);
  const TIfcElement& expected = ElementNamed(logged, "Wall");
  for (const auto& [way, treeLetGo, keep] : ways) {
    SCOPED_TRACE(way);
    const std::shared_ptr<TIfcElement> wall = keep();
    // Stops here on null, as the checks below dereference the wall.
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->GetAttribute("Name"), "Wall");
    EXPECT_EQ(wall->GetAttribute("Tag"), "Own");
    EXPECT_EQ(wall->GetAttribute("Description"), "From type");
    EXPECT_EQ(wall->GetAttrNames(), expected.GetAttrNames());
    EXPECT_EQ(wall->GetAttributesAsJson(), expected.GetAttributesAsJson());
    if (!treeLetGo) continue;  // A copy or a taker keeps the links of the record, which are the caller's to follow.
    // The storey and the entity went with the tree, so both pointers must have been reset and not
    // left dangling.
    EXPECT_EQ(wall->ContainedInStructure(), nullptr);
    EXPECT_EQ(RecordAccess::Of(*wall)->SourceElement, nullptr);
  }
  // A structure's handle copies its record too.
  const TIfcStructure storey = NodeNamed(unlogged(file), "Storey").data;
  EXPECT_EQ(storey.GetAttribute("Name"), "Storey");
  EXPECT_EQ(storey.GetAttributesAsJson(), NodeNamed(logged, "Storey").data.GetAttributesAsJson());
}

TEST(Handles, CopyDeeplyAndAnswerWhenEmpty) {
  TIfcStructure original(new TIfcStructImpl);
  const TIfcStructure copy = original;
  copy.AddAttribute("a\"\n", "old");
  copy.AddAttribute("a\"\n", "\\ä\n\"");
  // The later text replaces the earlier one. Quotes and backslashes are escaped and the umlaut
  // stays as it is. The line break is escaped in the key but left out of the value.
  EXPECT_EQ(copy.GetAttributesAsJson(), R"({"a\"\n":"\\ä\""})");
  EXPECT_EQ(copy.GetAttrNames().size(), 2u);
  // The texts were added to the copy alone, so the original has none.
  EXPECT_EQ(original.GetAttributesAsJson(), "{}");

  original = TIfcStructure();
  // A handle without a record ignores what is added and answers with neutral values. Its JSON is
  // an empty text, not the "{}" of a record without attributes.
  original.AddAttribute("a", "b");
  EXPECT_FALSE(original.IsValid());
  EXPECT_EQ(original.GetAttributesAsJson(), "");
  EXPECT_EQ(original.ifcType(), IfcType::UNDEFINED);
  EXPECT_EQ(original.RepresentationBegin(), original.RepresentationEnd());
}

TEST(RecordFromMap, TakesEachKeyOnlyInItsKind) {
  // A number for an id is cut to its whole part, so 7.9 becomes context 7, but a bool is no step
  // number and leaves 0.
  const VariantMap representation{{"ContextId", 7.9}, {"StepId", true}, {"Items", VariantArray{3, "x", true, 2.5}}};
  const TIfcElement element(new TIfcElemImpl(VariantMap{{"GlobalId", "G"},
                                                        {"IfcType", 12.9},
                                                        {"HasPorts", 1},
                                                        {"HasStructuralMember", true},
                                                        {"Attributes", VariantMap{{"tag", "'abc'"}, {"a", 5}}},
                                                        {"IfcRepresentations", VariantArray{1, representation}}}));
  // 12.9 is cut to 12.
  EXPECT_EQ(element.ifcType(), 12u);
  // A flag is taken from a bool only, so the 1 given for HasPorts leaves it false.
  // HasRepresentation is false too, although a representation is stored below.
  EXPECT_FALSE(element.HasPorts() || element.HasRepresentation());
  EXPECT_TRUE(element.HasStructuralMember());
  EXPECT_THAT(element.GetAttrNames(), ElementsAre("a", "tag"));
  // The quotes around the tag are stripped.
  EXPECT_EQ(element.uniqId(), "abc");
  EXPECT_EQ(element.uniqId2(), "G");
  // The bare 1 in the list is no map and is passed over, which leaves one representation.
  ASSERT_EQ(element.RepresentationCount(), 1u);
  EXPECT_EQ(element.RepresentationBegin()->StepId, 0u);
  // Each entry of the item list keeps its place: 3 stays, "x" becomes 0, true becomes 1 and 2.5 is
  // cut to 2.
  EXPECT_THAT(element.GetContextReprItems(7), ElementsAre(3, 0, 1, 2));
}

TEST(RecordFromMap, LinksUsableIndicesOnly) {
  SharedElements elements;
  for (const char* name : {"A", "B", "C"}) {
    elements.push_back(
        std::make_shared<TIfcElement>(new TIfcElemImpl(VariantMap{{"Attributes", VariantMap{{"Name", name}}}})));
  }
  // An index can be in range and still lead to no element, as 3 does here.
  elements.push_back(nullptr);
  // With four elements, 4 and -1 are out of range and "2" is a text. Of the rest, 0, 2.7 and 3 are
  // numbers, while true is a bool that could pass for 1.
  const VariantArray indices{0, 4, -1, "2", true, 2.7, 3};

  TIfcElemImpl element;
  element.SetRelationships({{"Opennings", indices}, {"DecomposedBy", 1}, {"Decomposes", true}, {"FillsVoids", 2.7}},
                           elements);
  // A list of an element takes true as 1 and keeps the null handle, which prints as "-". So 0,
  // true, 2.7 and 3 give A, B, C and nothing.
  EXPECT_EQ(NamesOf(element.Links().Opennings), "A B C -");
  // A list key needs an array, so the bare 1 is ignored, and a single link does not take a bool as
  // an index.
  EXPECT_TRUE(element.Links().DecomposedBy.empty() && element.Decomposes.expired());
  // A number with a fraction does serve as a single link: 2.7 is cut to 2, which is C.
  EXPECT_EQ(NameOf(element.Links().FillsVoids), "C");

  const ProjectNode node{};
  TIfcStructImpl structure;
  // Parentheses give an array of one entry, the index 1, which is B.
  structure.SetRelationships({{"ContainsElements", indices}, {"BoundedBy", VariantArray(1, 1)}}, &node, elements);
  // A structure is stricter than an element: it passes over true and the null handle, so B is
  // missing and nothing follows C.
  EXPECT_EQ(NamesOf(structure.ContainsElements), "A C");
  // Linking from the side of the structure also sets the way back in each element, to the node
  // that was passed in.
  EXPECT_EQ(elements[2]->ContainedInStructure(), &node);
  EXPECT_THAT(elements[1]->ProvidesBoundaries(), ElementsAre(&node));
}

}  // namespace
}  // namespace ifcapi
