#pragma once

#include <array>
#include <vector>

#include "ZEQIfcReader/IfcReaderOS/Conversion.h"
#include "q7g/values/Matrix.h"

class BuildingModel;

namespace ifcapi {

struct TIfcRepresentation;

// A representation item and the way by which a product reaches it. A direct item has only `item`.
struct TRepInstance {
  const IfcRepresentationMap* representationMap = nullptr;
  const IfcRepresentationItem* item = nullptr;
  const IfcMappedItem* mappedItem = nullptr;  // Of nested ones, the innermost.

  // The mapped items around `mappedItem`: what they do together, the outermost, and the nearest one with a style.
  MbMatrix3D outerMapping;
  const IfcMappedItem* outermostItem = nullptr;
  const IfcMappedItem* styledOuterItem = nullptr;

  bool hasSharedMap = false;  // A map on the way has further users.
};

// From the item's coordinates to the model's.
MbMatrix3D getPlacementIn(const MbMatrix3D& productPlacement, const TRepInstance& instance);

// The matrix as a placement array. What is all but the identity becomes the identity.
std::array<double, 16> convertPlacement(const MbMatrix3D& matrix);

// Gathers the items of one product's representations, with mapped items expanded to any depth.
class RepInstanceCollector {
 public:
  // The direct items come first, then those behind the mapped items.
  void Add(const TIfcRepresentation& record, const BuildingModel& model);

  std::vector<TRepInstance> instances;
  // Mapped items that were left out because they contain themselves or nest without measure.
  std::size_t runawayCount = 0;

 private:
  void Expand(const TRepInstance& way, const ZEQ::Conversion& conversion);

  const ZEQ::Conversion m_conversion{ZEQ::IfcUnitsConverter(1)};
};

}  // namespace ifcapi
