#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcStructImpl.h"

#include "ifc/classes/IfcRepresentation.h"
#include "ifc/classes/IfcRepresentationItem.h"
#include "ifc/classes/IfcSpatialElement.h"

namespace ifcapi {
namespace {

// Unlike an element, a structure lists styled and topological items too.
Representations ReadRepresentations(const IfcProduct& product) {
  Representations records;
  for (const IfcRepresentation* representation : RepresentationsOf(product)) {
    if (!Is3DRepresentation(*representation)) continue;
    TIfcRepresentation& record = records.emplace_back(DescribeRepresentation(*representation));
    for (const IfcRepresentationItem* item : representation->m_Items) {
      (Is<IfcMappedItem>(item) ? record.MappedItems : record.Items).push_back(item->id());
    }
  }
  return records;
}

}  // namespace

TIfcStructImpl::TIfcStructImpl(const IfcObjectDefinition* object, ErrorList* errors) : SourceObject(object) {
  const auto* spatial = As<IfcSpatialElement>(object);
  if (spatial) IfcRepresentations = ReadRepresentations(*spatial);
  ReadObject(*object, spatial, "TIfcStructure", errors);
}

void TIfcStructImpl::Clear() {
  ReferencesElements.clear();
  Boundary.clear();
  Coverings.clear();
}

}  // namespace ifcapi
