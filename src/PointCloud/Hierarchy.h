#pragma once

#include "PointCloud/Node.h"

namespace PointCloud::Indexer {

class Indexer;

// Point counts by level, from the total down to the grid. Cell m has the cells 8m to 8m + 7 of the next level.
using SumPyramid = std::vector<std::vector<int64_t>>;

// A cell of the pyramid that is to become a node.
struct NodeCandidate {
  std::string name;        // The digits that lead to it.
  int64_t indexStart = 0;  // Of its points, when all are in Morton order.
  int64_t numPoints = 0;
  int64_t level = 0;
  int64_t x = 0, y = 0, z = 0;
};

// `counts` are in Morton order.
SumPyramid createSumPyramid(std::vector<int64_t> counts, int gridSize);

// The largest cells with at most `limit` points and the fuller cells of the finest level, in falling Morton order.
std::vector<NodeCandidate> createNodes(const SumPyramid& pyramid, int64_t limit);

// Spreads the records over leaves below a childless node. Only a leaf too small to halve exceeds the limit.
void buildHierarchy(Indexer& indexer, Node& node, std::shared_ptr<Buffer> buffer, int64_t numPoints, int64_t limit);

}  // namespace PointCloud::Indexer
