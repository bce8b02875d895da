#include "ZEQIfcReader/IfcProjectTree/TreeBuilder.h"

#include <algorithm>
#include <unordered_set>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "ifc/classes/IfcElement.h"
#include "ifc/classes/IfcFeatureElementAddition.h"
#include "ifc/classes/IfcFeatureElementSubtraction.h"
#include "ifc/classes/IfcRelAggregates.h"
#include "ifc/classes/IfcRelContainedInSpatialStructure.h"
#include "ifc/classes/IfcRelProjectsElement.h"
#include "ifc/classes/IfcRelVoidsElement.h"
#include "ifc/classes/IfcSpatialStructureElement.h"

namespace ifcapi {
namespace {

using SharedElement = std::shared_ptr<TIfcElement>;

// An object with several parents is built below each of them. Nested, that would grow exponentially, so beyond this
// number of times it is built without its contents.
constexpr int kMaxExpansions = 16;

// The chain from the start of a depth-first walk to the object at hand, to keep the walk finite.
template <class Key>
class WalkPath {
 public:
  // Steps back to `depth`. False when the key is among the ancestors that remain.
  bool Admits(const Key& key, size_t depth) {
    for (; m_path.size() > depth; m_path.pop_back()) m_visits[m_path.back()].isAncestor = false;
    const auto visit = m_visits.find(key);
    return visit == m_visits.end() || !visit->second.isAncestor;
  }

  // Steps down into an admitted key, unless that has been done too often.
  bool Expand(const Key& key) {
    Visit& visit = m_visits[key];
    if (visit.expansions == kMaxExpansions) return false;
    ++visit.expansions;
    visit.isAncestor = true;
    m_path.push_back(key);
    return true;
  }

 private:
  struct Visit {
    int expansions = 0;
    bool isAncestor = false;
  };

  std::vector<Key> m_path;
  std::unordered_map<Key, Visit> m_visits;
};

// Makes the pending entries from `first` on come off the stack in the order in which they were pushed.
template <class Entry>
void ReverseFrom(std::vector<Entry>& pending, size_t first) {
  std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
}

using SortKey = std::pair<IfcType::Enum, std::string>;

SortKey SortKeyOf(const ElementLink& link) {
  const SharedElement element = link.lock();
  return {element->ifcType(), element->GetAttribute("Name")};
}

// Elements of one class without names, as those of many a large file are, come in order already; this finds that out
// without taking room for their keys.
bool IsSorted(const std::vector<ElementLink>& links) {
  SortKey previous;
  for (auto link = links.begin(); link != links.end(); ++link) {
    SortKey key = SortKeyOf(*link);
    if (link != links.begin() && key < previous) return false;
    previous = std::move(key);
  }
  return true;
}

// By class, then by name, then by arrival.
void SortElements(ProjectNode& node) {
  if (IsSorted(node.elements)) return;
  struct Entry {
    SortKey key;
    ElementLink link;
  };
  std::vector<Entry> entries;
  entries.reserve(node.elements.size());
  for (ElementLink& link : node.elements) entries.push_back({SortKeyOf(link), std::move(link)});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::ranges::transform(entries, node.elements.begin(), [](Entry& entry) { return std::move(entry.link); });
}

// Appends children to nodes in constant time.
class ChildAppender {
 public:
  ProjectNode& Append(ProjectNode& parent) {
    ProjectNode**& slot = m_freeSlots.try_emplace(&parent, &parent.firstChild).first->second;
    while (*slot) slot = &(*slot)->nextSibling;
    *slot = new ProjectNode{.parent = &parent};
    return **slot;
  }

 private:
  std::unordered_map<const ProjectNode*, ProjectNode**> m_freeSlots;
};

// Makes element records, with their openings, projections and parts.
class ElementBuilder {
 public:
  ElementBuilder(SharedElements& elements, ElementIndex& index, ErrorList* errors)
      : m_elements(elements), m_index(index), m_errors(errors) {}

  size_t DecomposedCount() const { return m_decomposedCount; }

  // Makes room in the node for that many more elements.
  void Reserve(ProjectNode& node, size_t count) {
    node.elements.reserve(node.elements.size() + count);
    ElementLinks& contained = RecordAccess::Of(node.data)->ContainsElements;
    contained.reserve(contained.size() + count);
  }

  void AddContained(const IfcProduct& product, ProjectNode& node) {
    if (const auto* element = As<IfcElement>(&product)) {
      const SharedElement whole = Index(Place(Read(element), node));
      AddChildrenToAssembly(*element, whole, Children::All);
    } else if (!Is<IfcStructuralActivity>(&product) && !Is<IfcStructuralItem>(&product)) {
      auto record = Read(&product);
      if (record->HasRepresentation || record->HasTypeRepresentation) Index(Place(std::move(record), node));
    }
  }

