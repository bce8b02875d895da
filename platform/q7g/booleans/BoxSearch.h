#pragma once

#include "q7g/booleans/Polyhedron.h"

namespace planar {

// Finds the boxes that meet a given one. It scans them until it has been asked often enough for a tree to pay.
class BoxSearch {
 public:
  void Reserve(size_t count) { m_items.reserve(count); }
  // All boxes are added before the first search.
  void Add(const MbCube& box, Index id) { m_items.push_back({box, id}); }

  // Calls `visit(id)`, which must not search here itself.
  template <class Visit>
  void ForEachMeeting(const MbCube& box, Visit&& visit) {
    if (++m_searchCount == kScansBeforeTree && m_items.size() > kFewBoxes) AddNode({0, Count(m_items)});
    if (m_nodes.empty()) return Scan({0, Count(m_items)}, box, visit);
    for (Index at = 0; at < m_nodes.size();) {
      const Node& node = m_nodes[at];
      const bool meets = node.box.Intersect(box);
      if (meets && node.after == at + 1) Scan(node.items, box, visit);
      at = meets ? at + 1 : node.after;
    }
  }

 private:
  static constexpr size_t kScansBeforeTree = 32;
  static constexpr size_t kFewBoxes = 32;
  static constexpr Index kLeafSize = 6;

  struct Item {
    MbCube box;
    Index id;
  };
  // Nodes are stored depth first; `after` is the first one that is not below this one.
  struct Node {
    MbCube box;
    Range items;
    Index after;
  };

  void AddNode(Range items);
  template <class Visit>
  void Scan(Range items, const MbCube& box, Visit& visit) const {
    for (const Item& item : items.Of(m_items)) {
      if (item.box.Intersect(box)) visit(item.id);
    }
  }

  std::vector<Item> m_items;
  std::vector<Node> m_nodes;
  size_t m_searchCount = 0;
};

}  // namespace planar
