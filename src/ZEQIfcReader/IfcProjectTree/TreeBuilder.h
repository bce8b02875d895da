#pragma once

#include <span>

#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"

// Both functions append the elements that they make to `elements`, and return how many of these are openings,
// projections or parts of others.
namespace ifcapi {

// Fills the node from the object and builds everything that the object contains or aggregates below it.
std::size_t AddChildrenToNode(ProjectNode& node, const IfcObjectDefinition& object,
                              std::span<const IfcRelAggregates* const> aggregates, SharedElements& elements,
                              ElementIndex& index, ErrorList* errors);

// Places the structures and elements of the file that the tree lacks below the root's first child, or the root.
std::size_t AddLostObjects(ProjectNode& root, const TIfcReader& reader, SharedElements& elements, ElementIndex& index,
                           ErrorList* errors);

}  // namespace ifcapi
