#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "PointCloud/Buffer.h"
#include "PointCloud/Cubes.h"

namespace PointCloud {

// A node of the octree.
struct Node {
  Node(std::string name, const MbCartPoint3D& min, const MbCartPoint3D& max);

  int Level() const { return static_cast<int>(name.size()) - 1; }
  MbCube Cube() const { return {min, max}; }
  // One bit for each child.
  uint8_t ChildMask() const;
  bool IsLeaf() const { return ChildMask() == 0; }

  // Creates it when it is missing.
  Node& Child(int octant);
  // Hangs a node in at the place that its name gives, creating the nodes between.
  void addDescendant(std::shared_ptr<Node> descendant);

  std::array<std::shared_ptr<Node>, kOctantCount> children;
  std::string name;
  std::shared_ptr<Buffer> points;  // `numPoints` records; null while they are not in memory.
  MbCartPoint3D min;
  MbCartPoint3D max;
  // The bounds of the stored points, in the coordinates of the store.
  MbCartPoint3D tightMin = MbCube().pmin;
  MbCartPoint3D tightMax = MbCube().pmax;
  int64_t byteOffset = 0;
  int64_t byteSize = 0;
  int64_t numPoints = 0;
  int32_t dataId = 0;
  bool sampled = false;
};

// Level by level, and by name within a level.
void sortBreadthFirst(std::vector<Node*>::iterator first, std::vector<Node*>::iterator last);

namespace Indexer {

// Adds to the counts, and raises `depth` to the deepest level.
void countNodes(const Node& node, uint64_t& nodesCount, uint64_t& nodesPoints, int32_t& depth);
// Appends the node and all below it.
void gatherChunk(Node& node, std::vector<Node*>& list);

}  // namespace Indexer
}  // namespace PointCloud
