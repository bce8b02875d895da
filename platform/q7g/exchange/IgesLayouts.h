#pragma once

#include <span>
#include <vector>

namespace q7g::exchange {

struct IgesEntity {
  int type = 0;
  int form = 0;
  // Without the type. A text or an omitted parameter is 0.
  std::vector<double> parameters;
  // For each parameter, whether it is written without a point or an exponent, as counts and pointers must be.
  std::vector<bool> isInteger;
};

// Whether an entity has as many parameters as its counts announce, and points to entities of the right types.
// Only geometry, its groups and annotations are looked at.
bool FitsItsLayout(const IgesEntity& entity, std::span<const IgesEntity> all);

}  // namespace q7g::exchange
