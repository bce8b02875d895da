#pragma once

#include <algorithm>
#include <vector>

#include "base/ScopeExit.h"
#include "ifc/Entity.h"

namespace ZEQ {

// Bounds the conversion of entities that contain others of their kind. A file can make them loop, or share them so
// that the tree doubles with each level.
class Nesting {
 public:
  static constexpr std::size_t kMaxDepth = 64;
  // The outermost entities are not counted.
  static constexpr std::size_t kMaxMembers = 10'000;

  // Whether the entity can be entered: it is not being converted already, and there is room.
  bool Admits(const BuildingEntity* entity) const {
    return m_path.size() < kMaxDepth && m_memberCount < kMaxMembers && std::ranges::count(m_path, entity) == 0;
  }

  // The entity counts as being converted while the result lives.
  [[nodiscard]] auto Enter(const BuildingEntity* entity) {
    if (!m_path.empty()) ++m_memberCount;
    m_path.push_back(entity);
    return base::ScopeExit([this] { m_path.pop_back(); });
  }

 private:
  std::vector<const BuildingEntity*> m_path;
  std::size_t m_memberCount = 0;
};

}  // namespace ZEQ
