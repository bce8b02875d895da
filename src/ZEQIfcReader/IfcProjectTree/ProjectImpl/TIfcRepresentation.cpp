#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcRepresentation.h"

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/T3DRepresentationType.h"
#include "ifc/classes/IfcProduct.h"
#include "ifc/classes/IfcProductRepresentation.h"
#include "ifc/classes/IfcRepresentation.h"
#include "ifc/classes/IfcRepresentationContext.h"
#include "ifc/classes/IfcRepresentationItem.h"

namespace ifcapi {

std::span<const IfcRepresentation* const> RepresentationsOf(const IfcProduct& product) {
  if (!product.m_Representation) return {};
  return product.m_Representation->m_Representations;
}

bool Is3DRepresentation(const IfcRepresentation& representation) {
  return T3DRepresentationType::instance().Accepts(*representation.m_RepresentationIdentifier,
                                                   *representation.m_RepresentationType);
}

TIfcRepresentation DescribeRepresentation(const IfcRepresentation& representation) {
  const IfcRepresentationContext* context = representation.m_ContextOfItems;
  return {.StepId = static_cast<unsigned>(representation.id()),
          .ContextId = context ? static_cast<unsigned>(context->id()) : 0,
          .RepresentationIdentifier = representation.m_RepresentationIdentifier.toString(),
          .RepresentationType = representation.m_RepresentationType.toString(),
          .MapSource = !representation.m_RepresentationMap.empty()};
}

void AddItemsToRepresentation(const IfcRepresentation* representation, TIfcRepresentation& record) {
  for (const IfcRepresentationItem* item : representation->m_Items) {
    if (Is<IfcMappedItem>(item)) record.MappedItems.push_back(item->id());
    if (Is<IfcGeometricRepresentationItem>(item)) record.Items.push_back(item->id());
  }
}

unsigned ChooseGeometryContext(std::span<const TIfcRepresentation> representations, unsigned jobContextId) {
  if (jobContextId == 0) return 0;
  const TIfcRepresentation* firstBody = nullptr;
  for (const TIfcRepresentation& record : representations) {
    if (!T3DRepresentationType::instance().Accepts(record.RepresentationIdentifier, record.RepresentationType))
      continue;
    if (record.ContextId == jobContextId) return jobContextId;
    if (!firstBody) firstBody = &record;
  }
  return firstBody ? firstBody->ContextId : jobContextId;
}

}  // namespace ifcapi
