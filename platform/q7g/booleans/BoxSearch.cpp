/*
 * Builds the tree by halving the items at the median of their centres, on the axis where these
 * spread widest, until a leaf holds six at most.
 */
#include "q7g/booleans/BoxSearch.h"

#include <algorithm>

#include "q7g/booleans/FaceRegions.h"

namespace planar {

void BoxSearch::AddNode(Range items) {
  MbCube box;
  MbCube centres;
  for (const Item& item : items.Of(m_items)) {
    box.Add(item.box);
    centres.Add(item.box.GetCentre());
  }
  // An index and not a reference, because the recursive calls grow `m_nodes`.
  const size_t node = m_nodes.size();
  m_nodes.push_back({box, items, kNone});
  if (items.Size() > kLeafSize) {
    const int axis = DominantAxis(centres.GetSize());
    const Index middle = items.begin + items.Size() / 2;
    std::nth_element(m_items.begin() + items.begin, m_items.begin() + middle, m_items.begin() + items.end,
                     [axis](const Item& a, const Item& b) {
                       return a.box.pmin[axis] + a.box.pmax[axis] < b.box.pmin[axis] + b.box.pmax[axis];
                     });
    AddNode({items.begin, middle});
    AddNode({middle, items.end});
  }
  // Everything below this node is stored by now, so a search that misses its box goes on here.
  m_nodes[node].after = Count(m_nodes);
}

}  // namespace planar
