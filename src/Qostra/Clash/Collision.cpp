/*
 * Orders collision ids by their sorted texts, so (A, B) and (B, A) are equivalent keys.
 */
#include "Qostra/Clash/Collision.h"

namespace Qostra {

bool Collision::CollisionId::operator<(const CollisionId& other) const {
  return std::minmax(first, second) < std::minmax(other.first, other.second);
}

}  // namespace Qostra
