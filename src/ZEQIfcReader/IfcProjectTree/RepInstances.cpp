#include "ZEQIfcReader/IfcProjectTree/RepInstances.h"

#include "ZEQIfcReader/IfcProjectTree/MatrixToArray.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcRepresentation.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ZEQKernel/Tolerances.h"
#include "ifc/Model.h"
#include "ifc/classes/IfcMappedItem.h"
#include "ifc/classes/IfcRepresentation.h"
#include "ifc/classes/IfcRepresentationMap.h"

namespace ifcapi {
namespace {

// Nested maps can multiply their items at every level. This keeps a product to some 100,000 nested items.
constexpr std::size_t kWorkPerNestedItem = 100;

// The way to `inner`, a mapped item in the representation to which `outer` leads.
TRepInstance Nested(const TRepInstance& outer, const IfcMappedItem* inner) {
  return {.mappedItem = inner,
          .outerMapping = getPlacementIn({}, outer),
          .outermostItem = outer.outermostItem ? outer.outermostItem : outer.mappedItem,
          .styledOuterItem = outer.mappedItem->m_StyledByItem.empty() ? outer.styledOuterItem : outer.mappedItem,
          .hasSharedMap = outer.hasSharedMap};
}

}  // namespace

MbMatrix3D getPlacementIn(const MbMatrix3D& productPlacement, const TRepInstance& instance) {
  if (!instance.mappedItem) return productPlacement;
  return ZEQ::GetMappedTransformation(instance.mappedItem) * instance.outerMapping * productPlacement;
}

std::array<double, 16> convertPlacement(const MbMatrix3D& matrix) {
  return MatrixToArray(matrix.IsSingleEps(ZEQ::Equal) ? MbMatrix3D() : matrix);
}

void RepInstanceCollector::Add(const TIfcRepresentation& record, const BuildingModel& model) {
  for (const unsigned id : record.Items) {
    const auto* item = As<IfcRepresentationItem>(model.Find(static_cast<int>(id)));
    if (item) instances.push_back({.item = item});
  }
  for (const unsigned id : record.MappedItems) {
    const auto* item = As<IfcMappedItem>(model.Find(static_cast<int>(id)));
    if (item) Expand({.mappedItem = item}, m_conversion);
  }
}

void RepInstanceCollector::Expand(const TRepInstance& way, const ZEQ::Conversion& conversion) {
  const IfcRepresentationMap* map = way.mappedItem->m_MappingSource;
  const IfcRepresentation* representation = map ? map->m_MappedRepresentation : nullptr;
  if (!representation || !Is3DRepresentation(*representation)) return;

  TRepInstance instance = way;
  instance.representationMap = map;
  instance.hasSharedMap |= map->m_MapUsage.size() > 1;
  const bool isExpanded = conversion.Enter(representation, [&](const ZEQ::Conversion& inner) {
    if (way.outermostItem) inner.Charge(kWorkPerNestedItem * representation->m_Items.size());
    for (const IfcRepresentationItem* item : representation->m_Items) {
      if (const auto* mappedItem = As<IfcMappedItem>(item)) {
        Expand(Nested(instance, mappedItem), inner);
      } else {
        instances.emplace_back(instance).item = item;
      }
    }
    return true;
  });
  if (!isExpanded) ++runawayCount;
}

}  // namespace ifcapi
