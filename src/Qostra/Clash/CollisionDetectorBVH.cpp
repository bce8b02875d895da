#include "Qostra/Clash/CollisionDetectorBVH.h"

#include "Qostra/Clash/ClashUtils.h"

namespace Qostra {
namespace {

using Level = std::vector<std::shared_ptr<BVHNode>>;

constexpr double kNearlyTouching = 0.1;

struct IndexedSolid {
  std::uint64_t code;
  const std::string* id;
  MbCube cube;
};

Level MakeLeaves(const std::vector<IfcDimensionsSolidStorageItem>& boxes, const std::array<double, 16>& placement) {
  std::vector<IndexedSolid> solids;
  solids.reserve(boxes.size());
  MbCube boundsSoFar;
  for (const auto& [globalId, box] : boxes) {
    const MbCube cube = utils::get_cube_with_placement(box, placement);
    if (utils::is_zero(cube)) continue;
    boundsSoFar.Add(cube);
    solids.push_back({utils::get_morton_code(cube.GetCentre(), boundsSoFar), &globalId, cube});
  }
  std::ranges::stable_sort(solids, {}, &IndexedSolid::code);

  Level leaves;
  leaves.reserve(solids.size());
  for (const IndexedSolid& solid : solids) {
    leaves.push_back(std::make_shared<BVHNode>(BVHNode{.id = *solid.id, .box = solid.cube}));
  }
  return leaves;
}

std::shared_ptr<BVHNode> MakeParent(std::shared_ptr<BVHNode> left, std::shared_ptr<BVHNode> right) {
  MbCube box = left->box;
  box.Add(right->box);
  return std::make_shared<BVHNode>(BVHNode{.left = std::move(left), .right = std::move(right), .box = box});
}

Level PairUp(Level nodes) {
  Level parents;
  for (size_t i = 0; i + 1 < nodes.size(); i += 2) {
    parents.push_back(MakeParent(std::move(nodes[i]), std::move(nodes[i + 1])));
  }
  if (nodes.size() % 2 != 0) parents.push_back(std::move(nodes.back()));
  return parents;
}

}  // namespace

void CollisionDetectorBVH::BuildTree(const std::vector<IfcDimensionsSolidStorageItem>& boxes,
                                     const std::array<double, 16>& placement) {
  Level level = MakeLeaves(boxes, placement);
  while (level.size() > 1) level = PairUp(std::move(level));
  m_root = level.empty() ? nullptr : std::move(level.front());
}

std::vector<std::string> CollisionDetectorBVH::BoxIntersect(const MbCube& box) const {
  std::vector<const BVHNode*> queue;
  const auto queueIfMet = [&](const std::shared_ptr<BVHNode>& node) {
    if (node && node->box.Intersect(box, kNearlyTouching)) queue.push_back(node.get());
  };
  queueIfMet(m_root);
  std::vector<std::string> ids;
  for (size_t next = 0; next < queue.size(); ++next) {
    const BVHNode& node = *queue[next];
    if (!node.left) ids.push_back(node.id);
    queueIfMet(node.left);
    queueIfMet(node.right);
  }
  return ids;
}

}  // namespace Qostra
