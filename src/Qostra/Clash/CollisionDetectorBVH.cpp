/*
 * Builds a binary tree over the placed boxes of a model, from the leaves up, and answers box
 * queries from it. The leaves are sorted by Morton code and then paired level by level until one
 * root is left. Nodes refer to each other by index, and queries only read them, so a build must be
 * over before the first query starts.
 */
#include "Qostra/Clash/CollisionDetectorBVH.h"

#include <algorithm>
#include <numeric>

#include "Qostra/Clash/ClashUtils.h"

namespace Qostra {
namespace {

constexpr double kNearlyTouching = 0.1;
constexpr size_t kUsualNodesMet = 128;

// The order decides which leaves are paired, not which boxes a query finds, because an inner box
// encloses its children whatever they are.
std::vector<IndexedSolid> OrderLeaves(const std::vector<MbCube>& cubes) {
  std::vector<IndexedSolid> solids;
  solids.reserve(cubes.size());
  MbCube boundsSoFar;
  for (size_t i = 0; i < cubes.size(); ++i) {
    if (utils::is_zero(cubes[i])) continue;
    boundsSoFar.Add(cubes[i]);
    solids.push_back({utils::get_morton_code(cubes[i].GetCentre(), boundsSoFar), i});
  }
  std::ranges::sort(solids);
  return solids;
}

}  // namespace

void CollisionDetectorBVH::BuildTree(std::vector<IfcDimensionsSolidStorageItem> boxes,
                                     const std::array<double, 16>& placement) {
  const MbMatrix3D modelMatrix = utils::get_model_matrix(placement);
  std::vector<MbCube> cubes(boxes.size());
  std::ranges::transform(boxes, cubes.begin(),
                         [&](const auto& item) { return utils::get_cube_with_placement(item.box, modelMatrix); });
  m_nodes.clear();
  for (const IndexedSolid& solid : OrderLeaves(cubes)) {
    m_nodes.push_back({.id = std::move(boxes[solid.index].globalId), .box = cubes[solid.index]});
  }
  std::vector<std::uint32_t> level(m_nodes.size());
  std::iota(level.begin(), level.end(), 0);
  while (level.size() > 1) level = PairUp(level);
}

std::vector<std::string> CollisionDetectorBVH::BoxIntersect(const MbCube& box) const {
  if (m_nodes.empty()) return {};
  std::vector<const BVHNode*> queue;
  queue.reserve(kUsualNodesMet);
  const auto queueIfMet = [&](const BVHNode& node) {
    if (node.box.Intersect(box, kNearlyTouching)) queue.push_back(&node);
  };
  queueIfMet(m_nodes.back());
  std::vector<std::string> ids;
  // The queue grows during the walk, so the loop goes by index. The pointers in it stay valid
  // because a query adds no nodes.
  for (size_t next = 0; next < queue.size(); ++next) {
    const BVHNode& node = *queue[next];
    if (node.left == BVHNode::kNone) {
      ids.push_back(node.id);
    } else {
      queueIfMet(m_nodes[node.left]);
      queueIfMet(m_nodes[node.right]);
    }
  }
  return ids;
}

// Leaves 0 to 4 give the parents 5 (0, 1) and 6 (2, 3), with 4 carried up as it is; then come 7
// (5, 6) and 8 (7, 4). The last pairing makes the root, which is why BoxIntersect starts at the
// last node. A single leaf is its own root.
std::vector<std::uint32_t> CollisionDetectorBVH::PairUp(const std::vector<std::uint32_t>& level) {
  std::vector<std::uint32_t> parents;
  for (size_t i = 0; i + 1 < level.size(); i += 2) {
    MbCube box = m_nodes[level[i]].box;
    box.Add(m_nodes[level[i + 1]].box);
    parents.push_back(static_cast<std::uint32_t>(m_nodes.size()));
    m_nodes.push_back({.left = level[i], .right = level[i + 1], .box = box});
  }
  if (level.size() % 2 != 0) parents.push_back(level.back());
  return parents;
}

}  // namespace Qostra
