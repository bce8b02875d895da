/*
 * Decides whether two structures or elements, one from each reader, have equal placement and
 * geometry. The products are found by GlobalId for their placements, while the geometry comes from
 * the representation records, whose ids are resolved in the model of their own reader. The
 * collected items then go pair by pair through the comparison that also serves single items, so
 * its remembered verdicts are shared between calls.
 */
#include "ZEQIfcReader/IfcProjectTree/Comparison/IfcRepresentationDiffer.h"

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/T3DRepresentationType.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElement.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcStructure.h"
#include "ifc/classes/IfcMappedItem.h"
#include "ifc/classes/IfcObjectPlacement.h"
#include "ifc/classes/IfcProduct.h"
#include "ifc/classes/IfcRepresentationMap.h"

namespace ifcapi {
namespace {

struct Shape {
  // Runs parallel to isInBody, with one flag for each item.
  std::vector<const IfcRepresentationItem*> items;
  // The same items give no mesh in a representation that is not a body.
  std::vector<bool> isInBody;
};

// False for null and at any missing link on the way to the mapped representation.
bool MapsABody(const IfcMappedItem* item) {
  const IfcRepresentation* mapped =
      item && item->m_MappingSource ? item->m_MappingSource->m_MappedRepresentation : nullptr;
  return mapped && Is3DRepresentation(*mapped);
}

Shape CollectShape(const BuildingModel& model, std::span<const TIfcRepresentation> records) {
  Shape shape;
  for (const TIfcRepresentation& record : records) {
    for (const unsigned id : record.Items) {
      // An id that yields no representation item is skipped and takes no place in the list.
      if (const auto* item = As<IfcRepresentationItem>(model.Find(static_cast<int>(id)))) shape.items.push_back(item);
    }
    for (const unsigned id : record.MappedItems) {
      const auto* item = As<IfcMappedItem>(model.Find(static_cast<int>(id)));
      if (MapsABody(item)) shape.items.push_back(item);
    }
    const bool isBody =
        T3DRepresentationType::instance().Accepts(record.RepresentationIdentifier, record.RepresentationType);
    // Only the places added by this record get its flag, since resize keeps the older ones. A body
    // record with two items followed by another record with one gives true, true, false.
    shape.isInBody.resize(shape.items.size(), isBody);
  }
  return shape;
}

}  // namespace

IfcRepresentationDiffer::IfcRepresentationDiffer(std::shared_ptr<TIfcReader> first, std::shared_ptr<TIfcReader> second)
    : m_first(std::move(first)), m_second(std::move(second)) {}

bool IfcRepresentationDiffer::IsRepresentationEquals(const TIfcStructure& a, const TIfcStructure& b) {
  return AreShapesEqual(a.globalId(), a.GetRepresentations(), b.globalId(), b.GetRepresentations());
}

bool IfcRepresentationDiffer::IsRepresentationEquals(const TIfcElement& a, const TIfcElement& b) {
  return AreShapesEqual(a.globalId(), a.GetRepresentations(), b.globalId(), b.GetRepresentations());
}

bool IfcRepresentationDiffer::IsRepresentationEquals(const IfcRepresentationItem* a, const IfcRepresentationItem* b) {
  return IsBuildingObjectsEquals(a, b);
}

bool IfcRepresentationDiffer::IsRepresentationArrayEquals(std::span<const IfcRepresentationItem* const> a,
                                                          std::span<const IfcRepresentationItem* const> b) {
  return IsEqualsSharedVector(a, b);
}

bool IfcRepresentationDiffer::AreShapesEqual(std::string_view firstGlobalId,
                                             std::span<const TIfcRepresentation> firstRecords,
                                             std::string_view secondGlobalId,
                                             std::span<const TIfcRepresentation> secondRecords) {
  if (!m_first || !m_second) return false;
  const auto* first = m_first->GetByGUid<IfcProduct>(firstGlobalId);
  const auto* second = m_second->GetByGUid<IfcProduct>(secondGlobalId);
  // Placement is compared only when both products are found; otherwise the shapes alone decide.
  // Testing it first spares a moved object the collecting of items.
  if (first && second && !IsBuildingObjectsEquals(first->m_ObjectPlacement, second->m_ObjectPlacement)) return false;

  const Shape a = CollectShape(m_first->GetModel(), firstRecords),
              b = CollectShape(m_second->GetModel(), secondRecords);
  // The flags go first because they are cheap and also settle different item counts. Two shapes
  // without items are equal.
  return a.isInBody == b.isInBody && IsRepresentationArrayEquals(a.items, b.items);
}

}  // namespace ifcapi
