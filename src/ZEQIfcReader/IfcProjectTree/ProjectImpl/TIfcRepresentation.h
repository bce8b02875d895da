#pragma once

#include <span>
#include <string>
#include <vector>

#include "ifc/Forward.h"

namespace ifcapi {

// One representation of a product as STEP numbers and texts, so that it outlives the model.
struct TIfcRepresentation {
  unsigned StepId = 0;
  unsigned ContextId = 0;  // 0 when the file names no context.
  std::string RepresentationIdentifier;
  std::string RepresentationType;
  bool MapSource = false;  // An IfcRepresentationMap uses this representation.
  std::vector<unsigned> Items;
  std::vector<unsigned> MappedItems;
};

using Representations = std::vector<TIfcRepresentation>;
using RepresentationIterator = Representations::const_iterator;

// None for a product without a shape.
std::span<const IfcRepresentation* const> RepresentationsOf(const IfcProduct& product);

// Whether T3DRepresentationType lists both its identifier and its type.
bool Is3DRepresentation(const IfcRepresentation& representation);

// Everything of the representation but its items.
TIfcRepresentation DescribeRepresentation(const IfcRepresentation& representation);

// Appends the mapped and the other geometric items; styled and topological items are left out.
void AddItemsToRepresentation(const IfcRepresentation* representation, TIfcRepresentation& record);

// The context in which to draw an object: the job's when it has a body there or none at all, otherwise the context
// of its first body. 0 stands for all contexts, in both places.
unsigned ChooseGeometryContext(std::span<const TIfcRepresentation> representations, unsigned jobContextId);

}  // namespace ifcapi
