#pragma once

#include <cstdint>
#include <deque>

#include "Qostra/Interfaces/IfcSolidStorage.h"
#include "q7g/values/Box.h"

namespace Qostra {

// A leaf has an id; an inner node has two children, given by their places in the tree's list of nodes.
struct BVHNode {
  static constexpr std::uint32_t kNone = UINT32_MAX;

  std::uint32_t left = kNone;
  std::uint32_t right = kNone;
  std::string id;
  MbCube box;
};

// A box of a list, and the Morton code of its centre. Equal codes sort in the order of the list.
struct IndexedSolid {
  auto operator<=>(const IndexedSolid&) const = default;

  std::uint64_t code;
  size_t index;
};

// A tree of the placed boxes of a model's solids. Once it is built, any number of threads may query it.
class CollisionDetectorBVH {
 public:
  // A box that is all zeros once it is placed gets no leaf. The leaves take over the GlobalIds.
  void BuildTree(std::vector<IfcDimensionsSolidStorageItem> boxes, const std::array<double, 16>& placement);

  // The GlobalIds of the boxes that overlap or nearly touch this one, breadth first.
  std::vector<std::string> BoxIntersect(const MbCube& box) const;

 private:
  std::vector<std::uint32_t> PairUp(const std::vector<std::uint32_t>& level);

  // The leaves first, the root last. Small blocks reuse freed memory, where one large block would fault in new pages.
  std::deque<BVHNode> m_nodes;
};

}  // namespace Qostra
