/*
 * Grows and walks an octree in which the name of a node is its path, one character for each level.
 * Child and addDescendant extend the tree by that rule, and the free functions count, list and
 * order its nodes.
 */
#include "PointCloud/Node.h"

namespace PointCloud {

Node::Node(std::string name, const MbCartPoint3D& min, const MbCartPoint3D& max)
    : name(std::move(name)), min(min), max(max) {}

uint8_t Node::ChildMask() const {
  uint8_t mask = 0;
  for (int octant = 0; octant < kOctantCount; ++octant) mask |= (children[octant] != nullptr) << octant;
  return mask;
}

Node& Node::Child(int octant) {
  std::shared_ptr<Node>& child = children.at(octant);
  if (!child) {
    const MbCube cube = ChildCube(Cube(), octant);
    child = std::make_shared<Node>(name + DigitOf(octant), cube.pmin, cube.pmax);
  }
  return *child;
}

void Node::addDescendant(std::shared_ptr<Node> descendant) {
  const std::string& path = descendant->name;
  Node* parent = this;
  // The name must extend this node's own. From "r" to "r042" the loop passes through children 0
  // and 4, and the last character picks slot 2.
  for (size_t level = name.size(); level + 1 < path.size(); ++level) parent = &parent->Child(OctantOf(path[level]));
  std::shared_ptr<Node>& slot = parent->children.at(OctantOf(path.back()));
  slot = std::move(descendant);
}

void sortBreadthFirst(std::vector<Node*>::iterator first, std::vector<Node*>::iterator last) {
  std::sort(first, last, [](const Node* a, const Node* b) {
    // By name alone "r00" would come before "r1".
    return a->Level() != b->Level() ? a->Level() < b->Level() : a->name < b->name;
  });
}

void Indexer::countNodes(const Node& node, uint64_t& nodesCount, uint64_t& nodesPoints, int32_t& depth) {
  ++nodesCount;
  nodesPoints += node.numPoints;
  depth = std::max(depth, node.Level());
  for (const auto& child : node.children) {
    if (child) countNodes(*child, nodesCount, nodesPoints, depth);
  }
}

void Indexer::gatherChunk(Node& node, std::vector<Node*>& list) {
  list.push_back(&node);
  // Read backwards, the list gives children in octant order, ahead of their parent.
  for (int octant = kOctantCount - 1; octant >= 0; --octant) {
    if (node.children[octant]) gatherChunk(*node.children[octant], list);
  }
}

}  // namespace PointCloud
