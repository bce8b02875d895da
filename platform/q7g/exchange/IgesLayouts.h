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
  // From the directory: a pointer to a transformation, or 0; a colour number, or a negated pointer to a colour.
  int transform = 0;
  int color = 0;
  // Neither blanked nor dependent on another entity.
  bool isVisible = true;
  bool isIndependent = true;
};

// Whether an entity has as many parameters as its counts announce, and points to entities of the right types.
// Only geometry, its groups and annotations are looked at.
bool FitsItsLayout(const IgesEntity& entity, std::span<const IgesEntity> all);

// The entities that one of those kinds points to, by their index.
std::vector<size_t> PointersOf(const IgesEntity& entity, std::span<const IgesEntity> all);

}  // namespace q7g::exchange
