/*
 * Builds project trees from IFC snippets and compares the nodes, elements and links between them
 * with outlines written as text. Spatial objects become nodes and products become elements of a
 * node, while openings, projections and parts hang from the element they belong to. Objects that
 * no relation ties to the project are collected under the site. The last tests use repeated,
 * shared, very deep and very wide structures, where the work must stay bounded and must not depend
 * on the depth of the call stack.
 */
#include "TreeFixture.h"

namespace ifcapi {
namespace {

std::string Ref(int id) { return "#" + std::to_string(id); }

// Objects #20000 to #20000 + depth, each of which aggregates the next one `fanOut` times.
std::string Chain(const std::string& keyword, int depth, int fanOut) {
  // Relations are numbered from beyond the last object so that ids cannot clash. With depth 2 the
  // objects are #20000 to #20002 and the relations #20004 and #20005.
  constexpr int kFirst = 20000;
  std::string lines;
  for (int id = kFirst; id <= kFirst + depth; ++id) {
    const std::string guid = "'" + std::to_string(id) + "'";
    lines += Ref(id) + "=" + keyword + "(" + guid + ");\n";
    // The first object has no parent within the chain; one of the two constants below ties it to
    // the storey.
    if (id == kFirst) continue;
    std::string parts = Ref(id);
    for (int i = 1; i < fanOut; ++i) parts += "," + Ref(id);
    lines += Ref(id + depth + 1) + "=IFCRELAGGREGATES('r',$,$,$," + Ref(id - 1) + ",(" + parts + "));\n";
  }
  return lines;
}

// Spaces are attached by aggregation, which makes them nodes, and parts by containment, which
// makes them elements.
const std::string kSpacesInStorey = "#1=IFCRELAGGREGATES(@guid,$,$,$,@storey,(#20000));";
const std::string kPartsInStorey = "#1=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#20000),@storey);";

TEST(SpatialTree, SortsProductsIntoNodesAndElements) {
  const auto tree = TreeOf(R"(
    #1=IFCSPACE(Room); #2=IFCRELAGGREGATES(@guid,$,$,$,@storey,(#1));
    #3=IFCSHAPEREPRESENTATION(@context,'Axis','Curve2D',(@zero)); #4=IFCPRODUCTDEFINITIONSHAPE($,$,(#3));
    #10=IFCWALL(WallB); #11=IFCDOOR(Door); #12=IFCWALL(WallA); #13=IFCGRID(Grid);
    #14=IFCANNOTATION(Blank); #15=IFCANNOTATION(Note,$,$,$,#4);
    #16=IFCSTRUCTURALCURVEMEMBER(Member,$,$,$,#4); #17=IFCSPACE(Shaft,$,$,$,#4);
    #20=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#10,#11,#12,#13,#14,#15,#16,#17),@storey);)");

  // Elements are sorted by class and then by name, so Note (an annotation) leads and the walls end
  // the list. Contained in the storey, the grid becomes a node and the space Shaft an element,
  // whereas the aggregated Room is a node. Blank has no representation and is left out, as is the
  // structural member, although it has one.
  EXPECT_EQ(OutlineOf(tree), "Project .Site ..Building ...Storey[Note Door Shaft WallA WallB] ....Grid ....Room");
  // Project, Site, Building, Storey, Grid and Room.
  EXPECT_EQ(tree.StructuresCount(), 6u);
  const ProjectNode& storey = NodeNamed(tree, "Storey");
  EXPECT_TRUE(storey.data.IsBuildingStorey());
  // This list keeps the order of the relation instead of the sorted order of the outline.
  EXPECT_EQ(NamesOf(storey.data.ContainsElements()), "WallB Door WallA Note Shaft");
  EXPECT_EQ(ElementNamed(tree, "Door").ContainedInStructure(), &storey);
  EXPECT_EQ(std::distance(tree.ChildrenBegin(&storey), tree.ChildrenEnd(&storey)), 2);
  // A null parent gives an empty range, so callers may loop over it without a check.
  EXPECT_EQ(tree.ChildrenBegin(nullptr), tree.ChildrenEnd(nullptr));
}

// Elements of one class by name, and those of the same name as they came, whether or not they came in order.
TEST(SpatialTree, SortsTheElementsOfAClassByName) {
  // Names are written as they stand in the record, quotes included, so that $ can mean no name.
  // The global ids g0 to g2 follow the file order and reveal how equal names were arranged: B, A,
  // A must give g1 g2 g0.
  const struct {
    std::vector<std::string> names;
    const char* globalIds;
  } cases[] = {{{"'B'", "'A'", "'A'"}, "g1 g2 g0"},
               {{"'A'", "'A'", "'B'"}, "g0 g1 g2"},
               {{"'A'", "'B'", "'A'"}, "g0 g2 g1"},
               {{"$", "$", "$"}, "g0 g1 g2"}};
  for (const auto& [names, globalIds] : cases) {
    SCOPED_TRACE(globalIds);
    std::string lines = "#1=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#20,#21,#22),@storey);";
    for (size_t index = 0; index < names.size(); ++index) {
      lines += "#2" + std::to_string(index) + "=IFCBEAM('g" + std::to_string(index) + "',$," + names[index] + ");";
    }
    const auto tree = TreeOf(lines);
    std::string found;
    for (const ElementLink& link : NodeNamed(tree, "Storey").elements) {
      found += (found.empty() ? "" : " ") + link.lock()->globalId();
    }
    EXPECT_EQ(found, globalIds);
  }
}

TEST(SpatialTree, LinksOpeningsProjectionsAndPartsToTheirElement) {
  const auto tree = TreeOf(R"(
    #1=IFCWALL(Wall); #2=IFCBEAM(Stud); #3=IFCOPENINGELEMENT(Hole); #4=IFCPROJECTIONELEMENT(Ledge);
    #5=IFCOPENINGSTANDARDCASE(Notch); #6=IFCBEAM(Plate); #7=IFCGROUP(Group);
    #10=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#1),@storey);
    #11=IFCRELAGGREGATES(@guid,$,$,$,#1,(#2,#7,#6));
    #12=IFCRELPROJECTSELEMENT(@guid,$,$,$,#1,#4);
    #13=IFCRELVOIDSELEMENT(@guid,$,$,$,#1,#3); #14=IFCRELVOIDSELEMENT(@guid,$,$,$,#2,#5);
    #15=IFCRELVOIDSELEMENT(@guid,$,$,$,#1,$);)");

  // An element is followed by its openings, then its projections, then its parts, and each part
  // brings its own openings before the next part. Notch therefore stands between Stud and Plate.
  EXPECT_EQ(ElementNamesOf(tree), "Wall Hole Ledge Stud Notch Plate");
  EXPECT_EQ(NamesOf(NodeNamed(tree, "Storey").elements), "Wall");
  // Hole, Ledge, Stud, Notch and Plate hang from another element, which leaves Wall as the one
  // main element. The group #7 is not counted, and the relation #15 without an opening adds
  // nothing.
  EXPECT_EQ(tree.DecomposesCount(), 5u);
  EXPECT_EQ(tree.MainElementCount(), 1u);
  const TIfcElement& wall = ElementNamed(tree, "Wall");
  EXPECT_EQ(NamesOf(wall.GetOpennings()), "Hole");
  EXPECT_EQ(NamesOf(wall.GetProjections()), "Ledge");
  EXPECT_EQ(NamesOf(wall.GetDecomposedBy()), "Stud Plate");
  // Only an element with links has room for them.
  EXPECT_TRUE(RecordAccess::Of(wall)->HasLinks());
  EXPECT_FALSE(RecordAccess::Of(ElementNamed(tree, "Plate"))->HasLinks());
  const TIfcElement& notch = ElementNamed(tree, "Notch");
  EXPECT_TRUE(notch.IsOpenning());
  EXPECT_EQ(NameOf(notch.Decomposes()), "Stud");
  // Notch reaches the storey only through Stud and Wall, so it has no structure of its own.
  EXPECT_EQ(notch.ContainedInStructure(), nullptr);
}

TEST(SpatialTree, AnElementThatAStructureAggregatesIsOneOfItsElements) {
  const auto tree = TreeOf(R"(
    #1=IFCWALL(Wall); #2=IFCOPENINGELEMENT(Hole); #3=IFCBEAM(Stud); #4=IFCSPACE(Room);
    #10=IFCRELAGGREGATES(@guid,$,$,$,@storey,(#1,#4)); #11=IFCRELAGGREGATES(@guid,$,$,$,#1,(#3));
    #12=IFCRELVOIDSELEMENT(@guid,$,$,$,#1,#2);)");

  // Both objects are aggregated by the storey, but their class decides: the wall becomes an
  // element and the space a node.
  EXPECT_EQ(OutlineOf(tree), "Project .Site ..Building ...Storey[Wall] ....Room");
  EXPECT_EQ(ElementNamesOf(tree), "Wall Hole Stud");
  EXPECT_EQ(NameOf(ElementNamed(tree, "Stud").Decomposes()), "Wall");
  EXPECT_EQ(tree.DecomposesCount(), 2u);
}

TEST(SpatialTree, PlacesLostObjectsUnderTheSiteWithTheirOpenings) {
  const auto tree = TreeOf(R"(
    #1=IFCOPENINGELEMENT(Hole); #2=IFCWALL(Wall); #3=IFCBEAM(Stud); #4=IFCOPENINGELEMENT(Orphan);
    #5=IFCBUILDING(Shed); #6=IFCSLAB(Floor);
    #10=IFCRELVOIDSELEMENT(@guid,$,$,$,#2,#1); #11=IFCRELVOIDSELEMENT(@guid,$,$,$,$,#4);
    #12=IFCRELAGGREGATES(@guid,$,$,$,#2,(#3));
    #13=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#2),#5);
    #14=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#6),@site);)");

  // Nothing ties Shed to the project, so it is placed below Site, and its wall goes to Site
  // directly. Stud is listed there as well instead of below Wall, while Hole stays with the wall
  // it cuts.
  EXPECT_EQ(OutlineOf(tree), "Project .Site[Stud Orphan Floor Wall] ..Building ...Storey ..Shed");
  EXPECT_EQ(NamesOf(ElementNamed(tree, "Wall").GetOpennings()), "Hole");
  EXPECT_EQ(tree.ElementsCount(), 5u);
  // Only Hole is linked to another element; Stud lost that link when it was placed under the site.
  EXPECT_EQ(tree.DecomposesCount(), 1u);
}

TEST(SpatialTree, StopsAtRepeatsAndLosesNoElement) {
  // Whole and Part aggregate each other, Whole also aggregates itself, Hole voids itself, and the
  // storey aggregates both itself and the site above it. Following these links without a stop
  // would never end.
  const auto tree = TreeOf(R"(
    #1=IFCSPACE('0Building$$$$$$$$$$$$$',$,'Twin'); #2=IFCRELAGGREGATES(@guid,$,$,$,@storey,(@site,#1,@storey));
    #3=IFCWALL(InTwin); #4=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#3),#1);
    #10=IFCELEMENTASSEMBLY(Whole); #11=IFCELEMENTASSEMBLY(Part); #12=IFCOPENINGELEMENT(Hole);
    #13=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#10),@storey);
    #14=IFCRELAGGREGATES(@guid,$,$,$,#10,(#10,#11)); #15=IFCRELAGGREGATES(@guid,$,$,$,#11,(#10));
    #16=IFCRELVOIDSELEMENT(@guid,$,$,$,#11,#12); #17=IFCRELVOIDSELEMENT(@guid,$,$,$,#12,#12);)");

  // Twin gets no node, so its wall InTwin is kept by moving it to Site.
  EXPECT_EQ(OutlineOf(tree), "Project .Site[InTwin] ..Building ...Storey[Whole]");
  EXPECT_EQ(ElementNamesOf(tree), "Whole Part Hole InTwin");
}

TEST(SpatialTree, BuildsASharedChildBelowEachParent) {
  const auto tree = TreeOf(R"(
    #1=IFCSPACE(Room); #2=IFCWALL(Wall); #3=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#2),#1);
    #4=IFCRELAGGREGATES(@guid,$,$,$,@storey,(#1)); #9999=IFCRELAGGREGATES(@guid,$,$,$,@site,(#1));)");
  // Storey and Site both aggregate Room, and each gets a complete copy with the wall in it.
  EXPECT_EQ(OutlineOf(tree), "Project .Site ..Building ...Storey ....Room[Wall] ..Room[Wall]");
}

TEST(SpatialTree, DoesNotGrowExponentiallyWithNestedSharing) {
  // Each object lists the next one twice, so expanding each mention would double the count per
  // level, up to 2^60 at the bottom. The limit is 50 * 60 = 3000.
  constexpr int kDepth = 60;
  EXPECT_LT(TreeOf(kSpacesInStorey + Chain("IFCSPACE", kDepth, 2)).StructuresCount(), 50u * kDepth);
  EXPECT_LT(TreeOf(kPartsInStorey + Chain("IFCBEAM", kDepth, 2)).ElementsCount(), 50u * kDepth);
}

TEST(SpatialTree, BuildsCopiesAndFreesVeryDeepChains) {
  // Deep enough that one nested call per level could exhaust the stack while building, copying or
  // freeing.
  constexpr size_t kDepth = 60000;
  const auto spaces = TreeOf(kSpacesInStorey + Chain("IFCSPACE", kDepth, 1));
  // The chain has kDepth + 1 spaces, and Project, Site, Building and Storey add four more.
  EXPECT_EQ(IfcProjectTree(spaces).StructuresCount(), kDepth + 5);
  const auto parts = TreeOf(kPartsInStorey + Chain("IFCBEAM", kDepth, 1));
  // The first beam is contained in the storey, so it is the one beam that is not part of another.
  EXPECT_EQ(IfcProjectTree(parts).DecomposesCount(), kDepth);
}

TEST(UnboundedTree, CopiesAndFreesALongRowOfSiblings) {
  using Node = UnboundedTree::TreeNode<int, int>;
  constexpr int kCount = 500000;
  // The root's data is zero-initialised, which makes it the first number in the count below.
  auto* root = new Node{};
  // Each node is put in front of the previous ones, so counting down leaves the siblings in the
  // order 1 to kCount.
  for (int i = kCount; i > 0; --i)
    root->firstChild = new Node{.data = i, .parent = root, .nextSibling = root->firstChild};

  // The -1 must be overwritten by the root's 0, and the saved address shows that the copy fills
  // this node instead of allocating another.
  auto* copy = new Node{.data = -1};
  const Node* reused = copy;
  UnboundedTree::CopyNode(root, copy, nullptr);
  // The source is freed before the copy is walked, so the copy must own its nodes.
  UnboundedTree::DeleteNode(root, true);

  EXPECT_EQ(copy, reused);
  int expected = 0;
  // The walk visits the root first and then its children, so the data must count up from 0 without
  // a gap.
  for (const Node& node : UnboundedTree::Subtree<Node>{copy}) ASSERT_EQ(node.data, expected++);
  EXPECT_EQ(expected, kCount + 1);
  UnboundedTree::DeleteNode(copy, true);
}

}  // namespace
}  // namespace ifcapi