  // A lost element stays out of the index, and its projections and parts are lost elements of their own.
  void AddIfLost(const IfcElement& element, ProjectNode& node) {
    if (m_index.contains(*element.m_GlobalId)) return;
    AddChildrenToAssembly(element, Place(Read(&element), node), Children::Openings);
  }

 private:
  enum class Children { Openings, All };

  struct PendingChild {
    const IfcElement* entity;
    SharedElement whole;
    ElementLinks ElementLinkSet::*list;
    size_t depth;
  };

  template <class Entity>
  std::unique_ptr<TIfcElemImpl> Read(const Entity* entity) {
    return std::make_unique<TIfcElemImpl>(entity, m_errors);
  }

  SharedElement Keep(std::unique_ptr<TIfcElemImpl> record) {
    return m_elements.emplace_back(std::make_shared<TIfcElement>(std::move(record)));
  }

  SharedElement Index(SharedElement element) {
    m_index.try_emplace(element->globalId(), element);
    return element;
  }

  SharedElement Place(std::unique_ptr<TIfcElemImpl> record, ProjectNode& node) {
    record->ContainedInStructure = &node;
    SharedElement element = Keep(std::move(record));
    RecordAccess::Of(node.data)->ContainsElements.push_back(element);
    node.elements.push_back(element);
    return element;
  }

  void AddChildrenToAssembly(const IfcElement& element, const SharedElement& whole, Children children) {
    if (m_path.Admits(&element, 0)) QueueChildren(element, whole, children, 1);
    while (!m_pending.empty()) {
      const PendingChild next = std::move(m_pending.back());
      m_pending.pop_back();
      if (!next.entity || !m_path.Admits(next.entity, next.depth)) continue;
      auto record = Read(next.entity);
      record->Decomposes = next.whole;
      const SharedElement child = Index(Keep(std::move(record)));
      (RecordAccess::Of(*next.whole)->EditLinks().*next.list).push_back(child);
      ++m_decomposedCount;
      QueueChildren(*next.entity, child, Children::All, next.depth + 1);
    }
  }

  void QueueChildren(const IfcElement& element, const SharedElement& whole, Children children, size_t depth) {
    const bool isLeaf =
        element.m_HasOpenings.empty() && element.m_HasProjections.empty() && element.m_IsDecomposedBy.empty();
    if (isLeaf || !m_path.Expand(&element)) return;

    const size_t first = m_pending.size();
    for (const IfcRelVoidsElement* voids : element.m_HasOpenings) {
      m_pending.push_back({voids->m_RelatedOpeningElement, whole, &ElementLinkSet::Opennings, depth});
    }
    if (children == Children::All) QueueProjectionsAndParts(element, whole, depth);
    ReverseFrom(m_pending, first);
  }

  void QueueProjectionsAndParts(const IfcElement& element, const SharedElement& whole, size_t depth) {
    for (const IfcRelProjectsElement* projects : element.m_HasProjections) {
      m_pending.push_back({projects->m_RelatedFeatureElement, whole, &ElementLinkSet::Projections, depth});
    }
    for (const IfcRelAggregates* aggregation : element.m_IsDecomposedBy) {
      for (const IfcObjectDefinition* part : aggregation->m_RelatedObjects) {
        m_pending.push_back({As<IfcElement>(part), whole, &ElementLinkSet::DecomposedBy, depth});
      }
    }
  }

  SharedElements& m_elements;
  ElementIndex& m_index;
  ErrorList* m_errors;
  size_t m_decomposedCount = 0;
  std::vector<PendingChild> m_pending;
  WalkPath<const IfcElement*> m_path;
};

// Makes the nodes below a root. Aggregations find their node by GlobalId, so a repeat is judged by GlobalId too.
class StructureBuilder {
 public:
  StructureBuilder(std::span<const IfcRelAggregates* const> aggregates, ElementBuilder& elements, ErrorList* errors)
      : m_elements(elements), m_errors(errors) {
    for (const IfcRelAggregates* aggregation : aggregates) {
      const IfcObjectDefinition* whole = aggregation->m_RelatingObject;
      if (whole && whole->m_GlobalId) m_aggregationsByGlobalId[*whole->m_GlobalId].push_back(aggregation);
    }
  }

