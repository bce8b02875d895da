#pragma once

#include <cstdint>
#include <memory>

#include "Qostra/Interfaces/IfcSolidStorage.h"
#include "q7g/values/Box.h"

namespace Qostra {

/// A leaf has an id; an inner node has two children.
struct BVHNode {
  std::shared_ptr<BVHNode> left;
  std::shared_ptr<BVHNode> right;
  std::string id;
  MbCube box;
};

/// A tree of the placed boxes of a model's solids. Once it is built, any number of threads may query it.
class CollisionDetectorBVH {
 public:
  /// A box that is all zeros once it is placed gets no leaf.
  void BuildTree(const std::vector<IfcDimensionsSolidStorageItem>& boxes, const std::array<double, 16>& placement);

  /// The GlobalIds of the boxes that overlap or nearly touch this one, breadth first.
  std::vector<std::string> BoxIntersect(const MbCube& box) const;

 private:
  std::shared_ptr<BVHNode> m_root;
};

}  // namespace Qostra
