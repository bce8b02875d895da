#pragma once

#include <set>

#include "q7g/exchange/StepGeometry.h"
#include "q7g/model/Solid.h"

namespace q7g::step {

// The surface colours of the entities that have a style.
using Colors = std::unordered_map<Id, uint32_t>;
// The colour of the occurrence at the end of a path of occurrences. The path holds an entity that stands for each of
// them, in any order.
struct PathColor {
  std::set<Id> path;
  uint32_t color = 0;
};
struct Styles {
  Colors colors;
  std::vector<PathColor> paths;
};
Styles ReadStyles(File& file);
// Leaves the target as it is when the entity has no colour.
void Paint(const Colors& colors, Id entity, MbAttributeContainer& target);

// A boundary representation or a surface model.
bool IsSolid(const Entity& item);
// With the colours of the item and its faces. Null when it has no faces.
SPtr<MbSolid> ReadSolid(File& file, Geometry& geometry, const Colors& colors, const Entity& item);

}  // namespace q7g::step