  void Build(ProjectNode& root, const IfcObjectDefinition& object) {
    Fill(root, object, 0);
    while (!m_pending.empty()) {
      const PendingNode next = m_pending.back();
      m_pending.pop_back();
      if (!m_path.Admits(*next.object->m_GlobalId, next.depth)) continue;
      Fill(m_appender.Append(*next.parent), *next.object, next.depth);
    }
  }

 private:
  struct PendingNode {
    const IfcObjectDefinition* object;
    ProjectNode* parent;
    size_t depth;
  };

  void Fill(ProjectNode& node, const IfcObjectDefinition& object, size_t depth) {
    node.data = TIfcStructure(std::make_unique<TIfcStructImpl>(&object, m_errors));
    if (!m_path.Expand(*object.m_GlobalId)) return;

    const size_t first = m_pending.size();
    if (const auto* structure = As<IfcSpatialStructureElement>(&object)) AddContents(node, *structure, depth + 1);
    for (const IfcRelAggregates* aggregation : m_aggregationsByGlobalId[*object.m_GlobalId]) {
      for (const IfcObjectDefinition* part : aggregation->m_RelatedObjects) AddPart(node, part, depth + 1);
    }
    SortElements(node);
    ReverseFrom(m_pending, first);
  }

  // An element that a structure aggregates is one of its elements: as a structure of its own it would have no shape,
  // and its GlobalId would name two objects.
  void AddPart(ProjectNode& node, const IfcObjectDefinition* part, size_t depth) {
    if (const auto* element = As<IfcElement>(part)) {
      m_elements.AddContained(*element, node);
    } else {
      m_pending.push_back({part, &node, depth});
    }
  }

  void AddContents(ProjectNode& node, const IfcSpatialStructureElement& structure, size_t gridDepth) {
    size_t count = 0;
    for (const IfcRelContainedInSpatialStructure* containment : structure.m_ContainsElements) {
      count += containment->m_RelatedElements.size();
    }
    m_elements.Reserve(node, count);
    for (const IfcRelContainedInSpatialStructure* containment : structure.m_ContainsElements) {
      for (const IfcProduct* product : containment->m_RelatedElements) {
        if (IsExactly<IfcGrid>(product)) {
          m_pending.push_back({product, &node, gridDepth});
        } else {
          m_elements.AddContained(*product, node);
        }
      }
    }
  }

  ElementBuilder& m_elements;
  ErrorList* m_errors;
  std::unordered_map<std::string_view, std::vector<const IfcRelAggregates*>> m_aggregationsByGlobalId;
  std::vector<PendingNode> m_pending;
  WalkPath<std::string_view> m_path;
  ChildAppender m_appender;
};

void AddLostStructures(const ProjectNode& root, ProjectNode& target, const TIfcReader& reader,
                       const ElementIndex& index, ErrorList* errors) {
  std::unordered_set<std::string_view> placed;
  for (const ProjectNode& node : UnboundedTree::Subtree<const ProjectNode>{&root}) placed.insert(node.data.globalId());

  ChildAppender appender;
  for (const auto* structure : reader.GetByType<IfcSpatialStructureElement>()) {
    if (index.contains(*structure->m_GlobalId) || !placed.insert(*structure->m_GlobalId).second) continue;
    appender.Append(target).data = TIfcStructure(std::make_unique<TIfcStructImpl>(structure, errors));
  }
}

bool VoidsAnElement(const IfcElement* element) {
  const auto* opening = As<IfcFeatureElementSubtraction>(element);
  return opening && !opening->m_VoidsElements.empty();
}

}  // namespace

size_t AddChildrenToNode(ProjectNode& node, const IfcObjectDefinition& object,
                         std::span<const IfcRelAggregates* const> aggregates, SharedElements& elements,
                         ElementIndex& index, ErrorList* errors) {
  ElementBuilder builder(elements, index, errors);
  StructureBuilder(aggregates, builder, errors).Build(node, object);
  return builder.DecomposedCount();
}

size_t AddLostObjects(ProjectNode& root, const TIfcReader& reader, SharedElements& elements, ElementIndex& index,
                      ErrorList* errors) {
  ProjectNode& target = root.firstChild ? *root.firstChild : root;
  AddLostStructures(root, target, reader, index, errors);

  // Openings come last: by then those of lost elements have been linked to them and are no longer lost.
  const auto candidates = reader.GetByType<IfcElement>();
  ElementBuilder builder(elements, index, errors);
  for (const bool voids : {false, true}) {
    for (const IfcElement* element : candidates) {
      if (VoidsAnElement(element) == voids) builder.AddIfLost(*element, target);
    }
  }
  SortElements(target);
  return builder.DecomposedCount();
}

}  // namespace ifcapi
