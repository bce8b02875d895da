// Deep copies of a project tree or of a part of it.
#include <algorithm>

#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"

namespace ifcapi {
namespace {

using LinkList = ElementLinks ElementLinkSet::*;

// Links from a whole down to its own elements. Copying follows these, so their targets are
// duplicated along with the whole.
constexpr LinkList kDecompositionLists[] = {&ElementLinkSet::DecomposedBy, &ElementLinkSet::Opennings,
                                            &ElementLinkSet::Projections};
// Links across to elements that have their own place in the tree. They are not followed during
// copying but redirected afterwards by GlobalId.
constexpr LinkList kInverseLists[] = {&ElementLinkSet::ConnectedTo, &ElementLinkSet::ConnectedFrom,
                                      &ElementLinkSet::Coverings, &ElementLinkSet::Interferes,
                                      &ElementLinkSet::InterferedBy};

// An element that waits to be copied, and the list of its whole in which the copy belongs.
struct PendingCopy {
  std::shared_ptr<TIfcElement> source;
  std::shared_ptr<TIfcElement> whole;
  // Points into the link set of `whole`, which this entry keeps alive until the copy is appended.
  // Null for the element at which copying starts.
  ElementLinks* list = nullptr;
};

// Empties the copy's lists, which still name the source's elements, so that those come off the stack in order.
void QueueDecomposition(TIfcElemImpl& record, const std::shared_ptr<TIfcElement>& copy,
                        std::vector<PendingCopy>& pending) {
  // Asking first avoids calling EditLinks on a record without links, which would give it room for
  // links it does not need.
  if (!record.HasLinks()) return;
  ElementLinkSet& links = record.EditLinks();
  const size_t first = pending.size();
  for (const LinkList list : kDecompositionLists) {
    // The exchange leaves the member list empty and the loop runs over the old contents, so the
    // copies can later be appended to the same list. Links whose element is gone are dropped.
    for (const ElementLink& link : std::exchange(links.*list, {})) {
      if (auto source = link.lock()) pending.push_back({std::move(source), copy, &(links.*list)});
    }
  }
  // Only the entries added here are turned round. Parts A and B and opening C are pushed as A, B,
  // C and become C, B, A, so that A is popped first; entries of earlier wholes stay beneath them.
  std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
}

std::shared_ptr<TIfcElement> FindNamesake(const ElementLink& link, const ElementIndex& index) {
  const auto element = link.lock();
  const auto found = element ? index.find(element->globalId()) : index.end();
  return found == index.end() ? nullptr : found->second;
}

// Keeps the order of the links and drops those without a namesake. In a partial tree, a list of
// three links of which one leads outside the part ends up with two.
void Retarget(ElementLinks& links, const ElementIndex& index) {
  for (const ElementLink& link : std::exchange(links, {})) {
    if (const auto namesake = FindNamesake(link, index)) links.push_back(namesake);
  }
}

void LinkBack(const ElementLinks& links, NodeLinks ElementLinkSet::*backLinks, const ProjectNode& node) {
  for (const ElementLink& link : links) {
    const auto element = link.lock();
    if (TIfcElemImpl* record = element ? RecordAccess::Of(*element) : nullptr) {
      (record->EditLinks().*backLinks).push_back(&node);
    }
  }
}

}  // namespace

// Delegating to the default constructor completes the object first, so its destructor runs if the
// copying throws.
IfcProjectTree::IfcProjectTree(const IfcProjectTree& other) : IfcProjectTree() { CopyFrom(other); }

IfcProjectTree& IfcProjectTree::operator=(const IfcProjectTree& other) {
  // Clearing first would otherwise destroy the very tree that is to be copied.
  if (this == &other) return *this;
  Clear();
  // CopyFrom does not touch FileKey, so the old key would survive the assignment without this.
  FileKey.clear();
  CopyFrom(other);
  return *this;
}

std::shared_ptr<IfcProjectTree> IfcProjectTree::GetPartialTree(const ProjectNode* node) const {
  auto part = std::make_shared<IfcProjectTree>();
  part->CopySubtree(node);
  part->Reader = Reader;
  part->FileKey = FileKey;
  return part;
}

void IfcProjectTree::CopyFrom(const IfcProjectTree& other) {
  CopySubtree(other.Root);
  Reader = other.Reader;
  InversesLoaded = other.InversesLoaded;
  LogErrors = other.LogErrors;
  Units = other.Units;
  Contexts = other.Contexts;
}

// Expects an empty tree, since the counts and Elements are added to and not reset. The copied
// nodes still link to the source's elements; each such link is replaced by a copy of that element
// and all beneath it.
void IfcProjectTree::CopySubtree(const ProjectNode* start) {
  UnboundedTree::CopyNode(start, Root, nullptr);
  for (ProjectNode& node : UnboundedTree::Subtree<ProjectNode>{Root}) {
    ++NodeCount;
    for (const ElementLink& link : std::exchange(node.elements, {})) {
      const auto source = link.lock();
      if (!source) continue;
      const auto [copy, beneath] = CopyDecomposedElements(source, nullptr, Elements);
      if (TIfcElemImpl* record = RecordAccess::Of(*copy)) record->ContainedInStructure = &node;
      node.elements.push_back(copy);
      DecomposedCount += beneath;
    }
    RecordAccess::Of(node.data)->ContainsElements = node.elements;
  }
  // Links may lead to any element, so the index can be made only after the last one has been
  // copied.
  const ElementIndex index = IndexElements();
  UpdateElementInversesFromIds(index);
  UpdateStructInversesFromIds(index);
}

std::pair<std::shared_ptr<TIfcElement>, size_t> IfcProjectTree::CopyDecomposedElements(
    const std::shared_ptr<TIfcElement>& source, const std::shared_ptr<TIfcElement>& whole, SharedElements& copies) {
  // Copies are appended with the starting element first. If `copies` held 5 and the element has
  // two openings and one part, it ends with 9: the result is copies[5] and 9 - 5 - 1 = 3 elements
  // beneath.
  const size_t first = copies.size();
  std::vector<PendingCopy> pending{{source, whole}};
  while (!pending.empty()) {
    const PendingCopy next = std::move(pending.back());
    pending.pop_back();
    const auto& copy = copies.emplace_back(std::make_shared<TIfcElement>(*next.source));
    if (next.list) next.list->push_back(copy);
    TIfcElemImpl* record = RecordAccess::Of(*copy);
    if (!record) continue;
    // The copy is cut off from its IFC entity, which also makes UpdateElementInverses pass over
    // it.
    record->SourceElement = nullptr;
    record->Decomposes = next.whole;
    QueueDecomposition(*record, copy, pending);
  }
  return {copies[first], copies.size() - first - 1};
}

void IfcProjectTree::UpdateElementInversesFromIds(const ElementIndex& index) {
  for (const auto& element : Elements) {
    TIfcElemImpl* record = RecordAccess::Of(*element);
    if (!record || !record->HasLinks()) continue;
    ElementLinkSet& links = record->EditLinks();
    links.FillsVoids = FindNamesake(links.FillsVoids, index);
    for (const LinkList list : kInverseLists) Retarget(links.*list, index);
    // These two lists still point to nodes of the source tree. UpdateStructInversesFromIds fills
    // them again from the structures' side, so it has to run after this method.
    links.ReferencedInStructures.clear();
    links.ProvidesBoundaries.clear();
  }
}

void IfcProjectTree::UpdateStructInversesFromIds(const ElementIndex& index) const {
  for (const ProjectNode& node : Structures()) {
    TIfcStructImpl& record = *RecordAccess::Of(node.data);
    Retarget(record.Coverings, index);
    Retarget(record.Boundary, index);
    Retarget(record.ReferencesElements, index);
    // The lists must be redirected before this step, or the back links would be written into the
    // source's elements.
    LinkBack(record.Boundary, &ElementLinkSet::ProvidesBoundaries, node);
    LinkBack(record.ReferencesElements, &ElementLinkSet::ReferencedInStructures, node);
  }
}

}  // namespace ifcapi
