/*
 * Checks the links between elements and structures that a tree makes on demand, and what becomes
 * of them in copies and partial trees. The tests share one small building, whose links are
 * flattened into a single string so that one comparison covers them all. Linking needs the reader,
 * so it has to happen while the tree is open. A copy must then point to its own records and never
 * back into its source.
 */
#include "TreeFixture.h"

namespace ifcapi {
namespace {

// #25 connects A to nothing and #29 bounds A by an external element instead of a space. Neither
// adds a name to the expected links.
constexpr char kLinkedBuilding[] = R"(
  #1=IFCWALL(A); #2=IFCWALL(B); #3=IFCCOVERING(Paint); #4=IFCOPENINGELEMENT(Hole); #5=IFCDOOR(Door);
  #6=IFCSPACE(Room); #7=IFCEXTERNALSPATIALELEMENT(Outside); #8=IFCBEAM(Stud);
  #10=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#1,#3,#5),@storey);
  #11=IFCRELCONTAINEDINSPATIALSTRUCTURE(@guid,$,$,$,(#2),@building);
  #12=IFCRELAGGREGATES(@guid,$,$,$,@storey,(#6,#7)); #13=IFCRELAGGREGATES(@guid,$,$,$,#1,(#8));
  #20=IFCRELVOIDSELEMENT(@guid,$,$,$,#1,#4); #21=IFCRELFILLSELEMENT(@guid,$,$,$,#4,#5);
  #22=IFCRELCOVERSBLDGELEMENTS(@guid,$,$,$,#1,(#3)); #23=IFCRELCOVERSSPACES(@guid,$,$,$,#6,(#3));
  #24=IFCRELCONNECTSELEMENTS(@guid,$,$,$,$,#1,#2); #25=IFCRELCONNECTSELEMENTS(@guid,$,$,$,$,#1,$);
  #26=IFCRELINTERFERESELEMENTS(@guid,$,$,$,#1,#2);
  #27=IFCRELREFERENCEDINSPATIALSTRUCTURE(@guid,$,$,$,(#2,#6),@storey);
  #28=IFCRELSPACEBOUNDARY(@guid,$,$,$,#6,#1); #29=IFCRELSPACEBOUNDARY(@guid,$,$,$,#7,#1);)";

// Every inverse link of the building, in a fixed order.
std::string LinksOf(const IfcProjectTree& tree) {
  const TIfcElement& a = ElementNamed(tree, "A");
  const TIfcElement& b = ElementNamed(tree, "B");
  const TIfcStructure& room = NodeNamed(tree, "Room").data;
  return NamesOf(a.GetCoverings()) + "|" + NamesOf(a.ConnectedTo()) + "|" + NamesOf(b.ConnectedFrom()) + "|" +
         NamesOf(a.GetInterferes()) + "|" + NamesOf(b.GetInterferedBy()) + "|" + NamesOf(a.ProvidesBoundaries()) + "|" +
         NamesOf(b.ReferencedInStructures()) + "|" + NamesOf(NodeNamed(tree, "Storey").data.ReferencesElements()) +
         "|" + NamesOf(room.GetCoverings()) + "|" + NamesOf(room.GetBoundary()) + "|" +
         NameOf(ElementNamed(tree, "Door").FillsVoids());
}

constexpr char kAllLinks[] = "Paint|B|A|B|A|Room|Storey|B|Paint|A|Hole";
// Ten separators part eleven fields. The last field is a single link, which prints as "-" when it
// is null, while an empty list prints as nothing.
constexpr char kNoLinks[] = "||||||||||-";

TEST(Inverses, AreLoadedAndClearedOnDemand) {
  auto tree = TreeOf(kLinkedBuilding);
  EXPECT_EQ(LinksOf(tree), kNoLinks);
  tree.LoadInverses();
  EXPECT_TRUE(tree.HasInverses());
  EXPECT_EQ(LinksOf(tree), kAllLinks);
  // Stud is only a part of A and stands in no inverse relation, so its record stays without links
  // even after they are loaded.
  EXPECT_FALSE(RecordAccess::Of(ElementNamed(tree, "Stud"))->HasLinks());
  tree.ClearInverses();
  EXPECT_FALSE(tree.HasInverses());
  EXPECT_EQ(LinksOf(tree), kNoLinks);
  // Openings come with the load itself, so clearing the inverses must leave them in place.
  EXPECT_EQ(NamesOf(ElementNamed(tree, "A").GetOpennings()), "Hole");
}

TEST(Inverses, AreLinkedBeforeALoadReleasesTheReader) {
  IfcProjectTree tree;
  tree.LoadFromIfcFile(ReaderOf(kLinkedBuilding), true, true);
  EXPECT_FALSE(tree.IsOpen());
  EXPECT_EQ(LinksOf(tree), kAllLinks);
}

TEST(TreeCopy, OutlivesItsSource) {
  auto source = std::make_unique<IfcProjectTree>(ReaderOf(kLinkedBuilding), false);
  source->LoadInverses();
  const std::string outline = OutlineOf(*source);
  auto copy = TreeOf("#1=IFCWALL(Replaced);");
  copy = *source;
  source.reset();

  EXPECT_EQ(OutlineOf(copy), outline);
  EXPECT_EQ(LinksOf(copy), kAllLinks);
  EXPECT_EQ(ElementNamesOf(copy), "B Paint Door A Stud Hole");
  EXPECT_EQ(copy.DecomposesCount(), 2u);
  EXPECT_EQ(NameOf(ElementNamed(copy, "Hole").Decomposes()), "A");
  // Comparing addresses shows that the link leads to the copy's own storey, as the source is
  // already destroyed.
  EXPECT_EQ(ElementNamed(copy, "A").ContainedInStructure(), &NodeNamed(copy, "Storey"));
  EXPECT_TRUE(copy.HasInverses() && copy.IsOpen());
  EXPECT_EQ(std::distance(copy.UnitsBegin(), copy.UnitsEnd()), 2);
}

// A caller may take the record of an element from its handle: the tree, its copies and its parts go on without it.
TEST(TreeCopy, PassesOverAnElementWhoseRecordWasTaken) {
  auto tree = std::make_unique<IfcProjectTree>(ReaderOf(kLinkedBuilding), false);
  std::shared_ptr<TIfcElement> a;
  for (auto element = tree->ElementsBegin(); element != tree->ElementsEnd(); ++element) {
    if ((*element)->globalId() == "A") a = *element;
  }
  // Moving the record out leaves an empty handle in the tree. This comes before the links are
  // made, so that linking has to step over the handle.
  const TIfcElement taken = std::move(*a);
  tree->LoadInverses();
  EXPECT_EQ(NamesOf(ElementNamed(*tree, "B").ConnectedFrom()), "");
  const IfcProjectTree copy(*tree);
  // The trailing space is the nameless handle, still in A's place. Stud and Hole belonged to A and
  // are not copied without it.
  EXPECT_EQ(ElementNamesOf(copy), "B Paint Door ");
  EXPECT_EQ(copy.DecomposesCount(), 0u);
  EXPECT_EQ(ElementNamesOf(*tree->GetPartialTree(&NodeNamed(*tree, "Storey"))), "Paint Door ");
  tree->ClearInverses();
  tree->Close();
  tree.reset();
  EXPECT_EQ(a->globalId(), "");
  EXPECT_EQ(taken.GetAttribute("Name"), "A");
}

TEST(TreeCopy, APartialTreeDropsSiblingsAndLinksThatLeadOutside) {
  auto tree = TreeOf(kLinkedBuilding);
  tree.LoadInverses();
  const auto storey = tree.GetPartialTree(&NodeNamed(tree, "Storey"));
  EXPECT_EQ(OutlineOf(*storey), "Storey[Paint Door A] .Room .Outside");
  // B lies in the building, outside the storey, so the connection to it is cut while the covering
  // by Paint stays.
  EXPECT_FALSE(ElementNamed(*storey, "A").IsConnectedTo());
  EXPECT_EQ(NamesOf(ElementNamed(*storey, "A").GetCoverings()), "Paint");
  EXPECT_EQ(storey->UnitsBegin(), storey->UnitsEnd());
  EXPECT_EQ(OutlineOf(*tree.GetPartialTree(&NodeNamed(tree, "Room"))), "Room");
  // A null start gives an empty tree, not a null pointer.
  EXPECT_EQ(tree.GetPartialTree(nullptr)->StructuresCount(), 0u);
  EXPECT_EQ(LinksOf(tree), kAllLinks);
}

}  // namespace
}  // namespace ifcapi
