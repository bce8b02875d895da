#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ZEQ {
class Tessellation;
}

namespace Qostra {

struct Collision {
  // The GlobalIds of two elements. As a key, it is the same in either order.
  struct CollisionId {
    struct Hash {
      size_t operator()(const CollisionId& id) const {
        return std::hash<std::string>()(id.first) + std::hash<std::string>()(id.second);
      }
    };

    bool operator==(const CollisionId& other) const {
      return std::minmax(first, second) == std::minmax(other.first, other.second);
    }
    bool operator<(const CollisionId& other) const;

    std::string first;
    std::string second;
  };

  CollisionId id;
  std::vector<std::shared_ptr<ZEQ::Tessellation>> meshes;
  bool isWeak = false;  // Some pair of the elements' solids has a common body that is too thin to count.
};

}  // namespace Qostra
